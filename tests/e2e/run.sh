#!/usr/bin/env bash
# End-to-end tests: the Wine-side unit tests (build/windows/taplumo_win32_tests.exe)
# and every scenario module tests/e2e/test_*.py, against the programs already
# built in build/windows. Ends with the line "N passed, M failed".
#   tests/e2e/run.sh                         everything
#   tests/e2e/run.sh -k second_start         scenarios whose name contains the text
#   tests/e2e/run.sh tests/e2e/test_startup.py
# Environment: E2E_DISPLAY (reuse a display), E2E_TIMEOUT_SCALE, E2E_FRESH_TEMPLATE=1,
# E2E_BIN_DIR (programs elsewhere), E2E_WINEDEBUG.
set -uo pipefail
cd "$(dirname "$0")/../.."
exec python3 tests/e2e/harness.py "$@"
