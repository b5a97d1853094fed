#!/usr/bin/env bash
# Checks the formatting and the script of reel's page, builds maploom and runs every test, then
# builds and runs them again with AddressSanitizer and UndefinedBehaviorSanitizer, runs weaver's
# tests that share work between threads under ThreadSanitizer, then fuzzes every parser of input
# files for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install_deps.sh"
jobs="$(nproc)"

echo "== formatting"
"$root/scripts/check_format.sh"

echo "== the story page's script"
"$root/scripts/check_page_script.sh"

echo "== release build and tests"
BUILD_DIR="$root/build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
"$root/scripts/slurm_test.sh" "$root/build"

echo "== sanitizer build and tests"
BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPLOOM_SANITIZE=ON
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== thread sanitizer: weaver's threaded tests"
# Only weaver's test program is built (about 2 minutes of CPU) and only its tests that run
# threads are run; the engine's large shared region is left out, it takes minutes under it.
thread_build="$root/build-thread"
cmake -S "$root" -B "$thread_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > /dev/null
cmake --build "$thread_build" --target weaver_test
"$thread_build/weaver/weaver_test" \
  --gtest_filter='AutomatonTeam.GivesTheBits*:PairPipeline.RecordsComeInPairOrderWhateverTheThreads'

echo "== fuzzing"
"$root/scripts/fuzz.sh"
