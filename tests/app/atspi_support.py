# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests that read the window over AT-SPI share: failing with a
message, waiting for a condition with a deadline, a node's children, and
the focus as Tab moves it."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 20.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def until(what, probe):
    """probe() until it returns something, or fail once the deadline passes;
    `what` is the message, or makes it."""
    end = time.monotonic() + DEADLINE
    while True:
        found = probe()
        if found is not None:
            return found
        if time.monotonic() > end:
            fail(what() if callable(what) else what)
        time.sleep(0.05)


def children(node):
    """The node's children; none where it went while we looked (a closed box)."""
    try:
        found = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return []
    return [child for child in found if child is not None]


class Focus:
    """The objects that take the focus, heard as the bus tells a reader."""

    def __init__(self):
        self.heard = []
        self._listener = Atspi.EventListener.new(self._event)
        self._listener.register("object:state-changed:focused")

    def _event(self, event):
        if event.detail1 == 1:
            self.heard.append(event.source)

    def tab(self):
        """Tab pressed as a person presses it, what was heard before forgotten."""
        del self.heard[:]
        subprocess.run(["xdotool", "key", "Tab"], check=True)

    def wait(self, what, done):
        """The bus's events taken until done(heard) holds, or fail once the
        deadline passes; `what` is the message, or makes it."""
        context = GLib.MainContext.default()
        end = time.monotonic() + DEADLINE
        while not done(self.heard):
            if time.monotonic() > end:
                fail(what() if callable(what) else what)
            context.iteration(False) or time.sleep(0.02)

    def close(self):
        self._listener.deregister("object:state-changed:focused")
