#!/bin/bash
# After a load under a window manager the notes lie on the screen in the
# order of the load, the last one on top and active, so that no note hides
# the title strip of the one after it. What the user sees is the X stacking:
# it is read from the window manager (openbox) on a display of the test's
# own. The notes' windows are managed there because the helper runs in the
# prefix where Wine leaves them to the window manager (ZT_OWN_PREFIX=managed,
# set up by ./dev); the tree's own prefix keeps them to Wine. The active note
# is the program's own: openbox gives a tool window (which skips the task
# bar) no X focus until it is clicked, and Wine leaves a managed window's
# focus to the window manager.
#   load_stacking_test.sh WINE-RUN HELPER-EXE [NOTES]
set -u
WINE_RUN=$1
HELPER=$2
NOTES=${3:-12}
SCALE=${ZT_WAIT_SCALE:-1}

work=$(mktemp -d)
xvfb="" wm="" helper=""

stop() { # pid: ends a process this script started
  [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
}

finish() {
  if [ -n "$helper" ]; then
    touch "$work/stop"
    wait_for 30 helper_ended || stop "$helper"
  fi
  stop "$wm"
  stop "$xvfb"
  rm -rf "$work"
}
trap finish EXIT

# wait_for SECONDS COMMAND...: until the command succeeds, or false once the
# seconds (times ZT_WAIT_SCALE) have passed.
wait_for() {
  local end=$((SECONDS + $1 * SCALE))
  shift
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

helper_ended() { ! kill -0 "$helper" 2>/dev/null; }
display_chosen() { [ -s "$work/display" ]; }
display_up() { xdpyinfo >/dev/null 2>&1; }
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
loaded() { grep -qs '^loaded' "$work/helper.out" || helper_ended; }

# The names of the managed windows from the bottom of the stack up.
stacking() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' ' '); do
    xdotool getwindowname "$id" 2>/dev/null
  done
}

expected=$(for ((i = 0; i < NOTES; i++)); do echo "stack $i"; done)
stacked_in_load_order() { [ "$(stacking | grep '^stack ')" = "$expected" ]; }

# A display number no other server holds, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wait_for 30 display_chosen || { echo "Xvfb chose no display"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
wait_for 30 display_up || { echo "the display $DISPLAY did not come up"; exit 1; }
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wait_for 30 wm_up || { echo "openbox did not come up:"; cat "$work/openbox.log"; exit 1; }

winpath() { echo "Z:${1//\//\\}"; }
mkdir "$work/data"
ZT_OWN_PREFIX=managed "$WINE_RUN" "$HELPER" "$NOTES" "$(winpath "$work/data")" \
  "$(winpath "$work/stop")" >"$work/helper.out" 2>&1 &
helper=$!
if ! wait_for 120 loaded || ! grep -q '^loaded' "$work/helper.out"; then
  echo "the helper did not load its notes:"
  cat "$work/helper.out"
  exit 1
fi
cat "$work/helper.out"
status=0
if ! grep -q "active window: \"stack $((NOTES - 1))\"" "$work/helper.out"; then
  echo "the last note loaded is not the active one"
  status=1
fi
if ! wait_for 20 stacked_in_load_order; then
  echo "expected from the bottom up:"
  echo "$expected" | sed 's/^/   /'
  echo "the X stacking from the bottom up:"
  stacking | sed 's/^/   /'
  status=1
fi
[ $status = 0 ] && echo "$NOTES notes stacked in the load's order, the last one on top and active"
exit $status
