#!/usr/bin/env bash
# Configures and builds maploom in BUILD_DIR (default build/) with any extra CMake arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -G Ninja "$@" > /dev/null
cmake --build "$build_dir"
