#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window on a screen with a window manager, as a person sees it.

usage: window_frame.py WINDOW CYCLE_JSON
WINDOW is the X window "Form1", with four points loaded; CYCLE_JSON the names that Tab reaches from
the table around the window. Checks that the whole window, the window
manager's frame included (_NET_FRAME_EXTENTS), lies within the screen's free
area (_NET_WORKAREA); that where the window's content is larger than the
part of it shown, a scroll bar of that direction shows; and that each control
that Tab reaches, typed through the X server, lies whole within the part
shown; and that the residuals' window, opened after a fit, lies with its
frame on the screen too. Places are read from the X server and, inside the window, over
AT-SPI. Every wait is for a condition, with a deadline.
"""
import json
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_support import Focus, children, fail, until  # noqa: E402


def numbers(*command):
    """The numbers an xprop line gives, or None when it gives none."""
    out = subprocess.run(command, capture_output=True, text=True).stdout
    if "=" not in out:
        return None
    return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]


def client(window):
    """The window's client area on the screen: x, y, width, height."""
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def whole_window(window):
    """The window with its frame, once the window manager has framed it."""
    extents = numbers("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    if not extents:
        return None
    left, right, top, bottom = extents
    x, y, w, h = client(window)
    return (x - left, y - top, w + left + right, h + top + bottom)


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def find_all(node, test, depth=0):
    found = [node] if test(node) else []
    if depth < 6:
        for child in children(node):
            found += find_all(child, test, depth + 1)
    return found


def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return (e.x, e.y, e.width, e.height)


def main_window():
    for app in children(Atspi.get_desktop(0)):
        if app.get_name() == "regresja":
            for window in children(app):
                if window.get_name() == "Form1":
                    return window
    return None


def check_frame(window):
    area = numbers("xprop", "-root", "_NET_WORKAREA")[:4]
    last = []

    def placed():
        last[:] = [whole_window(window)]
        return True if last[0] and inside(last[0], area) else None

    until(lambda: "the window with its frame, %r, is not within the free area %r" % (last[0], area),
          placed)
    print("window with its frame %r within %r" % (tuple(last[0]), tuple(area)))


def check_scroll_bars(form):
    table = until("no table", lambda: (find_all(form, lambda n: n.get_role_name() == "table")
                                       or [None])[0])
    content = table.get_parent()
    shown = content if content == form else content.get_parent()
    c, s = extents(content), extents(shown)
    bars = [bar for bar in find_all(form, lambda n: n.get_role_name() == "scroll bar")
            if bar.get_state_set().contains(Atspi.StateType.SHOWING)]
    # A bar's direction by its shape: the toolkit tells no orientation.
    across = any(extents(b)[2] > extents(b)[3] for b in bars)
    down = any(extents(b)[3] > extents(b)[2] for b in bars)
    if c[2] > s[2] and not across:
        fail("the content is %d wide, %d of it shown, and no scroll bar across" % (c[2], s[2]))
    if c[3] > s[3] and not down:
        fail("the content is %d high, %d of it shown, and no scroll bar down" % (c[3], s[3]))
    if (across or down) and inside(c, s):
        fail("scroll bars over a content that is shown whole")
    print("content %dx%d, %dx%d shown, scroll bars:%s%s"
          % (c[2], c[3], s[2], s[3], " across" if across else "", " down" if down else ""))
    return shown


def check_focus(shown, names):
    focus = Focus()
    reached = []
    for step in range(len(names)):
        focus.tab()
        focus.wait("after %d Tab presses no control took the focus" % (step + 1),
                   lambda heard: heard)
        node = focus.heard[-1]
        if node.get_role_name() == "table cell":  # the control is the table
            node = node.get_parent()
        name = node.get_name()
        at, view = extents(node), extents(shown)
        if not inside(at, view):
            fail("%r at %r is not whole within the part shown, %r" % (name, at, view))
        reached.append(name)
    focus.close()
    if sorted(reached) != sorted(names):
        fail("Tab reached %r" % reached)
    print("each of %d controls whole in view when focused" % len(reached))


def check_residuals_window(form):
    """After a fit, the residuals' window opened by Ctrl+R beside the main
    one lies, its own frame included, on the screen too."""
    for name in ("Rysuj", "Wylicz parametry"):
        button = until("no button %r" % name, lambda: (find_all(
            form, lambda n, name=name: n.get_role_name() == "push button"
            and n.get_name() == name) or [None])[0])
        button.do_action(0)
    line = until("no line of the fit", lambda: (find_all(
        form, lambda n: n.get_role_name() == "label" and "E+0" in (n.get_name() or ""))
        or [None])[0])
    print("fitted: %s" % line.get_name())
    subprocess.run(["xdotool", "key", "ctrl+r"], check=True)
    found = until("no window \"Reszty dopasowania\" appeared", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Reszty dopasowania$"],
        capture_output=True, text=True).stdout.split() or None)
    check_frame(found[0])


def main():
    window = sys.argv[1]
    names = json.load(open(sys.argv[2], encoding="utf-8"))
    check_frame(window)
    form = until("the window Form1 never reached the accessibility bus", main_window)
    shown = check_scroll_bars(form)
    check_focus(shown, names)
    check_residuals_window(form)


main()
