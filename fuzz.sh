#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz and runs each
# for the given number of seconds (default 60), one after the other.
#   ./fuzz.sh [SECONDS] [TARGET...]      FUZZ_RUNS=N ./fuzz.sh: N mutations from a fixed seed instead
# Each target starts from its seed corpus fuzz/corpus/<target>; new inputs go
# to build-fuzz/corpus/<target>, crashing inputs to build-fuzz/artifacts/<target>.
# FUZZ_JOBS sets the build parallelism (default: every core).
# Exits non-zero when a target found a crash, a hang, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")"

seconds=${1:-60}
shift || true

# FUZZ_RUNS=N replaces the time limit by N mutations from a fixed seed: the same run every time,
# as CI wants it.
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS" -seed=1)
  budget="$FUZZ_RUNS runs"
else
  limit=(-max_total_time="$seconds")
  budget="$seconds s"
fi

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  MARL_FUZZ=1 tools/install_deps.sh
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARL_FUZZ=ON \
  -DMARL_BUILD_TESTS=OFF -DMARL_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}" -j "${FUZZ_JOBS:-$(nproc)}"

failed=()
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  echo "== $t: $budget =="
  # stdout and stderr of the code under test are closed (-close_fd_mask=3): the
  # parsers report every bad datum there; libFuzzer and the sanitizers keep theirs.
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/bin/$t" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=9000 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "fuzz/corpus/$t" 2>"build-fuzz/$t.log"; then
    failed+=("$t")
    tail -n 60 "build-fuzz/$t.log"
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "build-fuzz/$t.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]} (inputs in build-fuzz/artifacts/)"
  exit 1
fi
echo "all ${#targets[@]} fuzz targets ran $budget each without a finding"
