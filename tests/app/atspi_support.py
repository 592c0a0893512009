# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests that read the window over AT-SPI share: failing with a
message, waiting for a condition with a deadline, and a node's children."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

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
