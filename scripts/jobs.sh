# The number of parallel jobs for builds and tests: JOBS from the
# environment, or every core. Sourced by run.sh, test.sh, web.sh, windows.sh
# and the scripts they call; sets jobs.
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number of jobs, at least 1 (it is \"$jobs\")" >&2
  exit 2
fi
# The scripts and tests it starts build with as many.
export JOBS="$jobs"
