#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
# apt-get update runs once, and only when something must be installed.
set -euo pipefail

pkgs=(cmake ninja-build g++ make pkg-config
      libcurl4-openssl-dev libssl-dev libjsoncpp-dev libtinyxml2-dev
      libjpeg62-turbo-dev qt6-base-dev libcpp-httplib-dev
      libgtest-dev libgmock-dev uuid-dev fonts-dejavu-core libglib2.0-dev
      xvfb xauth)

# Optional groups: bench (Google Benchmark; simdjson and RapidJSON as baselines), fuzz (clang + its runtimes).
for extra in "$@"; do
  case "$extra" in
    bench) pkgs+=(libbenchmark-dev libsimdjson-dev rapidjson-dev) ;;
    fuzz)  pkgs+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown group '$extra'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
