"""The real binary in a pseudo-terminal: the first frame beside a minimal curses program, the
bytes and time of key presses, the commands at large series from the key press to their last
byte beside the yardsticks that do the same work plainly, and the memory the program holds."""

import fcntl
import os
import select
import statistics
import struct
import subprocess
import tempfile
import termios
import time

TERM = "xterm-256color"
# Output is taken to be complete after this long without a byte.
QUIET = 0.1
# A button pressed from the keyboard shows its pressed face this long before it acts, so a box
# closed with Enter redraws only after it.
BUTTON_PRESS = 0.1
# Longest wait for an expected text; past it the run is broken, not slow.
PATIENCE = 60.0
ABOUT_TEXT = b"Version 1.0"
# The load box wraps its text; this word stays on one line.
LOADED_TEXT = b"loaded!"
CHOOSER_TEXT = b"Please Choose An Episode"
EPISODE_DIALOG_TEXT = b"Add / Edit An Episode"
PRINT_DIALOG_TEXT = b"Print Catalog"
PRINTED_TEXT = b"printed"
# The episode dialog's fields from the number to the price, which has no value at first.
ADD_EPISODE_1000 = b"1000" + b"\t" * 6 + b"5"
CLEAR_SCREEN = b"\x1b[2J"

ESC = b"\x1b"
DOWN = b"\x1b[B"

# (name, label, bytes typed, text that must appear in the output or None); run in this order
# after the start-up boxes are closed.
INTERACTIONS = [
    ("menu_open", "open a menu (Alt-S)", ESC + b"s", b"hange Series"),
    ("menu_close", "close the menu (Esc)", ESC, None),
    ("dialog_open", "open the episode dialog (Alt-P)", ESC + b"p", b"Add / Edit An Episode"),
    ("type_digit", "digit typed into the number field", b"7", b"7"),
    ("tab", "Tab to the next field", b"\t", None),
    ("type_char", "character typed into the title field", b"a", b"a"),
    ("dialog_close", "close the episode dialog (Esc)", ESC, None),
    ("chooser_open", "open the chooser (Alt-I)", ESC + b"i", CHOOSER_TEXT),
    ("chooser_down", "move in the chooser (Down)", DOWN, None),
    ("chooser_close", "close the chooser (Esc)", ESC, None),
]


class BrokenRun(Exception):
    pass


class PtySession:
    """One run of a program on a fresh pseudo-terminal that is its controlling terminal."""

    def __init__(self, argv, cwd, width=80, height=25, term=TERM):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
        env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
        env.pop("COLUMNS", None)
        env.pop("LINES", None)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)

    def read_until_quiet(self, expect=None, quiet=QUIET):
        """Everything written until expect (if any) has appeared and quiet seconds have
        passed with no byte; the output and the time its last byte arrived."""
        data = b""
        last = None
        deadline = time.monotonic() + PATIENCE
        while True:
            ready, _, _ = select.select([self.master], [], [], quiet)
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

    def press(self, keys, expect=None, quiet=QUIET):
        """The bytes written in answer to keys, and the milliseconds to the last of them."""
        sent = time.monotonic()
        os.write(self.master, keys)
        data, last = self.read_until_quiet(expect, quiet)
        return data, (last - sent) * 1000 if last is not None else 0.0

    def press_button(self, keys, expect=None):
        """Keys that press a button: the milliseconds from the end of its pressed look, which
        is drawn at once and shown BUTTON_PRESS seconds, to the last byte of what it does."""
        os.write(self.master, keys)
        ready, _, _ = select.select([self.master], [], [], PATIENCE)
        if not ready:
            raise BrokenRun("the button showed no pressed look")
        pressed = time.monotonic()
        data, last = self.read_until_quiet(expect, BUTTON_PRESS + QUIET)
        return data, (last - pressed - BUTTON_PRESS) * 1000

    def reset_peak(self):
        """The resident size now becomes the peak that VmHWM reports."""
        with open(f"/proc/{self.proc.pid}/clear_refs", "w") as refs:
            refs.write("5")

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
    # Waits out the pressed face as well, so that the redraw is not counted in the next key.
    session.press(b"\r", quiet=BUTTON_PRESS + QUIET * 2)


def median(values):
    return statistics.median(values)


