"""Browse Episodes in the real binary: Alt-B to the dialog's last byte at a large series, and
the in-process figures of its find beside their yardstick (bench/browse_bench)."""

import os
import subprocess

import pty_bench

BROWSE_TEXT = b"Browse Episodes"
# Typed into the find one character at a time: a first character that leaves most records,
# then words that leave fewer.
FIND_TEXT = "star s"


def measure_browse(binary, directory, runs, n):
    """Alt-B, in number order, to the last byte of the dialog; Esc closes it between runs."""
    session = pty_bench.PtySession([binary], directory)
    opens = []
    try:
        pty_bench.first_frame(session)
        pty_bench.close_start_boxes(session)
        for _ in range(runs):
            opens.append(session.press(pty_bench.ESC + b"b", BROWSE_TEXT)[1])
            session.press(pty_bench.ESC, quiet=pty_bench.QUIET * 2)
    finally:
        session.close()
    return {f"browse_ms_{n}": pty_bench.median(opens)}


def measure_find(browse_bench, directory, runs, n):
    out = subprocess.run([browse_bench, os.path.join(directory, "vektaris.dat"), str(runs),
                          FIND_TEXT], check=True, capture_output=True, text=True).stdout
    return {f"{name}_{n}": float(value) for name, value in
            (line.split() for line in out.splitlines())}


class FindYardstick:
    """browse_bench on-request: the yardstick on a list loaded as the program loads it, one
    text a request, answered with its milliseconds and the records it found."""

    def __init__(self, browse_bench, path):
        self.proc = subprocess.Popen([browse_bench, "on-request", path], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise pty_bench.BrokenRun("the find's yardstick did not start")

    def run(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()
        ms, found = self.proc.stdout.readline().split()
        return float(ms), int(found)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def measure_typed(binary, browse_bench, directory, runs, n):
    """Each character of FIND_TEXT typed into Browse's find in the real binary, to the last
    byte of the screen it leaves, in turns with the yardstick on the same text. The screen's
    change may be as small as the cursor's move, so the answer is taken as complete after a
    silence of twice the yardstick's time."""
    yardstick = FindYardstick(browse_bench, os.path.join(directory, "vektaris.dat"))
    session = pty_bench.PtySession([binary], directory)
    ours = [[] for _ in FIND_TEXT]
    theirs = [[] for _ in FIND_TEXT]
    try:
        pty_bench.first_frame(session)
        pty_bench.close_start_boxes(session)
        for run in range(runs):
            session.press(pty_bench.ESC + b"b", BROWSE_TEXT)
            for i, typed in enumerate(FIND_TEXT):
                text = FIND_TEXT[:i + 1]

                def program():
                    quiet = max(pty_bench.QUIET, 2 * max(theirs[i] or [500]) / 1000 + 0.2)
                    data, took = session.press(typed.encode(), quiet=quiet)
                    if not data:
                        raise pty_bench.BrokenRun(f"nothing written after {text!r}")
                    ours[i].append(took)

                pty_bench.in_turns(run, program, lambda: theirs[i].append(yardstick.run(text)[0]))
            session.press(pty_bench.ESC, quiet=pty_bench.QUIET * 2)
    finally:
        session.close()
        yardstick.close()
    figures = {}
    for i in range(len(FIND_TEXT)):
        figures[f"typed_ms_{i + 1}_{n}"] = pty_bench.median(ours[i])
        figures[f"plain_typed_ms_{i + 1}_{n}"] = pty_bench.median(theirs[i])
    return figures
