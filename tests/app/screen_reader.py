#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader hears of the results panel, read over AT-SPI.

usage: screen_reader.py EXPECTED_JSON
Drives the running window "Form1" through its accessible actions, as an
assistive tool does, and reads the names of the results panel's labels in
their reading order. EXPECTED_JSON holds "before" (the names at start),
"steps" (each a button to "press" and, where the press must fail, the
"alert" its error box announces, which is then closed) and "after" (the
names once the steps are done) and, where given, "residuals": the window
that Ctrl+R then opens and the names its table's cells are read by, each
[row, column, name]; or "cycle", the names that Tab reaches from
the table around the window, each heard as a screen reader hears it: from
the focus event, with its role, its focused state and, above it, an active
and showing window and no other. Every wait is for a condition, with a
deadline.
"""
import json
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_support import Focus, children, fail, until  # noqa: E402


def find(node, test, depth=0):
    try:
        if test(node):
            return node
    except GLib.Error:  # gone while we looked: a closed box
        return None
    if depth > 6:
        return None
    for child in children(node):
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def fresh_name(node):
    node.clear_cache()
    return node.get_name()


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == "regresja":
            for window in children(app):
                if window.get_name() == "Form1":
                    return app
    return None


def named(role, name):
    return lambda n: n.get_role_name() == role and n.get_name() == name


def press(app, caption):
    button = find(app, named("push button", caption))
    if button is None:
        fail('no button "%s"' % caption)
    button.do_action(0)


def alert_box(app):
    """The error box: a window of the program's own, beside Form1."""
    for window in children(app):
        try:
            if window.get_role_name() == "alert":
                return window
        except GLib.Error:
            pass
    return None


def results(panel):
    return [fresh_name(c) for c in children(panel) if c.get_role_name() == "label"]


WINDOW_ROLES = ("frame", "window", "dialog", "alert")


def window_above(node):
    """The first window on the way up: the one a reader takes as the focus's."""
    node = node.get_parent()
    while node is not None and node.get_role_name() != "application":
        if node.get_role_name() in WINDOW_ROLES:
            return node
        node = node.get_parent()
    return None


def spoken(node):
    """What a reader says of a focused object: its name, or, for a table's
    cell, the table's."""
    name = node.get_name()
    if node.get_role_name() == "table cell" or not name:
        parent = node.get_parent()
        if parent is not None and parent.get_role_name() == "table":
            return parent.get_name()
    return name


def tab_cycle(app, names):
    focus = Focus()
    # The window opens with the focus in the table: heard from its state.
    table = until("no table %r" % names[0], lambda: find(app, named("table", names[0])))
    until("the table does not have the focus at start",
          lambda: True if table.get_state_set().contains(Atspi.StateType.FOCUSED)
          or any(c.get_state_set().contains(Atspi.StateType.FOCUSED)
                 for c in children(table)) else None)
    focus.heard.append(table)
    for step, name in enumerate(names + names[:1]):
        if step:
            focus.tab()
        focus.wait(lambda: "after %d Tab presses no focus event for %r (heard %r)"
                   % (step, name, [spoken(n) for n in focus.heard if n is not None]),
                   lambda heard: any(spoken(n) == name for n in heard if n is not None))
        node = [n for n in focus.heard if n is not None and spoken(n) == name][-1]
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.FOCUSED):
            fail("%r is not in the focused state" % name)
        window = window_above(node)
        if window is None or window.get_name() != "Form1":
            fail("%r is not in the window Form1 but in %r" % (name, window and window.get_name()))
        window_states = window.get_state_set()
        if not (window_states.contains(Atspi.StateType.ACTIVE)
                and window_states.contains(Atspi.StateType.SHOWING)):
            fail("the window above %r is not active and showing" % name)
        print("heard: %s (%s)" % (name, node.get_role_name()))
    focus.close()


def residual_cells(app, expected):
    """Ctrl+R to the window, as a person's keys go; then each named cell of
    the residuals' table, read through the table's own interface."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$",
                    "windowfocus", "--sync", "key", "ctrl+r"], check=True)
    window = until("no window %r opened" % expected["window"],
                   lambda: find(app, lambda n: n.get_role_name() in WINDOW_ROLES
                                and n.get_name() == expected["window"]))
    table = until("no table in %r" % expected["window"],
                  lambda: find(window, lambda n: n.get_role_name() == "table"))
    for row, column, name in expected["cells"]:
        heard = until("no cell %d, %d" % (row, column),
                      lambda: table.get_accessible_at(row, column))
        if heard.get_name() != name:
            fail("the residuals' cell %d, %d reads %r, not %r" % (row, column, heard.get_name(), name))
        print("residual heard:", heard.get_name())


def main():
    expected = json.load(open(sys.argv[1], encoding="utf-8"))
    app = until("the window Form1 never reached the accessibility bus", application)
    if "cycle" in expected:
        tab_cycle(app, expected["cycle"])
        return
    label = until('no label "A ="', lambda: find(app, named("label", "A =")))
    panel = label.get_parent()
    if results(panel) != expected["before"]:
        fail("before the fit the results read %r" % results(panel))
    for step in expected["steps"]:
        press(app, step["press"])
        if "alert" in step:
            alert = until("no error box was announced after " + step["press"], lambda: alert_box(app))
            if alert.get_description() != step["alert"]:
                fail("after %s the error box says %r" % (step["press"], alert.get_description()))
            ok = find(alert, lambda n: n.get_role_name() == "push button")
            if ok is None:
                fail("the error box has no button")
            ok.do_action(0)
            until("the error box stayed open", lambda: True if alert_box(app) is None else None)
    heard = until(
        "the results never read %r (last: %r)" % (expected["after"], results(panel)),
        lambda: results(panel) if results(panel) == expected["after"] else None,
    )
    print("results heard:", heard)
    if "residuals" in expected:
        residual_cells(app, expected["residuals"])

main()
