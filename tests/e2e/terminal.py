"""A real terminal for end-to-end tests: the program runs in tmux in a fresh directory."""

import atexit
import fcntl
import os
import platform
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import records

BINARY = os.environ.get("VEKTARIS_BINARY", "")
# The same program built with the address and leak sanitizers, when the runner was given one.
SANITIZED_BINARY = os.environ.get("VEKTARIS_SANITIZED_BINARY", "")
WIDTH, HEIGHT = 80, 25
TERM = "xterm-256color"
# An empty directory: the program's PATH, so that it finds no print command of the machine's.
NO_COMMANDS = tempfile.mkdtemp(prefix="vektaris-e2e-no-commands-")
os.chmod(NO_COMMANDS, 0o755)
atexit.register(shutil.rmtree, NO_COMMANDS, True)
BOX_WIDTH = 30
# How long a wait may take before it fails: generous, as a passing wait ends at once, and a
# busy machine (a build beside the tests, a slow disk's fsync) must not fail a test.
TIMEOUT = 10.0


def process_state(pid):
    """A process's state letter (R running, S asleep, D in disk I/O, T stopped, Z ended and
    not yet waited for), or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):  # gone before the open, or before the read
        return None


def voluntary_switches(pid):
    """How many times a process has gone to sleep so far, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            return int(re.search(r"^voluntary_ctxt_switches:\s+(\d+)$", f.read(), re.M)[1])
    except (FileNotFoundError, ProcessLookupError):
        return None


# The waits with a timeout, by machine: a process in one has a timer running (a button's
# pressed face, an Escape waiting for the rest of its sequence) and is done only past it.
# Each maps a system call number to the argument that holds the timeout, and whether that
# argument is a pointer (none given: no timeout) or an int (negative: none).
# riscv64 has the generic table of aarch64.
TIMED_WAITS_BY_MACHINE = {
    "x86_64": {7: (2, "int"), 23: (4, "pointer"), 270: (4, "pointer"), 271: (2, "pointer")},
    "aarch64": {72: (4, "pointer"), 73: (2, "pointer")},
    "riscv64": {72: (4, "pointer"), 73: (2, "pointer")},
}
if platform.machine() not in TIMED_WAITS_BY_MACHINE:
    raise RuntimeError(f"the end-to-end helper knows the waits with a timeout of "
                       f"{', '.join(TIMED_WAITS_BY_MACHINE)}, not of {platform.machine()}")
TIMED_WAITS = TIMED_WAITS_BY_MACHINE[platform.machine()]


