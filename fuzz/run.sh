#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets (fuzz/*_fuzzer.cpp) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz, then runs each
# for FUZZ_SECONDS (default 60). The corpus grows in build/fuzz/corpus/<target>
# (seeded from fuzz/seeds/<target>); an input that crashes lands in
# build/fuzz/crashes/<target>/. Exits non-zero when a target found a crash.
#   FUZZ_SECONDS=600 make fuzz        longer
#   FUZZ_TARGETS=raw_record_fuzzer    one target
#   FUZZ_JOBS=2                       parallel fuzzing processes per target
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build/fuzz
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: installing clang and libFuzzer (Debian packages clang, libclang-rt-dev)"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null || exit 1
fi

# Warnings clang has and g++ lacks are reported, not fatal, here: the fuzzers
# exist to find crashes. (The project builds with g++ -Werror.)
SAN="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
SAN="$SAN -Wno-error=unused-private-field -fsanitize-coverage-ignorelist=$ROOT/fuzz/coverage_ignore.txt"
cmake -S . -B "$OUT" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAPLUMO_FUZZ=ON -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" >/dev/null || exit 1

targets=${FUZZ_TARGETS:-$(cd fuzz && ls *_fuzzer.cpp | sed 's/\.cpp$//')}
cmake --build "$OUT" -j 2 --target $targets || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for t in $targets; do
  corpus=$OUT/corpus/$t
  crashes=$OUT/crashes/$t
  mkdir -p "$corpus" "$crashes"
  # Crashes of earlier runs: kept while they still crash, dropped once fixed.
  for f in "$crashes"/*; do
    [ -f "$f" ] || continue
    if "$OUT/$t" "$f" >/dev/null 2>&1; then
      echo "fuzz: $t: ${f#$ROOT/} no longer crashes (removed)"
      rm -f "$f"
    else
      echo "fuzz: $t: ${f#$ROOT/} still crashes"
    fi
  done
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=("-dict=$ROOT/fuzz/$t.dict")
  echo "fuzz: $t for ${SECONDS_EACH} s"
  log=$OUT/$t.log
  parallel=()
  [ "$JOBS" -gt 1 ] && parallel=(-jobs="$JOBS" -workers="$JOBS")
  # (Parallel workers write fuzz-N.log into the current folder: build/fuzz.)
  (cd "$OUT" && "$OUT/$t" "$corpus" "${seeds[@]/#/$ROOT/}" "${dict[@]}" -max_total_time="$SECONDS_EACH" \
    -artifact_prefix="$crashes/" -print_final_stats=1 "${parallel[@]}") >"$log" 2>&1
  rc=$?
  if [ "$JOBS" -gt 1 ]; then cat "$OUT"/fuzz-*.log >>"$log" 2>/dev/null; rm -f "$OUT"/fuzz-*.log; fi
  runs=$(grep -E 'stat::number_of_executed_units' "$log" | awk '{s+=$2} END {print s+0}')
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
  found=$(find "$crashes" -type f | wc -l)
  echo "fuzz: $t: $runs inputs run, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) files, $found crash(es) kept in ${crashes#$ROOT/}"
  if [ $rc -ne 0 ] || [ "$found" -gt 0 ]; then
    failed=1
    grep -E 'ERROR|SUMMARY|broken expectation|error reached' "$log" | head -n 5
    echo "fuzz: $t failed; log: ${log#$ROOT/}"
  fi
done
exit $failed
