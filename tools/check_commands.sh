#!/usr/bin/env bash
# Checks the play and test commands on a fresh clone of the committed tree, in the order a new
# user runs them: the play command's configure, an earlier build/ left with every test option
# off, then the test command's configures. It proves that neither can switch the other's tests
# off and that ctest refuses a folder without tests; it builds nothing (a few seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git clone -q . "$tmp/clone"
cd "$tmp/clone"
source tools/configure.sh

fail() {
  echo "check_commands.sh: $*" >&2
  exit 1
}

# Test names ctest would run in a folder, one a line, sorted.
listed() { ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort; }

# One ctest test per unit-test folder; the integration binary's tests are discovered once it is
# built, and until then ctest lists a single placeholder for it.
units=$(for d in tests/*/; do
  n=$(basename "$d")
  [ "$n" != integration ] && compgen -G "$d*.cpp" >/dev/null && echo "$n"
done | sort)
[ -n "$units" ] || fail "no unit-test folders found"

configure_play
cmake -S . -B build -DORL_TESTS=OFF -DORL_INTEGRATION=OFF -DORL_BENCH=OFF >/dev/null
configure_test
configure_asan

grep -q '^ORL_TESTS:BOOL=OFF$' build-run/CMakeCache.txt || fail "the play build configures tests"
ctest --test-dir build-run --no-tests=error >/dev/null 2>&1 && fail "ctest accepts a folder without tests"
# Names of $2 (one a line, sorted) that folder $1 does not list.
unlisted() { comm -13 <(listed "$1") <(echo "$2"); }
missing=$(unlisted build "$(printf '%s\ntest_integration_NOT_BUILT' "$units" | sort)")
[ -z "$missing" ] || fail "build/ does not list every unit folder and the integration tests; missing:"$'\n'"$missing"
# The folders whose tests run the game binary (integration, soak) belong to the Release pass only.
missing=$(unlisted build-asan "$(echo "$units" | grep -vx soak)")
[ -z "$missing" ] || fail "build-asan/ does not list every unit folder; missing:"$'\n'"$missing"
grep -q '^ORL_SANITIZE:BOOL=OFF$' build/CMakeCache.txt || fail "the Release test build is sanitized"
echo "check_commands.sh: play and test builds independent, $(echo "$units" | wc -l) unit folders and the integration tests listed"
