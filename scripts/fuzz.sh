#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for FUZZ_SECONDS seconds
# (default 60), starting from its seed corpus in fuzz/corpus/<target>/. Fails on the first
# finding: a crash, a sanitizer report, an input slower than FUZZ_TIMEOUT seconds (default 10)
# or one that needs more than FUZZ_RSS_MB megabytes (default 2048). Findings land in
# build-fuzz/findings/<target>/; new corpus entries stay in build-fuzz/corpus/<target>/, so a
# later run starts from what the earlier ones found. Arguments name the targets to run (all
# by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
timeout="${FUZZ_TIMEOUT:-10}"
rss_mb="${FUZZ_RSS_MB:-2048}"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DMAPLOOM_FUZZ=ON > /dev/null
cmake --build "$build_dir" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  findings="$build_dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build_dir/findings/$target.log"
  echo "== fuzzing $target for ${seconds}s"
  # The seeds go in as a second, read-only corpus directory: new inputs are written only to the
  # first one, so the repository's seeds stay as they are.
  if ! (cd "$findings" &&
    ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build_dir/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
      -malloc_limit_mb="$rss_mb" -print_final_stats=1 \
      -artifact_prefix="$findings/" > "$log" 2>&1); then
    tail -n 60 "$log" >&2
    ls "$findings" >&2
    echo "FAILED: $target found a fault; the input is in $findings/, the log in $log" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|DONE' "$log" || true
done
