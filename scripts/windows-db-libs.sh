#!/usr/bin/env bash
# SQLite and libpq for Windows (mingw-w64), with the OpenSSL that libpq's TLS
# needs, cross-built from Debian's own source packages: Debian ships none of
# them for Windows. SQLite and libpq are the very version the host's
# development package has (libsqlite3-dev, libpq-dev), so that the records
# store meets the same library on Linux and on Windows; OpenSSL is the newest
# source Debian serves, for its security fixes. All are DLLs that ship beside
# the programs.
#
# The prefix is laid out as CMake's FindSQLite3 and FindPostgreSQL look for
# it through CMAKE_PREFIX_PATH:
#   bin/                  sqlite3.dll libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll
#   lib/                  libsqlite3.dll.a libpq.dll.a (import libraries)
#   include/              sqlite3.h sqlite3ext.h libpq-fe.h libpq-events.h
#                         postgres_ext.h pg_config_ext.h
#   share/licenses/NAME/  copyright (Debian's, of each source package) and
#                         version (the Debian version it was built from)
# OpenSSL's own headers and import libraries stay in the build: only libpq
# links against them.
#
# Built once per machine into a cache folder outside the checkout whose name
# carries a hash of the recipe (the functions below that fetch, configure and
# build, as bash reads them: comments do not count), the three source
# versions and the compiler version, so that a change to any of them builds
# anew and nothing else does. Cache root as for Qt: KELVRY_QT_CACHE, else $XDG_CACHE_HOME,
# else ~/.cache.
#
#   bash scripts/windows-db-libs.sh           # build if missing; print the prefix
#   bash scripts/windows-db-libs.sh --prefix  # print the prefix it would use, build nothing
#
# Progress goes to stderr; the one line on stdout is the prefix. Needs root on
# a machine without the packages or a deb-src entry.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}

source "$here/lib/packages.sh"

say() { echo "windows-db-libs: $*" >&2; }

# NAME=VERSION of the source package that built a host package.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

# fetch_newest_source DIR NAME: unpacks the newest source of NAME that the
# archive serves into DIR/src/NAME and prints NAME=VERSION. OpenSSL's DLLs
# ship to Windows, so they take the newest fix Debian has rather than the
# host's libssl-dev, whose source the archive may no longer hold; and a
# mirror may list a security update's source before it serves it, so the
# newest that downloads wins.
fetch_newest_source() {
  local dir=$1 name=$2 version
  for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -rVu); do
    if fetch_source "$dir" "$name=$version" --skip-patches; then
      echo "$name=$version"
      return
    fi
    say "the source of $name $version could not be fetched; trying an older one"
  done
  say "no source of $name could be fetched"
  return 1
}

cache_dir() {
  local root=${KELVRY_QT_CACHE:-}
  if [[ -z $root ]]; then
    # The user's home from the password database where HOME is not set.
    local home=${HOME:-$(getent passwd "$(id -un)" | cut -d: -f6)}
    root=${XDG_CACHE_HOME:-$home/.cache}
  fi
  local key
  key=$( { declare -f "${recipe[@]}"; echo "$sqlite $libpq $openssl_host"; x86_64-w64-mingw32-gcc-posix --version | head -n1; } |
         sha256sum | cut -c1-16)
  echo "$root/db-mingw-$key"
}

