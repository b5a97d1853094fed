#!/usr/bin/env bash
# Installs the Debian packages maploom builds, tests and runs with, when they are missing.
# With --bench also what weaver_bench's peer needs (a numpy and scikit-image script).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev
  libsdl2-dev libsdl2-ttf-dev libx11-dev fontconfig libfontconfig-dev fonts-liberation
  xvfb xdotool xfonts-base
  libgdal-dev
  libpng-dev libgif-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  clang libclang-rt-14-dev clang-format
  chromium nodejs eslint
  slurm-wlm munge
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(python3-numpy python3-scipy python3-skimage)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
