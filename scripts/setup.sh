#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install the Debian packages a fresh machine lacks, then
# configure and build one build directory.

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
  libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core xvfb xdotool x11-apps imagemagick
  python3 libx11-dev desktop-file-utils x11-utils openbox lintian appstream dpkg-dev file strace)

ensure_packages() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Run this as root, or install them with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null &&
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null ||
    { echo "apt-get could not install: ${missing[*]}" >&2; exit 1; }
}

# build_tree DIR [cmake options...]
build_tree() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null || exit 1
  ninja -C "$root/$dir" ${AURA_JOBS:+-j "$AURA_JOBS"} || exit 1
}