# fetch_source DIR NAME=VERSION [dpkg-source options]: unpacks the source
# package into DIR/src/NAME.
fetch_source() {
  local dir=$1 spec=$2
  shift 2
  local name=${spec%%=*} version=${spec#*=}
  [[ -f $dir/src/$name/.unpacked ]] && return
  mkdir -p "$dir/download"
  # Explicit returns: a caller may test the result, which turns errexit off.
  (cd "$dir/download" && apt-get source --download-only "$spec" >&2) || return 1
  rm -rf "$dir/src/$name"
  mkdir -p "$dir/src"
  dpkg-source -x "$@" "$dir/download/${name}_${version#*:}.dsc" "$dir/src/$name" >/dev/null || return 1
  touch "$dir/src/$name/.unpacked"
}

# SQLite's build makes the amalgamation (the one file sqlite3.c) with tools it
# compiles for the host and with tclsh; that one file is then compiled alone
# for Windows, with the features Debian's libsqlite3 has. Debian's patches are
# upstream's fixes and stay in. Only the API is exported; libgcc is linked in,
# so the DLL needs Windows' own DLLs alone.
build_sqlite() {
  local dir=$1 out=$1/build/sqlite3
  mkdir -p "$out"
  (cd "$out" && "$dir/src/sqlite3/configure" --quiet --disable-tcl --disable-readline >&2)
  make -C "$out" -j"$jobs" sqlite3.c >&2
  x86_64-w64-mingw32-gcc-posix -O2 -fno-strict-aliasing -shared -static-libgcc \
    -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UNLOCK_NOTIFY \
    -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
    -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
    "$out/sqlite3.c" -o "$dir/prefix/bin/sqlite3.dll" \
    -Wl,--out-implib,"$dir/prefix/lib/libsqlite3.dll.a"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$dir/prefix/include/"
}

# OpenSSL for libpq's TLS ($openssl names the source fetched): upstream's
# source as Debian ships it (Debian's patches set Linux paths and targets), as
# the two DLLs that libpq imports.
# Only the libraries are built, not the openssl program or the tests, and
# without what a client of a PostgreSQL server never meets (old and national
# ciphers, SSL 3, DTLS, SRP, engines, loadable modules, certificate
# transparency, time stamps): that halves the compiles. The providers are
# built into libcrypto, so nothing is loaded from a path at run time.
build_openssl() {
  local dir=$1 name=${openssl%%=*}
  local src=$1/src/$name out=$1/build/$name
  mkdir -p "$out"
  (cd "$out" && perl "$src/Configure" mingw64 shared --prefix="$out/installed" --libdir=lib \
     no-tests no-engine no-module no-legacy no-ssl3 no-dtls no-srp no-comp no-ct no-ts \
     no-idea no-mdc2 no-rc2 no-rc4 no-rc5 no-seed no-whirlpool no-camellia no-aria no-sm2 no-sm3 no-sm4 \
     CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
     RC=x86_64-w64-mingw32-windres >&2)
  make -C "$out" -j"$jobs" build_libs >&2
  make -C "$out" install_dev >&2
  cp "$out/installed/bin/libssl-3-x64.dll" "$out/installed/bin/libcrypto-3-x64.dll" "$dir/prefix/bin/"
}

# Only the client library and what it needs (the port and common helpers and
# the generated headers), from upstream's source as Debian ships it: Debian's
# own patches set Linux paths and are left out. With TLS through the OpenSSL
# above; without readline, zlib and ICU. libpq brings its own Windows
# threads, so it needs Windows' own DLLs and OpenSSL's alone. The headers are
# those a client includes; pg_config.h is not one, so FindPostgreSQL finds
# libpq without a version (find_package(PostgreSQL) without one does not ask
# for it).
build_libpq() {
  local dir=$1 name=${libpq%%=*}
  local src=$1/src/$name out=$1/build/$name ssl=$1/build/${openssl%%=*}/installed
  mkdir -p "$out"
  (cd "$out" && "$src/configure" --quiet --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
     --with-ssl=openssl CPPFLAGS="-I$ssl/include" LDFLAGS="-L$ssl/lib" \
     --without-readline --without-zlib --without-icu >&2)
  make -C "$out/src/interfaces/libpq" -j"$jobs" >&2
  cp "$out/src/interfaces/libpq/libpq.dll" "$dir/prefix/bin/"
  cp "$out/src/interfaces/libpq/libpq.a" "$dir/prefix/lib/libpq.dll.a"
  cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/interfaces/libpq/libpq-events.h" \
     "$src/src/include/postgres_ext.h" "$out/src/include/pg_config_ext.h" "$dir/prefix/include/"
}

build() {
  local dir=$1 started=$SECONDS step name spec
  mkdir -p "$dir/prefix/bin" "$dir/prefix/lib" "$dir/prefix/include"
  enable_source_packages "$sqlite" "$libpq" "$openssl_host"
  fetch_source "$dir" "$sqlite"
  fetch_source "$dir" "$libpq" --skip-patches
  openssl=$(fetch_newest_source "$dir" openssl)
  step=$SECONDS
  build_sqlite "$dir"
  say "SQLite built in $((SECONDS - step)) s"
  step=$SECONDS
  build_openssl "$dir"
  say "OpenSSL built in $((SECONDS - step)) s"
  step=$SECONDS
  build_libpq "$dir"
  say "libpq built in $((SECONDS - step)) s"
  for spec in "$sqlite" "$libpq" "$openssl"; do
    name=${spec%%=*}
    mkdir -p "$dir/prefix/share/licenses/$name"
    cp "$dir/src/$name/debian/copyright" "$dir/prefix/share/licenses/$name/copyright"
    echo "${spec#*=}" >"$dir/prefix/share/licenses/$name/version"
  done
  echo "$((SECONDS - started))" >"$dir/build-seconds"
  # The build trees and the sources are only needed to build again.
  rm -rf "$dir/build" "$dir/src" "$dir/download"
  touch "$dir/.complete"
  say "built in $((SECONDS - started)) s: $dir/prefix"
}

# What shapes the built libraries, and so names their cache folder.
recipe=(fetch_source fetch_newest_source build_sqlite build_openssl build_libpq build)

install_missing_packages g++-mingw-w64-x86-64-posix build-essential dpkg-dev xz-utils bzip2 perl tcl \
  libsqlite3-dev libpq-dev libssl-dev
sqlite=$(source_of libsqlite3-dev)
libpq=$(source_of libpq-dev)
# OpenSSL's folder is named by the host's version: which newer source it is
# built from is found when it is built (and kept in its licence folder).
openssl_host=$(source_of libssl-dev)
dir=$(cache_dir)
if [[ ${1:-} == --prefix ]]; then echo "$dir/prefix"; exit 0; fi
# One build at a time per cache folder; a second caller waits and then finds it.
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
if [[ -f $dir/.complete ]]; then
  say "cached: $dir/prefix"
else
  build "$dir"
fi
echo "$dir/prefix"
