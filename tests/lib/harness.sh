# Shared by the shell harnesses (end-to-end tests, package test, benchmarks):
# a scratch folder, a private X display, checks that count and explain their
# failures, and processes that are ended by pid, only those we started.
#   . tests/lib/harness.sh; harness_init; startxvfb; ...; summary e2e
passed=0 failed=0
work="" xvfb=""
started=()  # pids of what the harness started; ended at exit
# The standard error file of the program under test, printed when a check fails.
showerr=""

harness_init() {
  work="$(mktemp -d)"
  trap harness_cleanup EXIT
  # Ended by a signal (a timeout, Ctrl+C), the harness still ends what it
  # started: exiting runs the EXIT trap.
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# Under `set -e` a failing command here would end the clean-up early, and
# with the caller's status lost: what has ended already is no failure.
harness_cleanup() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}

# Remembers a pid to end at exit, should the test not have ended it.
track() { started+=("$1"); }

# A display of our own, WIDTHxHEIGHT (default 1024x768, which leaves the
# show's window at scale 1); exports DISPLAY.
startxvfb() {
  local size="${1:-1024x768}"
  exec 5<>"$work/displayfd"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  local _
  for _ in $(seq 200); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
  [ -s "$work/displayfd" ] || { echo "harness: Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/displayfd")"
}

# foruser FILE: a copy of FILE that another user may read and run, in the
# scratch folder, and its path. The cases that run as another user (root may
# write anywhere) cannot reach into a checkout in a folder only its owner may
# enter. A program's modules (*.so beside it) come along: it loads them from
# beside itself.
foruser() {
  local dir="$work/foruser" from
  mkdir -p "$dir" && chmod 755 "$work" "$dir"
  from="$(dirname "$1")"
  cp "$1" "$dir/" || return 1
  if [ -x "$1" ] && compgen -G "$from/*.so" >/dev/null; then cp "$from"/*.so "$dir/" || return 1; fi
  chmod -R a+rX "$dir"
  echo "$dir/$(basename "$1")"
}

# needs PROGRAM...: a test that compares with programs nobody here wrote ends
# at once as a failure, in one line naming what is missing, rather than
# failing somewhere inside. ./test.sh installs them all.
needs() {
  local p name missing=()
  for p in "$@"; do
    command -v "$p" >/dev/null && continue
    name="${p##*/}"
    case "$name" in
      convert | compare | identify | import) name="$name (imagemagick)" ;;
      pnm* | ppm* | pcx*) name="$name (netpbm)" ;;
    esac
    missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "FAIL: $(basename "$0") needs ${missing[*]}: not installed here (./test.sh installs them)"
  exit 1
}

ok() { passed=$((passed + 1)); echo "PASS: $1"; }
bad() {
  failed=$((failed + 1))
  echo "FAIL: $1"
  if [ -n "$showerr" ] && [ -s "$showerr" ]; then sed 's/^/  stderr: /' "$showerr"; fi
}
# check DESCRIPTION EXPRESSION: the expression is evaluated when the check runs.
check() { if eval "$2"; then ok "$1"; else bad "$1"; fi; }

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }

# visiblewindow PID SECONDS SEARCH...: the first visible window that
# `xdotool search SEARCH...` finds while process PID runs, waiting up to
# SECONDS; empty when none appeared or the process ended first.
visiblewindow() {
  local pid="$1" tries=$(( $2 * 50 )) w="" _
  for _ in $(seq "$tries"); do
    w=$(xdotool search --onlyvisible "${@:3}" 2>/dev/null | head -n1)
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  echo "$w"
}

# The first window that process $1 shows, waiting up to $2 seconds (default 4).
windowof() { visiblewindow "$1" "${2:-4}" --pid "$1"; }

# The first window titled to match $1 (xdotool's --name pattern) while
# process $2 runs, within ten seconds: for a program started through another
# (a terminal, Wine), whose own pid the window does not carry.
windowtitled() { visiblewindow "$2" 10 --name "$1"; }

# The X window $1 as an image in file $2. import waits for a window that is
# gone: bounded, so that a failed case fails instead of hanging.
screenshot() { timeout 10 import -window "$1" "$2" 2>/dev/null; }

# The x of the leftmost white pixel in the dedication's rows (460-467) of
# screenshot $1, or -1: where the sliding text stands.
textleft() {
  /usr/bin/convert "$1" -crop 640x8+0+460 +repage txt:- |
    awk -F'[,:]' '/#FFFFFF/ { if (min == "" || $1 < min) min = $1 } END { print (min == "" ? -1 : min) }'
}

# The colours in the part GEOMETRY ($2, WxH+X+Y) of image $1, as "#RRGGBB"
# words, sorted, each followed by a space.
colours() {
  /usr/bin/convert "$1" -crop "$2" +repage -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' '
}

# Waits up to $2 seconds for process $1 to end; sets status (or "running").
waitfor() {
  local pid="$1" _
  status=running
  for _ in $(seq "$(echo "$2 * 50 / 1" | bc)"); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; return; fi
    sleep 0.02
  done
}

# The closing line, and the harness's status.
summary() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
