# Runs test.sh's stages: each one line (what, how long, passed or failed),
# its whole output in a log under build/logs, and on a failure the lines
# that failed and the log's path. The tests of every stage add up to the
# closing line.
#   stage NAME LOGNAME COMMAND...    runs COMMAND; counts its tests
#   skip NAME WHY                    a stage that cannot run (counted failed)
#   stages_summary                   the closing line; fails if any test failed
stage_logs="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/logs"
stages_passed=0 stages_failed=0

# The tests a stage's log tells of, as "PASSED FAILED": ctest's summary line
# ("97% tests passed, 2 tests failed out of 57"), else the harness's closing
# line ("wine: 12 passed, 1 failed"), else none (the stage is one test: did
# its command succeed).
stage_count() {
  local log="$1" line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
  if [ -n "$line" ]; then
    awk '{ print $9 - $4, $4 }' <<<"$line"
    return
  fi
  line=$(grep -E '^([A-Za-z0-9_.-]+: )?[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n1)
  if [ -n "$line" ]; then
    sed -E 's/^([A-Za-z0-9_.-]+: )?([0-9]+) passed, ([0-9]+) failed$/\2 \3/' <<<"$line"
  fi
}

# What a failed stage shows of its log: the lines that name a failure.
stage_failures() {
  grep -E '(^|[^a-z])(FAIL|FAILED|Failed|failed|Error|error|ERROR|Timeout|Not Run|SEGV|Sanitizer)' "$1" |
    grep -v -E '^PASS: |^ *Start +[0-9]+: |Passed +[0-9.]+ sec$|^[0-9]+% tests passed|^[A-Za-z0-9_.-]*:? ?[0-9]+ passed, 0 failed$|-Werror|-fno-sanitize-recover' |
    head -n 40 | sed 's/^/    /'
}

stage_line() { printf '%-52s %7s  %s\n' "$1" "$2" "$3"; }

stage() {
  local name="$1" log="$stage_logs/$2.log" start status counts passed failed
  shift 2
  mkdir -p "$stage_logs"
  start=$SECONDS
  "$@" >"$log" 2>&1 </dev/null
  status=$?
  counts=$(stage_count "$log")
  if [ -n "$counts" ]; then
    read -r passed failed <<<"$counts"
    # A command that failed with every counted test passed failed somewhere else.
    [ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  elif [ "$status" -eq 0 ]; then
    passed=1 failed=0
  else
    passed=0 failed=1
  fi
  # A test run that ran nothing has tested nothing.
  [ "$status" -eq 0 ] && [ $((passed + failed)) -eq 0 ] && failed=1
  stages_passed=$((stages_passed + passed)) stages_failed=$((stages_failed + failed))
  if [ "$failed" -eq 0 ]; then
    stage_line "$name" "$((SECONDS - start)) s" "passed ($passed)"
  else
    stage_line "$name" "$((SECONDS - start)) s" "FAILED ($failed of $((passed + failed)))"
    stage_failures "$log"
    echo "    the whole log: $log"
  fi
  [ "$failed" -eq 0 ]
}

skip() {
  stages_failed=$((stages_failed + 1))
  stage_line "$1" "-" "not run: $2"
}

stages_summary() {
  echo "$stages_passed passed, $stages_failed failed"
  [ "$stages_failed" -eq 0 ]
}
