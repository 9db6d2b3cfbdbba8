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
