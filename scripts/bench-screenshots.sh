#!/usr/bin/env bash
# Draws the pictures of the bench window on the screens a bench has, as a
# technician sees it on an X server with a window manager (Xvfb and
# openbox): 800x600, 1280x1024, and 1280x1024 at twice the scale. Each shows
# a case of virtual loggers running: --simulate 20 plugs one in every 3 s;
# once 17 are in, Start is pressed and answered Yes, and the picture is
# taken while they are being updated. Needs no display; about 3 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --target kelvry-update
build=build
app=$build/ui/kelvry-update
caption="Kelvry Bench"
mkdir -p docs

work=$(mktemp -d)
# The window's records go to the work folder, not the user's documents.
export XDG_DATA_HOME=$work/data
source tests/desktop/x_session.sh
source tests/desktop/window_driver.sh
trap 'stop_programs; end_x_session; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT

picture() {
  local file=$1 size=$2 scale=$3
  start_x_session "$size" "$work"
  mkdir -p "$work/Kelvry Bench"
  start_window normal QT_SCALE_FACTOR="$scale" --bench --simulate 20 --log-dir "$work/Kelvry Bench"
  sleep 50  # 17 loggers plugged in
  xdotool key alt+s
  wait_for 10 window_named '^Confirm$' || { echo "Start asked nothing" >&2; return 1; }
  xdotool key Tab Return  # from No to Yes
  sleep 2  # the virtual loggers are being programmed
  import -window root "$file"
  stop_programs
  end_x_session
  echo "wrote $file"
}

picture docs/screenshot-bench-800x600.png 800x600 1
picture docs/screenshot-bench-1280x1024.png 1280x1024 1
picture docs/screenshot-bench-1280x1024-scale2.png 1280x1024 2
