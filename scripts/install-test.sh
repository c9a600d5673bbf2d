#!/usr/bin/env bash
# The installed tree as a host meets it: install the build into a temporary prefix,
# build examples/host outside the tree with find_package and with pkg-config, and
# run both against a fake FR server on 127.0.0.1.
#   scripts/install-test.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
work=$(mktemp -d)
dev=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$dev" ] && kill "$dev" 2>/dev/null && wait "$dev" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/prefix"
cmake --install "$BUILD" --prefix "$prefix" > /dev/null
cmake -S examples/host -B "$work/with-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > /dev/null
cmake --build "$work/with-cmake" > /dev/null
mkdir -p "$work/with-pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++20 examples/host/main.cpp -o "$work/with-pkgconfig/zlface-host-example" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs zlface)

mkfifo "$work/stdin"
for host in "$work/with-cmake/zlface-host-example" "$work/with-pkgconfig/zlface-host-example"; do
  # A fresh fake device with three people each time; it stops when its stdin closes.
  "$BUILD/bin/zlface-fakedev" --type 3 --port 0 --people 3 --wait-stdin < "$work/stdin" > "$work/dev.out" &
  dev=$!
  exec 3> "$work/stdin"
  for _ in $(seq 100); do [ -s "$work/dev.out" ] && break; sleep 0.1; done
  port=$(head -n 1 "$work/dev.out" | tr -dc '0-9')
  mkdir -p "$work/data"
  env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen ZLFACE_COMMON_APPDATA="$work/data" \
    ZLFACE_WINDOWS_DIR="$work/data" "$host" 127.0.0.1 "$port"
  # The library was found through the run path of the host and of libZLFace.so.
  found=$(ldd "$host" | awk '/libZLFace\.so/ { print $3 }')
  [ "$(realpath "$found")" = "$(realpath "$prefix/lib/libZLFace.so")" ]
  exec 3>&-
  wait "$dev"
  dev=
done
echo "install test: both hosts ran against the installed tree"