def measure_start(binary, minimal, runs):
    """Start-up to the first frame, the binary and the minimal program in turns on a series
    of 50 episodes; then a character typed into the minimal program's field."""
    ours, theirs, echoes = [], [], []
    with tempfile.TemporaryDirectory(prefix="vektaris-bench-") as directory:
        for run in range(runs):
            for program in (binary, minimal) if run % 2 == 0 else (minimal, binary):
                session = PtySession([program], directory)
                try:
                    data, ms = first_frame(session)
                    if program == binary:
                        ours.append((ms, len(data), data.count(ABOUT_TEXT),
                                     data.count(CLEAR_SCREEN)))
                    else:
                        theirs.append((ms, len(data)))
                        out, took = session.press(b"a", b"a")
                        echoes.append((len(out), took))
                finally:
                    session.close()
    return {
        "start_ms": median(f[0] for f in ours),
        "start_bytes": median(f[1] for f in ours),
        "start_about_sent": max(f[2] for f in ours),
        "start_clears": max(f[3] for f in ours),
        "minimal_ms": median(f[0] for f in theirs),
        "minimal_bytes": median(f[1] for f in theirs),
        "minimal_echo_bytes": median(e[0] for e in echoes),
        "minimal_echo_ms": median(e[1] for e in echoes),
    }


def measure_keys(binary, directory, runs, tag, width, height, term):
    """Each interaction in a session on the series of directory, at the given size."""
    samples = {name: [] for name, _, _, _ in INTERACTIONS}
    for _ in range(runs):
        session = PtySession([binary], directory, width, height, term)
        try:
            first_frame(session)
            close_start_boxes(session)
            for name, _, keys, expect in INTERACTIONS:
                out, took = session.press(keys, expect)
                samples[name].append((len(out), took))
        finally:
            session.close()
    figures = {}
    for name, values in samples.items():
        figures[f"{name}_bytes_{tag}"] = median(v[0] for v in values)
        figures[f"{name}_ms_{tag}"] = median(v[1] for v in values)
    return figures


