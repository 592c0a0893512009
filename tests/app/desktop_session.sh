# SPDX-License-Identifier: GPL-3.0-or-later
# What the tests that read the window as a desktop does share, sourced by
# them: buses of their own, a real X server, a window manager, and the
# controls Tab reaches in their order. Every wait is for something seen,
# with a deadline; the caller defines fail().

# own_buses SCRIPT ARGS...: runs SCRIPT again on a session bus of its own and
# ends with its status. The accessibility bus's socket goes in a runtime
# folder of its own too: without one it would be the user's, shared with
# every other test. The buses' own chatter is left out of the output.
own_buses() {
  [ -z "${REGRESJA_OWN_BUS:-}" ] || return 0
  command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session not found (./build.sh deps installs it)" >&2; exit 1; }
  local status=0 runtime
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime REGRESJA_OWN_BUS=1 dbus-run-session -- "$@" 2>&1 |
    { grep -v '^dbus-daemon\[\|fd limit\|^SpiRegistry' || true; } || status=$?
  rm -rf "$runtime"
  exit "$status"
}

# need TOOL...: each is installed, or the test fails naming it.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (./build.sh deps installs it)" >&2; exit 1; }
  done
}

# start_x WORK SIZE [XVFB ARGS...]: an X server of SIZE (e.g. 1280x900) on a
# free display; sets DISPLAY and xvfb_pid.
start_x() {
  local work=$1 size=$2 number
  shift 2
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
  xvfb_pid=$!
  read -r -t 20 number <"$work/displayfd" || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# start_openbox [OPENBOX ARGS...]: the window manager, once it has said it
# manages the screen; sets wm_pid. xprop -spy prints the root's properties
# now and at each change, a line at a time (the whole root: the manager's
# property has no atom before it starts), so the wait ends as the manager
# names its window; the spy itself ends with the deadline, or the X server.
start_openbox() {
  openbox --sm-disable "$@" >/dev/null 2>&1 &
  wm_pid=$!
  grep -q -m1 '^_NET_SUPPORTING_WM_CHECK(WINDOW): window id' \
    < <(timeout 20 stdbuf -oL xprop -spy -root 2>/dev/null) ||
    fail "openbox did not start"
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended at start"
}

# start_accessibility: the accessibility bus up before the program asks for
# it, as on a desktop with a screen reader running.
start_accessibility() {
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi; Atspi.get_desktop(0).get_child_count()'
}

# start_program FILE: the program ($program) with FILE, in Polish and with
# its accessibility on as under a screen reader; sets program_pid.
start_program() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=pl_PL.UTF-8 LC_ALL= "$program" "$1" &
  program_pid=$!
}

# start_window FILE: start_program FILE, then its window once shown,
# focused as a person's keys need it; sets window.
start_window() {
  start_program "$1"
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1) ||
    fail "no window Form1 appeared"
  xdotool windowfocus --sync "$window"
}

# The controls Tab reaches from the table, in their order, as a JSON list.
tab_cycle='["tabela punktów", "Rysuj", "Wylicz parametry", "nazwa pliku", "zapisz",
  "wczytaj", "liczba punktów", "niepewności", "Xp= numer pierwszego punktu", "Xk= numer ostatniego punktu",
  "x_pocz", "ustalenie  zakresu", "Zamknij", "współczynnik korelacji r", "przez początek układu"]'
