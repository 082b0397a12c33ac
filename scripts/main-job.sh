#!/usr/bin/env bash
# The main job: builds the command line and the virtual logger and runs a
# complete firmware update of the virtual logger from the command line.
#
# Lean on purpose: it installs only what these two programs need (no Qt,
# no tests, no Windows tools; scripts/test.sh installs the rest) and builds
# them alone into build-cli/, so that a fresh machine gets to the update in
# a couple of minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
# The compiler and build tools; CLI11 parses the command line,
# nlohmann-json writes its JSON lines, libcrypto hashes the images, SQLite
# and libpq keep the records.
install_missing_packages build-essential cmake ninja-build pkg-config ccache \
  libcli11-dev nlohmann-json3-dev libssl-dev libsqlite3-dev libpq-dev

# Built to run once, not to ship: unoptimised, and each library compiled as
# a few large units rather than one per file, so that the headers the files
# share are read a few times, not a hundred (a third of the time a
# per-file optimised build takes). The package and the tests build as usual.
cmake -S . -B build-cli -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=ON -DBUILD_TESTING=OFF \
  -DKELVRY_BUILD_UI=OFF >/dev/null
cmake --build build-cli -j"$(nproc)" --target kelvry-update-cli kelvry-logger-sim
exec build-cli/cli/kelvry-update-cli --simulate --yes "$@"