def in_timed_wait(pid):
    """Whether a process waits in the kernel with a timeout, which ends its wait by itself.
    False when it is gone."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            words = f.read().split()
    except (FileNotFoundError, ProcessLookupError):
        return False
    if not words or not words[0].lstrip("-").isdigit() or int(words[0]) not in TIMED_WAITS:
        return False
    argument, kind = TIMED_WAITS[int(words[0])]
    value = int(words[1 + argument], 16)
    if kind == "pointer":
        return value != 0
    return value & 0x80000000 == 0


# Asked at exit when the series could not be saved; Yes (the default) goes back to it.
UNSAVED_QUESTION = "The series is not saved.\nGo back to it?"
# Where No to it puts the episodes, and what is asked when they cannot go there either.
SIDE_FILE = "vektaris.dat.unsaved"
KEPT_TEXT = "The episodes are kept in\n"
LOST_QUESTION = "The changes will be lost.\nGo back to them?"
# The lock a running copy holds on its current series, e.g. ".vektaris.dat.lock".
SERIES_LOCK = re.compile(r"^\..+\.lock$")


def program_environment(term, extra=None):
    """All the program sees of an environment: none of the caller's (a LINES, a locale, a
    PATH with lp on it), but the terminal's type, a UTF-8 locale for the glyph tests and a
    PATH without commands; extra may add to it or override it."""
    return {"PATH": NO_COMMANDS, "TERM": term, "LANG": "C.UTF-8", **(extra or {})}


def box_rows(text, width=BOX_WIDTH):
    """The rows a message box shows for text: each line wrapped at blanks to 30 columns."""
    rows = []
    for line in text.split("\n"):
        row = ""
        for word in line.split(" "):
            if row and len(row) + 1 + len(word) > width:
                rows.append(row)
                row = word
            else:
                row = f"{row} {word}" if row else word
        rows.append(row)
    return rows


class Style:
    """How a cell looks: fg and bg are SGR colour numbers (30-37 and 90-97 for the
    foreground, 40-47 and 100-107 for the background) or None for the default."""

    def __init__(self, fg=None, bg=None, bold=False, reverse=False, underline=False):
        self.fg, self.bg, self.bold, self.reverse = fg, bg, bold, reverse
        self.underline = underline

    def __eq__(self, other):
        return vars(self) == vars(other)

    def __repr__(self):
        return f"Style({', '.join(f'{k}={v!r}' for k, v in vars(self).items())})"

    def apply(self, codes):
        style = Style(**vars(self))
        codes = iter(codes or [0])
        for code in codes:
            if code == 0:
                style = Style()
            elif code == 1:
                style.bold = True
            elif code == 22:
                style.bold = False
            elif code == 4:
                style.underline = True
            elif code == 24:
                style.underline = False
            elif code == 7:
                style.reverse = True
            elif code == 27:
                style.reverse = False
            elif 30 <= code <= 37 or 90 <= code <= 97:
                style.fg = code
            elif code == 39:
                style.fg = None
            elif 40 <= code <= 47 or 100 <= code <= 107:
                style.bg = code
            elif code == 49:
                style.bg = None
            elif code in (38, 48):
                # 256 colours: 38;5;n
                next(codes, None)
                value = 1000 + next(codes, 0)
                if code == 38:
                    style.fg = value
                else:
                    style.bg = value
        return style


def parse_styled(text):
    # An attribute set on one row stays in force on the rows after it.
    rows, style = [], Style()
    for line in text.split("\n"):
        row, i = [], 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                end = i + 2
                while end < len(line) and not line[end].isalpha():
                    end += 1
                if end < len(line) and line[end] == "m":
                    codes = [int(c) for c in line[i + 2:end].split(";") if c.isdigit()]
                    style = style.apply(codes)
                i = end + 1
                continue
            row.append((line[i], style))
            i += 1
        rows.append(row)
    return rows


# Runs the program as the unprivileged user nobody, with no other groups.
NOBODY = 65534
AS_NOBODY = ("setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups")


def private_mounts_work():
    """Whether a private mount namespace can be made here (unshare -rm)."""
    result = subprocess.run(["unshare", "-rm", "true"], capture_output=True)
    return result.returncode == 0


class Terminal:
    """One program run in its own tmux server, in a fresh temporary directory.

    disk: the directory is a tmpfs of that many bytes in a private mount namespace, seeded
    with the files; when the program ends its contents are copied back, so file() shows them.
    read_only: the directory is mounted read-only in a private mount namespace.
    stderr: the program's standard error goes to a file (stderr_text()), not the screen.
    beside: another Terminal, in whose directory this one runs (a second copy of the program);
    the directory goes with that one.
    memory: the program's address space is limited to that many bytes (prlimit --as).
    file_size_limit: the program may write files of at most that many bytes.
    job_control: the program runs as a job of a shell with job control, as from a login
    shell, so that SIGTSTP stops it.
    prepare: called with the directory once the files are in it, before the program starts.
    prefix: words that run the program, e.g. as another user (setpriv) or with limits (prlimit).
    """

    def __init__(self, files=None, width=WIDTH, height=HEIGHT, term=TERM, env=None,
                 binary=None, disk=None, read_only=False, stderr=False, beside=None,
                 memory=None, file_size_limit=None, job_control=False, prepare=None,
                 prefix=()):
        self.owns_dir = beside is None
        self.dir = tempfile.mkdtemp(prefix="vektaris-e2e-") if beside is None else beside.dir
        # What the harness keeps lives outside the program's directory.
        self.control = tempfile.mkdtemp(prefix="vektaris-e2e-control-")
        for name, data in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        if prepare:
            prepare(self.dir)
        self.binary = binary or BINARY
        # The server's socket goes with the harness's directory; tmux leaves it behind.
        self.socket = os.path.join(self.control, "tmux")
        self.status_file = os.path.join(self.control, "exit-status")
        self.stderr_file = os.path.join(self.control, "stderr")
        variables = program_environment(term, env)
        extra = " ".join(f"{k}={shlex.quote(v)}" for k, v in variables.items())
        redirect = f" 2> {shlex.quote(self.stderr_file)}" if stderr else ""
        limits = []
        if memory is not None:
            limits.append(f"--as={int(memory)}")
        if file_size_limit is not None:
            limits.append(f"--fsize={int(file_size_limit)}")
        words = [*prefix, *(["prlimit", *limits] if limits else [])]
        start = " ".join(shlex.quote(word) for word in words)
        program = f"{start} env -i {extra} {shlex.quote(self.binary)}{redirect}".lstrip()
        self.job_control = job_control
        where = shlex.quote(self.dir)
        # The pane stays after the program ends, so that its last screen can be read; keys
        # typed then must not end it (tmux kill-server still does, with SIGHUP).
        linger = "trap '' INT QUIT TSTP; exec sleep 600"
        status = shlex.quote(self.status_file)
        self.modes_file = os.path.join(self.control, "modes")
        modes = shlex.quote(self.modes_file)
        if disk is not None:
            host = shlex.quote(os.path.join(self.control, "host"))
            os.mkdir(os.path.join(self.control, "host"))
            inner = (f"mount --bind {where} {host} && "
                     f"mount -t tmpfs -o size={int(disk)} tmpfs {where} && "
                     f"cp -a {host}/. {where}/ && cd {where} && {program}; s=$?; "
                     f"find {host} -mindepth 1 -delete; cp -a {where}/. {host}/; "
                     f"echo $s > {status}")
            command = f"unshare -rm sh -c {shlex.quote(inner)}; {linger}"
        elif read_only:
            inner = (f"mount --bind {where} {where} && mount -o remount,bind,ro {where} && "
                     f"cd {where} && {program}; echo $? > {status}")
            command = f"unshare -rm sh -c {shlex.quote(inner)}; {linger}"
        elif job_control:
            # A job of its own in the terminal's session: its stop is not discarded as in
            # an orphaned process group.
            command = (f"cd {where} && stty -g > {modes}; set -m; ({program}; s=$?; "
                       f"stty -g >> {modes}; echo $s > {status}); {linger}")
        else:
            # The terminal's modes before and after, to see that the program restored them.
            command = (f"cd {where} && stty -g > {modes}; {program}; s=$?; "
                       f"stty -g >> {modes}; echo $s > {status}; {linger}")
        # Without history a resize shows no stale rows that the program did not draw.
        self.tmux("-f", "/dev/null", "start-server", ";", "set-option", "-g", "history-limit", "0",
                  ";", "new-session", "-d", "-x", str(width), "-y", str(height),
                  "sh", "-c", command)
        self.tmux("set-option", "-g", "status", "off")
        pane = self.tmux("display-message", "-p", "#{pane_pid} #{pane_tty}").split()
        self.pane_pid, self.pane_tty = int(pane[0]), pane[1]

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        try:
            program = self.pid() if self.running() else None
        except subprocess.CalledProcessError:
            program = None  # the test ended the server itself
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        # A program still running saves its files on the hangup: they go only after it.
        deadline = time.time() + 60
        while program and os.path.exists(f"/proc/{program}") and time.time() < deadline:
            time.sleep(0.02)
        for d in (self.dir, self.control) if self.owns_dir else (self.control,):
            os.chmod(d, 0o700)
            shutil.rmtree(d, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # Input
    def keys(self, *keys):
        """tmux key names, e.g. "M-x", "Enter", "Tab", "Escape", "F10"; each goes once the
        program has handled the one before."""
        for key in keys:
            # An Escape is handled once the program has woken from the wait its delay set,
            # so the next key cannot be read as Alt plus that key.
            self.send(key)

    def send(self, *words):
        """tmux send-keys with those words; returns once the program has read what they
        typed and waits again, past any timed wait the keys began, the keys handled, or
        has ended."""
        before = self.reads()
        self.tmux("send-keys", *words)
        what = " ".join(words)

        # An empty queue alone may be one the kernel has not yet filled: a read must follow.
        def read():
            after = self.reads()
            return (any(n > before.get(pid, 0) for pid, n in after.items()) and
                    self.unread_input() == 0)
        # Most keys are handled within a few milliseconds: a finer look than elsewhere.
        self.wait_until(lambda: not self.running() or read(),
                        f"the program's reading of {what!r}", interval=0.002)
        timed = {}
        self.wait_until(lambda: not self.running() or self.idle(timed),
                        f"the program's handling of {what!r}", interval=0.002)

    def idle(self, timed):
        """Whether every process in the pane, the program among them, waits in the kernel
        for something (input, a child, a lock) or has ended, rather than runs or would. A
        wait with a timeout (a button's pressed face, an Escape's delay) counts only once
        the process has woken from the one it was first seen in: timed maps each such
        process to its count of sleeps then."""
        def done(pid):
            if process_state(pid) not in ("S", "Z", None):
                return False
            if not in_timed_wait(pid):
                return True
            sleeps = voluntary_switches(pid)
            return timed.setdefault(pid, sleeps) != sleeps
        return all([done(pid) for pid in self.processes()])

    def reads(self):
        """How many reads each process in the pane has made so far, by process id."""
        counts = {}
        for pid in self.processes():
            try:
                with open(f"/proc/{pid}/io") as f:
                    counts[pid] = int(re.search(r"^syscr: (\d+)$", f.read(), re.M)[1])
            except (FileNotFoundError, ProcessLookupError):
                pass  # it has just ended
        return counts

    def processes(self):
        """The pane's shell and every process it started, directly or not."""
        found = [self.pane_pid]
        for pid in found:
            try:
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    found += [int(child) for child in f.read().split()]
            except (FileNotFoundError, ProcessLookupError):
                pass  # it has just ended
        return found

    def tty(self):
        return self.pane_tty

    def unread_input(self):
        """How many bytes typed into the terminal the program has not read yet."""
        fd = os.open(self.tty(), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]
        finally:
            os.close(fd)

    def type(self, text):
        self.send("-l", text)

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def resize_and_wait(self, width, height, timeout=TIMEOUT):
        """Resizes the terminal and waits until the program has drawn its menu bar and status
        line (or what covers them) at the new size."""
        self.resize(width, height)

        def drawn():
            lines = self.lines()
            return (len(lines) >= height and lines[0][:5] in ("  \u2261  ", "  =  ") and
                    lines[height - 1].startswith(" Al"[:width]))
        self.wait_until(drawn, f"a {width}x{height} layout", timeout)

    def click(self, x, y, button=0):
        """Presses and releases a mouse button at the screen cell x, y (0-based), as an
        SGR mouse report."""
        self.tmux("send-keys", "-l", f"\x1b[<{button};{x + 1};{y + 1}M")
        self.send("-l", f"\x1b[<{button};{x + 1};{y + 1}m")

    def double_click(self, x, y):
        """Two clicks in one write, so that the program reads them together, however slow
        this side is: never two single clicks."""
        click = f"\x1b[<0;{x + 1};{y + 1}M\x1b[<0;{x + 1};{y + 1}m"
        self.send("-l", click * 2)

    def signal(self, number):
        os.kill(self.pid(), number)

    # Output
    def screen(self):
        return self.tmux("capture-pane", "-p")

    def styled_screen(self):
        """The screen with its colour and attribute escape sequences."""
        return self.tmux("capture-pane", "-p", "-e")

    def cells(self):
        """The screen as rows of (character, Style) cells, from its escape sequences."""
        return parse_styled(self.styled_screen())

    def lines(self):
        return self.screen().split("\n")

    def find(self, text):
        """The (x, y) where text first shows on the screen, or None."""
        for y, line in enumerate(self.lines()):
            x = line.find(text)
            if x >= 0:
                return x, y
        return None

    def wait_for(self, text, timeout=TIMEOUT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.screen():
                return self.screen()
            time.sleep(0.05)
        raise AssertionError(f"{text!r} did not appear; the screen shows:\n{self.screen()}")

    def wait_any(self, texts, timeout=TIMEOUT):
        """Waits until one of the texts shows; returns it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.screen()
            for text in texts:
                if text in screen:
                    return text
            time.sleep(0.05)
        raise AssertionError(f"none of {texts!r} appeared; the screen shows:\n{self.screen()}")

    def wait_gone(self, text, timeout=TIMEOUT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text not in self.screen():
                return
            time.sleep(0.05)
        raise AssertionError(f"{text!r} stayed on the screen:\n{self.screen()}")

    def wait_box(self, title, text, timeout=TIMEOUT):
        """Waits for a box with that title showing text as it wraps; returns the screen."""
        rows = [f" {title} "] + box_rows(text)
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.screen()
            if all(row in screen for row in rows):
                return screen
            time.sleep(0.05)
        raise AssertionError(f"no {title!r} box with {rows[1:]!r}; the screen shows:\n"
                             f"{self.screen()}")

    def close_box(self, title, text, timeout=TIMEOUT):
        """Waits for the box, presses Enter on it and waits until it is gone."""
        self.wait_box(title, text, timeout)
        self.keys("Enter")
        rows = [f" {title} "] + box_rows(text)
        self.wait_until(lambda: not all(row in self.screen() for row in rows),
                        f"closing the {title!r} box with {rows[1:]!r}", timeout)

    def wait_until(self, condition, what, timeout=TIMEOUT, interval=0.02):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return
            time.sleep(interval)
        raise AssertionError(f"{what} did not happen; the screen shows:\n{self.screen()}")

    def exit_status(self, timeout=TIMEOUT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError(f"the program did not end; the screen shows:\n{self.screen()}")

    def terminal_restored(self):
        """After the program ended: the terminal's modes are as before it started, and the
        alternate screen and mouse reporting are off."""
        with open(self.modes_file) as f:
            before, after = f.read().split("\n")[:2]
        flags = self.tmux("display-message", "-p", "#{alternate_on} #{mouse_any_flag}").split()
        return before == after and flags == ["0", "0"]

    def running(self):
        return not os.path.exists(self.status_file)

    def pid(self):
        """The program's process id, or None when it has none (any more)."""
        shell = self.tmux("list-panes", "-F", "#{pane_pid}").strip()
        out = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout
        if self.job_control and out.split():
            # The job's shell stands between.
            out = subprocess.run(["pgrep", "-P", out.split()[0]], capture_output=True,
                                 text=True).stdout
        return int(out.split()[0]) if out.split() else None

    def terminal_modes(self):
        """What the terminal does for the program now: the alternate screen and mouse
        reporting, each on or off."""
        flags = self.tmux("display-message", "-p", "#{alternate_on} #{mouse_any_flag}").split()
        return {"alternate screen": flags[0] == "1", "mouse": flags[1] == "1"}

    def stderr_text(self):
        with open(self.stderr_file, errors="replace") as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.dir, name)

    def file(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def has_file(self, name):
        return os.path.exists(self.path(name))

    def names(self):
        """The names in the program's directory, but for series locks (held while a series
        is current, and left by a killed program)."""
        return sorted(n for n in os.listdir(self.dir) if not SERIES_LOCK.match(n))

    def dismiss_start(self):
        """Closes the About box and the load box shown at start-up."""
        self.wait_for("Database Library")
        self.keys("Enter")
        shown = self.wait_any(["has been", "Can't Load Series!"])
        self.keys("Enter")
        self.wait_gone(shown)

    def give_up_unsaved(self, timeout=TIMEOUT, kept=SIDE_FILE):
        """Answers No to going back to a series that could not be saved at exit: the box
        that says the episodes went to the side file kept is closed, or, where kept is None,
        the episodes are given up at the second question."""
        self.wait_box("Confirm", UNSAVED_QUESTION, timeout)
        self.keys("n")
        if kept is None:
            self.wait_box("Confirm", LOST_QUESTION, timeout)
            self.keys("n")
        else:
            self.close_box("Message", KEPT_TEXT + kept, timeout)

    def quit_unsaved(self, timeout=TIMEOUT, changed=True, kept=SIDE_FILE):
        """Alt-X when the series cannot be saved: closes the error box, gives the series up
        (asked only when it holds changes; see give_up_unsaved) and returns the exit
        status."""
        self.keys("M-x")
        self.close_box("Error", "Can't Save Series!", timeout)
        if changed:
            self.give_up_unsaved(timeout, kept)
        return self.exit_status(timeout)

    def quit(self, saved_text, timeout=TIMEOUT):
        """Alt-X, closes the save box that must show saved_text, and returns the exit status."""
        self.keys("M-x")
        self.close_box("Message", saved_text, timeout)
        return self.exit_status(timeout)


class ProgramTest(unittest.TestCase):
    """A test of the real program; each start() is a fresh run, closed when the test ends."""

    def start(self, files=None, **options):
        """The program on a new Terminal (the same options), its directory seeded with files."""
        t = Terminal(files, **options)
        self.addCleanup(t.close)
        return t

    def start_with_three_and_delete(self, **options):
        """THREE loaded, its first episode deleted in memory: a save now writes TWO."""
        t = self.start({"vektaris.dat": records.THREE}, **options)
        t.dismiss_start()
        t.keys("M-d")
        return t

    def assert_stopped_with_save(self, t, number):
        """The program ended by signal number has saved TWO and restored the terminal."""
        self.assertEqual(t.exit_status(), 128 + number)
        self.assertEqual(t.file("vektaris.dat"), records.TWO)
        self.assertEqual(t.file(records.CFG), b"1 5")
        self.assertEqual(t.names(), [records.CFG, "vektaris.dat"])
        self.assertTrue(t.terminal_restored())