class Yardstick:
    """data_bench on-request: yardsticks R, S and P on the series' file, one run a request,
    in a process whose memory was read into before."""

    def __init__(self, data_bench, path):
        self.proc = subprocess.Popen([data_bench, "on-request", path], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise BrokenRun("the yardsticks did not start")

    def run(self, request):
        self.proc.stdin.write(request + "\n")
        self.proc.stdin.flush()
        return float(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def in_turns(run, ours, theirs):
    """Runs ours and theirs, the first of them taking turns run by run."""
    for step in (ours, theirs) if run % 2 == 0 else (theirs, ours):
        step()


def plain_load(data_bench, path):
    out = subprocess.run([data_bench, "yardstick-load", path], check=True, capture_output=True,
                         text=True).stdout
    figures = dict(line.split() for line in out.splitlines())
    return float(figures["plain_load_ms"]), float(figures["plain_order_ok"]) == 1


def measure_loads(binary, data_bench, directory, runs, n):
    """The load at start-up, from Enter on the About box (less its pressed look) to the last
    byte of the load box, in fresh processes in turns with yardstick L in fresh processes;
    then Alt-L in each session to the load box's last byte, in turns with yardstick R."""
    path = os.path.join(directory, "vektaris.dat")
    yardstick = Yardstick(data_bench, path)
    starts, plain_starts, reloads, plain_reloads = [], [], [], []
    plain_ok = True
    try:
        for run in range(runs):
            def ours():
                session = PtySession([binary], directory)
                try:
                    first_frame(session)
                    _, took = session.press_button(b"\r", LOADED_TEXT)
                    starts.append(took)
                    session.press(b"\r", quiet=BUTTON_PRESS + QUIET * 2)
                    in_turns(run, lambda: reloads.append(
                                 session.press(ESC + b"l", LOADED_TEXT)[1]),
                             lambda: plain_reloads.append(yardstick.run("reload")))
                finally:
                    session.close()

            def theirs():
                nonlocal plain_ok
                took, ok = plain_load(data_bench, path)
                plain_starts.append(took)
                plain_ok = plain_ok and ok

            in_turns(run, ours, theirs)
    finally:
        yardstick.close()
    return {f"start_load_ms_{n}": median(starts), f"plain_load_ms_{n}": median(plain_starts),
            f"alt_l_ms_{n}": median(reloads), f"plain_reload_ms_{n}": median(plain_reloads),
            f"plain_order_ok_{n}": plain_ok}


def measure_commands(binary, directory, runs, n):
    """Add Episode (number 1000) from Enter on OK, Change Working Episode from its key, and
    choosing an episode from Enter in the chooser, each to its last byte, less the pressed
    look of a button."""
    session = PtySession([binary], directory)
    adds, changes, chooses = [], [], []
    try:
        first_frame(session)
        close_start_boxes(session)
        for _ in range(runs):
            session.press(ESC + b"p", EPISODE_DIALOG_TEXT)
            session.press(ADD_EPISODE_1000, b"5")
            adds.append(session.press_button(b"\r")[1])
            changes.append(session.press(ESC + b"c", EPISODE_DIALOG_TEXT)[1])
            session.press(ESC, quiet=QUIET * 2)
            session.press(ESC + b"i", CHOOSER_TEXT)
            chooses.append(session.press_button(b"\r")[1])
    finally:
        session.close()
    return {f"add_ms_{n}": median(adds), f"change_ms_{n}": median(changes),
            f"choose_ms_{n}": median(chooses)}


def measure_print(binary, data_bench, directory, runs, n):
    """Print Catalog to /dev/null, plain text and CSV, from Enter on OK (less its pressed
    look) to the last byte of the box that reports it, in turns with yardstick P; and the
    peak resident memory the print adds."""
    yardstick = Yardstick(data_bench, os.path.join(directory, "vektaris.dat"))
    session = PtySession([binary], directory)
    figures = {}
    try:
        first_frame(session)
        close_start_boxes(session)
        for tag, choose_format in (("text", b""), ("csv", b"\t" + DOWN)):
            ours, theirs, growth = [], [], []
            for run in range(runs):
                def program():
                    session.press(ESC + b"r", b"rint Catalog...")
                    session.press(b"p", PRINT_DIALOG_TEXT)
                    session.press(b"/dev/null", b"null")
                    if choose_format:
                        session.press(choose_format, quiet=QUIET * 2)
                    before, _ = session.memory_kb()
                    session.reset_peak()
                    ours.append(session.press_button(b"\r", PRINTED_TEXT)[1])
                    growth.append(session.memory_kb()[1] - before)
                    session.press(b"\r", quiet=BUTTON_PRESS + QUIET * 2)

                in_turns(run, program, lambda: theirs.append(yardstick.run(tag)))
            figures[f"print_{tag}_ms_{n}"] = median(ours)
            figures[f"plain_print_{tag}_ms_{n}"] = median(theirs)
            figures[f"print_{tag}_growth_kb_{n}"] = max(growth)
    finally:
        session.close()
        yardstick.close()
    return figures


def measure_chooser(binary, data_bench, directory, runs, n):
    """Alt-I to the chooser's last byte, and Esc closing it, in turns with yardstick S; the
    program's memory at rest before the first."""
    yardstick = Yardstick(data_bench, os.path.join(directory, "vektaris.dat"))
    session = PtySession([binary], directory)
    ours, theirs = [], []
    try:
        first_frame(session)
        close_start_boxes(session)
        rss, hwm = session.memory_kb()
        for run in range(runs):
            def program():
                ours.append(session.press(ESC + b"i", CHOOSER_TEXT)[1])
                session.press(ESC)

            in_turns(run, program, lambda: theirs.append(yardstick.run("titles")))
    finally:
        session.close()
        yardstick.close()
    return {f"chooser_ms_{n}": median(ours), f"chooser_sort_ms_{n}": median(theirs),
            f"rss_kb_{n}": rss, f"hwm_kb_{n}": hwm}


def measure_empty(binary, runs):
    """The program at rest at the menu bar with an empty series."""
    rss, hwm = [], []
    with tempfile.TemporaryDirectory(prefix="vektaris-bench-") as directory:
        open(os.path.join(directory, "vektaris.dat"), "wb").close()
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
    return {"rss_kb_0": median(rss), "hwm_kb_0": median(hwm)}


def measure_print_by_title(binary, directory, runs, n):
    """Print Catalog in title order, plain text to /dev/null: the peak resident memory it
    adds, and the time from Enter on OK (less its pressed look) to the box that reports it."""
    session = PtySession([binary], directory)
    took, growth = [], []
    try:
        first_frame(session)
        close_start_boxes(session)
        for _ in range(runs):
            session.press(ESC + b"r", b"rint Catalog...")
            session.press(b"p", PRINT_DIALOG_TEXT)
            session.press(b"/dev/null", b"null")
            session.press(b"\t\t" + DOWN, quiet=QUIET * 2)
            before, _ = session.memory_kb()
            session.reset_peak()
            took.append(session.press_button(b"\r", PRINTED_TEXT)[1])
            growth.append(session.memory_kb()[1] - before)
            session.press(b"\r", quiet=BUTTON_PRESS + QUIET * 2)
    finally:
        session.close()
    return {f"print_title_ms_{n}": median(took), f"print_title_growth_kb_{n}": max(growth)}
