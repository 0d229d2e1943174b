#!/usr/bin/env bash
# `make test`: the headless unit tests (ctest in build/headless), then the
# end-to-end tests under Wine (tests/e2e/run.sh). Ends with one line
# "N passed, M failed" over both; exits non-zero on any failure.
# Needs no display and no terminal (CI=true, no stdin): the e2e bench starts
# its own Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."

HEADLESS=${TAPLUMO_HEADLESS_DIR:-build/headless}
RESULTS=build/test-results
rm -rf "$RESULTS"
mkdir -p "$RESULTS/unit"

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

passed=$((unit_passed + e2e_passed))
failed=$((unit_failed + e2e_failed))
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
