# Quiet steps for the test scripts: each step prints one line, its output
# goes to build/logs/NAME.log and is shown in full only when it fails.
# Sourced; expects to run from the top of the repository.

mkdir -p build/logs
steps_failed=()

# Prints what is worth reading in a ctest log: no per-test "Start" or
# "Passed" lines and no dots padding the names, so what is left is the
# failures in full and the summary.
ctest_digest() {
  grep -v -E '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$)' "$1" |
    grep -v -E '^(Test project |$)' | sed -E 's/ \.{2,}(\*{0,3}[A-Z])/ \1/' || true
}

# step NAME COMMAND...: runs COMMAND quietly; on failure shows its log and
# stops the script (what follows a failed build cannot run).
step() {
  local name=$1 log="build/logs/$1.log" start=$SECONDS
  shift
  if "$@" >"$log" 2>&1; then
    echo "== $name: ok ($((SECONDS - start)) s)"
  else
    echo "== $name: FAILED ($((SECONDS - start)) s); $log:"
    cat "$log"
    exit 1
  fi
}

# test_step NAME COMMAND...: runs a test command quietly; prints ctest's
# summary when it passes, the failures in full when not, and carries on so
# that the other suites still run (steps_report ends the script).
test_step() {
  local name=$1 log="build/logs/$1.log" start=$SECONDS summary
  shift
  if "$@" >"$log" 2>&1; then
    summary=$(grep -E 'tests passed|^# pass|^ℹ pass' "$log" | tail -n 1 || true)
    echo "== $name: ok ($((SECONDS - start)) s)${summary:+; ${summary#\# }}"
  else
    echo "== $name: FAILED ($((SECONDS - start)) s); $log:"
    ctest_digest "$log"
    steps_failed+=("$name")
  fi
}

# steps_report: the last line; non-zero exit when a test step failed.
steps_report() {
  if ((${#steps_failed[@]})); then
    echo "== FAILED: ${steps_failed[*]}"
    exit 1
  fi
  echo "== all passed ($SECONDS s)"
}
