#!/usr/bin/env bash
# Checks the formatting, builds maploom and runs every test, then builds and runs them again
# with AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes every parser of input files
# for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install_deps.sh"
jobs="$(nproc)"

echo "== formatting"
"$root/scripts/check_format.sh"

echo "== release build and tests"
BUILD_DIR="$root/build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
"$root/scripts/slurm_test.sh" "$root/build"

echo "== sanitizer build and tests"
BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPLOOM_SANITIZE=ON
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzzing"
"$root/scripts/fuzz.sh"
