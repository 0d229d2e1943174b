#!/usr/bin/env bash
# `make test`: the headless unit tests (ctest in build/headless), `make dist`
# and the release checks (tools/dist/check_dist.py: the zip's contents and
# sums, reproducibility, the CI workflow), then the end-to-end tests under Wine
# (tests/e2e/run.sh). Ends with one line "N passed, M failed" over all of
# them; exits non-zero on any failure. A test program that is not there is a
# failure, never a skip.
# Needs no display and no terminal (CI=true, no stdin): the e2e bench starts
# its own Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."

HEADLESS=${TAPLUMO_HEADLESS_DIR:-build/headless}
RESULTS=build/test-results
rm -rf "$RESULTS"
mkdir -p "$RESULTS/unit"

# Every test program `make build` makes; one that is missing fails the run.
WINDOWS=${TAPLUMO_WINDOWS_DIR:-build/windows}
expected=(
  "$HEADLESS/taplumo_tests" "$HEADLESS/taplumo_classic_tests"
  "$WINDOWS/taplumo.exe" "$WINDOWS/taplumo-classic.exe" "$WINDOWS/taplumo_win32_tests.exe"
  "$WINDOWS/inspector.exe" "$WINDOWS/fakeversion/version.dll"
)
missing_failed=0
for f in "${expected[@]}"; do
  if [ ! -f "$f" ]; then
    echo "FAIL $f is missing (make build)"
    missing_failed=$((missing_failed + 1))
  fi
done
# ctest must know both unit test programs.
for name in unit unit_classic; do
  if ! ctest --test-dir "$HEADLESS" -N -R "^${name}\$" 2>/dev/null | grep -q "Total Tests: 1"; then
    echo "FAIL ctest in $HEADLESS has no test named $name"
    missing_failed=$((missing_failed + 1))
  fi
done

unit_passed=0
unit_failed=0
if [ -f "$HEADLESS/CTestTestfile.cmake" ]; then
  echo "== unit tests (ctest, $HEADLESS)"
  # Every GoogleTest program writes its results here as JSON.
  GTEST_OUTPUT="json:$PWD/$RESULTS/unit/" ctest --test-dir "$HEADLESS" --output-on-failure </dev/null
  ctest_rc=$?
  read -r unit_passed unit_failed < <(python3 - "$RESULTS/unit" "$ctest_rc" <<'PY'
import json, pathlib, sys
passed = failed = 0
for f in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    for suite in json.loads(f.read_text()).get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("failures"):
                failed += 1
            elif case.get("status") == "RUN" and case.get("result", "COMPLETED") == "COMPLETED":
                passed += 1
# ctest failed but no test case did: a test program crashed or did not start.
if sys.argv[2] != "0" and failed == 0:
    failed = 1
print(passed, failed)
PY
)
  echo "unit: $unit_passed passed, $unit_failed failed"
else
  echo "unit: $HEADLESS is not built (make build)"
  unit_failed=1
fi

echo "== make dist and the release checks"
release_log="$RESULTS/release.log"
{ make --no-print-directory -s dist && python3 tools/dist/check_dist.py; } </dev/null 2>&1 | tee "$release_log"
release_rc=${PIPESTATUS[0]}
release_passed=$(grep -c '^PASS release:' "$release_log")
release_failed=$(grep -c '^FAIL release:' "$release_log")
if [ "$release_rc" -ne 0 ] && [ "$release_failed" -eq 0 ]; then release_failed=1; fi

echo "== end-to-end tests (Wine)"
e2e_log="$RESULTS/e2e.log"
tests/e2e/run.sh </dev/null 2>&1 | tee "$e2e_log"
e2e_rc=${PIPESTATUS[0]}
summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$e2e_log" | tail -n 1)
if [ -n "$summary" ]; then
  e2e_passed=${summary%% passed*}
  e2e_failed=${summary#*, }
  e2e_failed=${e2e_failed%% failed*}
else
  e2e_passed=0
  e2e_failed=1
fi
if [ "$e2e_rc" -ne 0 ] && [ "$e2e_failed" -eq 0 ]; then e2e_failed=1; fi

passed=$((unit_passed + release_passed + e2e_passed))
failed=$((missing_failed + unit_failed + release_failed + e2e_failed))
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
