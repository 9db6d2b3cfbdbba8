"""The real binary in a pseudo-terminal: the first frame, the bytes and time of key presses,
and the memory the program holds at rest."""

import fcntl
import os
import select
import statistics
import struct
import subprocess
import tempfile
import termios
import time

WIDTH, HEIGHT = 80, 25
TERM = "xterm-256color"
# Output is taken to be complete after this long without a byte.
QUIET = 0.1
# Longest wait for an expected text; past it the run is broken, not slow.
PATIENCE = 10.0
ABOUT_TEXT = b"Version 1.0"
# The load box wraps its text; this word stays on one line.
LOADED_TEXT = b"loaded!"
CLEAR_SCREEN = b"\x1b[2J"

ESC = b"\x1b"
DOWN = b"\x1b[B"

# (name, bytes typed, text that must appear in the output or None); run in this order after
# the start-up boxes are closed.
INTERACTIONS = [
    ("menu_open", ESC + b"s", b"hange Series"),
    ("menu_close", ESC, None),
    ("dialog_open", ESC + b"p", b"Add / Edit An Episode"),
    ("type_digit", b"7", b"7"),
    ("tab", b"\t", None),
    ("type_char", b"a", b"a"),
    ("dialog_close", ESC, None),
    ("chooser_open", ESC + b"i", b"Please Choose An Episode"),
    ("chooser_down", DOWN, None),
    ("chooser_close", ESC, None),
]


class BrokenRun(Exception):
    pass


class PtySession:
    """One run of a program on a fresh pseudo-terminal that is its controlling terminal."""

    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", HEIGHT, WIDTH, 0, 0))
        env = dict(os.environ, TERM=TERM, LC_ALL="C.UTF-8")
        env.pop("COLUMNS", None)
        env.pop("LINES", None)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)

    def read_until_quiet(self, expect=None):
        """Everything written until expect (if any) has appeared and QUIET has passed with
        no byte; the output and the time its last byte arrived."""
        data = b""
        last = None
        deadline = time.monotonic() + PATIENCE
        while True:
            ready, _, _ = select.select([self.master], [], [], QUIET)
            now = time.monotonic()
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise BrokenRun("the program ended; it wrote " + repr(data[-300:]))
                data += chunk
                last = now
            elif expect is None or expect in data:
                return data, last
            if now > deadline:
                raise BrokenRun(f"{expect!r} did not appear; the program wrote {data[-300:]!r}")

    def press(self, keys, expect=None):
        """The bytes written in answer to keys, and the milliseconds to the last of them."""
        sent = time.monotonic()
        os.write(self.master, keys)
        data, last = self.read_until_quiet(expect)
        return data, (last - sent) * 1000 if last is not None else 0.0

    def memory_kb(self):
        """VmRSS and VmHWM of the program, in kB."""
        figures = {}
        with open(f"/proc/{self.proc.pid}/status") as status:
            for line in status:
                name, _, value = line.partition(":")
                if name in ("VmRSS", "VmHWM"):
                    figures[name] = int(value.split()[0])
        return figures["VmRSS"], figures["VmHWM"]

    def close(self):
        self.proc.kill()
        self.proc.wait()
        os.close(self.master)


def first_frame(session):
    data, last = session.read_until_quiet(ABOUT_TEXT)
    return data, (last - session.started) * 1000


def close_start_boxes(session):
    """Closes the About box, then the box that reports the load."""
    session.press(b"\r", LOADED_TEXT)
    session.press(b"\r")


def write_series(data_bench, directory, count):
    subprocess.run([data_bench, "write", os.path.join(directory, "vektaris.dat"), str(count)],
                   check=True)


def median(values):
    return statistics.median(values)


def measure_start_and_keys(binary, data_bench, runs):
    """Start-up to the first frame and each interaction, on a series of 50 episodes."""
    frames, interactions = [], {name: [] for name, _, _ in INTERACTIONS}
    with tempfile.TemporaryDirectory(prefix="vektaris-bench-") as directory:
        write_series(data_bench, directory, 50)
        for _ in range(runs):
            session = PtySession([binary], directory)
            try:
                data, ms = first_frame(session)
                frames.append((ms, len(data), data.count(ABOUT_TEXT), data.count(CLEAR_SCREEN)))
                close_start_boxes(session)
                for name, keys, expect in INTERACTIONS:
                    out, took = session.press(keys, expect)
                    interactions[name].append((len(out), took))
            finally:
                session.close()
    figures = {
        "start_ms": median(f[0] for f in frames),
        "start_bytes": median(f[1] for f in frames),
        "start_about_sent": max(f[2] for f in frames),
        "start_clears": max(f[3] for f in frames),
    }
    for name, samples in interactions.items():
        figures[name + "_bytes"] = median(s[0] for s in samples)
        figures[name + "_ms"] = median(s[1] for s in samples)
    return figures


def measure_minimal(minimal, runs):
    frames = []
    with tempfile.TemporaryDirectory(prefix="vektaris-bench-") as directory:
        for _ in range(runs):
            session = PtySession([minimal], directory)
            try:
                data, ms = first_frame(session)
                frames.append((ms, len(data)))
            finally:
                session.close()
    return {"minimal_ms": median(f[0] for f in frames),
            "minimal_bytes": median(f[1] for f in frames)}


def measure_memory(binary, data_bench, runs, count):
    """The program at rest at the menu bar after loading a series of count episodes."""
    rss, hwm = [], []
    with tempfile.TemporaryDirectory(prefix="vektaris-bench-") as directory:
        write_series(data_bench, directory, count)
        for _ in range(runs):
            session = PtySession([binary], directory)
            try:
                first_frame(session)
                close_start_boxes(session)
                resident, peak = session.memory_kb()
                rss.append(resident)
                hwm.append(peak)
            finally:
                session.close()
    return median(rss), median(hwm)


def measure(binary, minimal, data_bench, runs):
    figures = measure_start_and_keys(binary, data_bench, runs)
    figures.update(measure_minimal(minimal, runs))
    figures["rss_kb_0"], figures["hwm_kb_0"] = measure_memory(binary, data_bench, runs, 0)
    figures["rss_kb_100000"], figures["hwm_kb_100000"] = measure_memory(
        binary, data_bench, runs, 100000)
    return figures
