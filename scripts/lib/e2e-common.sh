# Shared by the scripts that drive the real program on a virtual X display (scripts/e2e,
# bench/startup/run): qzserver with the demo catalogue, Xvfb, the program in a folder of its own,
# an account made through qzcall, and waiting for windows. POSIX sh; source it after setting
#   QZ_NAME   the prefix of every message ("e2e")
#   BUILD     the build folder that holds the program, qzserver and qzcall
# The caller owns the clean-up: `trap qz_cleanup EXIT` ends everything started here.
#
# A missing tool or a taken service port is a skip (exit 77) on a developer's machine; with
# CI=true it is a failure, since on a CI machine it means a broken set-up.

QZ_SKIP=77
SERVICE_HOST=127.0.0.1
SERVICE_PORT=8099
DESCRIPTION="http://$SERVICE_HOST:$SERVICE_PORT/qzService.dll/wsdl/IqzService"
SERVER_PID=""
XVFB_PID=""
WM_PID=""
PROGRAM_PID=""
WORK=""

say() { echo "$QZ_NAME: $*"; }
fail() { echo "$QZ_NAME: FAILED: $*" >&2; exit 1; }

# qz_skip REASON: exits with the skip code, or fails under CI=true.
qz_skip() {
  [ "${CI:-}" != true ] || fail "$1 (CI=true: a skip here means a broken set-up)"
  say "skipped: $1"
  exit $QZ_SKIP
}

# Skips when one of the tools is missing.
qz_need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || qz_skip "$tool is not installed"
  done
}

# PROGRAM, SERVER and QZCALL: from QZ_CUIXIAO, QZ_QZSERVER, QZ_QZCALL or found in BUILD.
qz_find_programs() {
  PROGRAM=${QZ_CUIXIAO:-$BUILD/bin/cuixiao}
  SERVER=${QZ_QZSERVER:-$(find "$BUILD" -type f -name qzserver -perm -u+x | head -n 1)}
  QZCALL=${QZ_QZCALL:-$(find "$BUILD" -type f -name qzcall -perm -u+x | head -n 1)}
  [ -x "$PROGRAM" ] || fail "no program at $PROGRAM (build the cuixiao target)"
  [ -n "$SERVER" ] && [ -x "$SERVER" ] || fail "no qzserver in $BUILD (build the qzserver target)"
  [ -n "$QZCALL" ] && [ -x "$QZCALL" ] || fail "no qzcall in $BUILD (build the qzcall target)"
}

qz_port_taken() {
  curl -s -o /dev/null --max-time 2 "http://$SERVICE_HOST:$SERVICE_PORT/" && return 0
  command -v ss >/dev/null 2>&1 && ss -Htln "sport = :$SERVICE_PORT" | grep -q .
}

# The service address is built into the program, so a taken port means a skip, not a failure
# (except under CI=true).
qz_skip_if_port_taken() {
  qz_port_taken || return 0
  qz_skip "$SERVICE_HOST:$SERVICE_PORT is taken (the program's service address); stop what runs there"
}

# A fresh folder for the run's database, display number, program copy and home.
qz_make_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/qz-$QZ_NAME.XXXXXX")
}

qz_cleanup() {
  for pid in $PROGRAM_PID $SERVER_PID $WM_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$WORK" ] || rm -rf "$WORK"
}

# qz_start_server LOG [OPTION…]: qzserver with the demo catalogue on a database in WORK (and the
# further options given); waits until the service description answers.
qz_start_server() {
  log=$1
  shift
  "$SERVER" --listen "$SERVICE_HOST:$SERVICE_PORT" --db "$WORK/qzserver.db" --seed-demo "$@" >"$log" 2>&1 &
  SERVER_PID=$!
  tries=0
  until curl -s -o /dev/null --max-time 2 "$DESCRIPTION"; do
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
      SERVER_PID=""
      qz_skip_if_port_taken  # someone else took the port meanwhile
      cat "$log" >&2
      fail "qzserver did not start"
    fi
    tries=$((tries + 1)); [ "$tries" -lt 150 ] || fail "qzserver does not answer"
    sleep 0.2
  done
  say "qzserver answers on $SERVICE_HOST:$SERVICE_PORT"
}

# qz_start_display LOG: Xvfb on a free display number; exports DISPLAY.
qz_start_display() {
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$WORK/display" 2>"$1" &
  XVFB_PID=$!
  tries=0
  until [ -s "$WORK/display" ]; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start"
    tries=$((tries + 1)); [ "$tries" -lt 100 ] || fail "Xvfb gives no display"
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY
  say "virtual display $DISPLAY"
}

# qz_start_window_manager LOG: openbox on DISPLAY when it is installed, as a desktop without a
# system tray; returns 1 (and starts nothing) otherwise.
qz_start_window_manager() {
  command -v openbox >/dev/null 2>&1 || return 1
  openbox >"$1" 2>&1 &
  WM_PID=$!
  sleep 1  # it takes the screen over before the program maps a window
  kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start"
  say "window manager openbox"
}

# The program copied into WORK/app (set/ and sound/ live beside it, so the build tree stays
# untouched), with a home and runtime folder of its own; sets APP.
qz_prepare_program() {
  APP="$WORK/app"
  mkdir -p "$APP" "$WORK/home" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  cp "$PROGRAM" "$APP/cuixiao"
  [ -d "$(dirname "$PROGRAM")/sound" ] && cp -r "$(dirname "$PROGRAM")/sound" "$APP/sound"
  export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" LC_ALL=C.UTF-8
  export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run"
  export QT_QPA_PLATFORM=xcb
}

# qz_register ACCOUNT PASSWORD SAFECODE
qz_register() {
  reply=$("$QZCALL" --host "$SERVICE_HOST" userReg "$1" "$2" "$3" "")
  say "userReg: $reply"
  case "$reply" in *成功*) ;; *) fail "registration refused: $reply";; esac
}

# qz_wait_window NAME SECONDS: prints the id of the first visible window whose name matches.
qz_wait_window() {
  timeout "$2" sh -c "until xdotool search --onlyvisible --name '$1' 2>/dev/null | head -n 1 | grep .; do sleep 0.2; done"
}

# qz_sign_in LOGIN_WINDOW ACCOUNT PASSWORD: types both fields of the shown login window and
# presses Enter.
qz_sign_in() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 20 "$2"
  xdotool key Tab
  xdotool type --delay 20 "$3"
  xdotool key Return
}
