#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca says of the window, read from its speech log.

usage: orca_speech.py LOG EXPECTED_JSON
LOG is Orca's debug log as it is written; its "SPEECH OUTPUT:" lines are
what Orca speaks. EXPECTED_JSON holds "cycle", the names that Tab reaches
from the table around the window and back, and "results", the lines of the
results as the window shows them (each a list of words). Keys go to the X
server as a person types them, each once what the last one made Orca say has
been heard: Tab round the cycle, each control heard by its name; then Tab to
"Rysuj" and "Wylicz parametry", each pressed with Enter; then Orca's flat
review, from the window's top line down, until every line of the results has
been heard. Every wait is for something heard, with a deadline.
"""
import json
import re
import subprocess
import sys
import time

DEADLINE = 20.0
# Lines of one review, top to bottom: more than the window has.
MOST_LINES = 80

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: ?[\[{].*)?$")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class SpeechLog:
    """The utterances of the log, as it grows."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace", newline="")
        self.partial = ""
        self.heard = []

    def read(self):
        self.partial += self.file.read()
        *lines, self.partial = self.partial.split("\n")
        for line in lines:
            found = SPOKEN.search(line.rstrip("\r"))
            if found:
                self.heard.append(found.group(1))

    def mark(self):
        self.read()
        return len(self.heard)

    def until(self, since, what, test):
        """The first utterance after `since` that passes `test`, waiting for it."""
        end = time.monotonic() + DEADLINE
        seen = since
        while True:
            self.read()
            for i in range(seen, len(self.heard)):
                if test(self.heard[i]):
                    return i
            seen = len(self.heard)
            if time.monotonic() > end:
                fail("Orca did not say %s (it said %r)" % (what, self.heard[since:]))
            time.sleep(0.02)


def key(*names):
    subprocess.run(["xdotool", "key"] + list(names), check=True)


def names_control(name):
    """An utterance that begins with the name, followed by its role or a stop."""
    return lambda said: said == name or (said.startswith(name) and said[len(name)] in " .")


def tab_to(log, name):
    since = log.mark()
    key("Tab")
    log.until(since, "%r after Tab" % name, names_control(name))
    print("heard: %s" % name)


def within(words, line):
    """Whether `words` stand in `line` one after another."""
    return any(line[i:i + len(words)] == words for i in range(len(line) - len(words) + 1))


def review_results(log, lines):
    """Flat review from the top line down until each line of `lines` (its
    words) has been heard within one utterance. (The fit has been shown by
    then: the program handles the Enter before it answers Orca's questions.)"""
    missing = list(lines)
    step = "Insert+KP_Home"  # the review's first line
    for _ in range(MOST_LINES):
        since = log.mark()
        key(step)
        said = log.heard[log.until(since, "a line after %s, before it read %r" % (step, missing),
                                   lambda said: True)]
        missing = [words for words in missing if not within(words, said.split())]
        if not missing:
            return
        step = "KP_Page_Up"  # the next line
    fail("the review never read %r" % missing)


def main():
    log = SpeechLog(sys.argv[1])
    expected = json.load(open(sys.argv[2], encoding="utf-8"))
    cycle = expected["cycle"]
    # The window opens with the focus in the table.
    log.until(0, "%r at start" % cycle[0], names_control(cycle[0]))
    for name in cycle[1:] + cycle[:1]:
        tab_to(log, name)
    # The fit of the worked example, by keys.
    for button in ("Rysuj", "Wylicz parametry"):
        tab_to(log, button)
        key("Return")
    review_results(log, [line for line in expected["results"]])
    for words in expected["results"]:
        print("heard: %s" % " ".join(words))


main()
