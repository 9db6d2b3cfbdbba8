"""Another user races the program in a directory that all may write: he exchanges, without
pause, a file of his with a link of his to the victim's file, or a directory of his with a
link to the victim's directory, while the victim prints, imports, saves on the screen and
stops the program with a signal there hundreds of times. The victim's file never changes. A
slow machine only catches less."""

import codecs
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import unittest

from terminal import AS_NOBODY, BINARY, NOBODY, TERM, TIMEOUT
from test_file_protections import NOBODY_BINARY, STRANGER, nobody_may_run_the_program, runnable_by

from records import THREE, TWO

AS_STRANGER = ("setpriv", f"--reuid={STRANGER}", f"--regid={STRANGER}", "--clear-groups")
# Built with the unit tests, beside the program.
EXCHANGER = runnable_by(os.path.join(os.path.dirname(BINARY or "."), "name_exchanger"),
                        AS_STRANGER)
RUNS = 300
# A run on the screen takes a few boxes, so fewer of them take as long.
SCREEN_RUNS = 200
PRECIOUS = b"my thesis, which no one else may change"

# Esc is told from the start of an Alt key only by the time after it; a second Escape and
# then a byte that is no key make it Esc at once.
ESC = b"\x1b\x1b\x1c"
ALT_D, ALT_S, ALT_V, ALT_X = b"\x1bd", b"\x1bs", b"\x1bv", b"\x1bx"
ABOUT_BOX = ("Database Library",)
LOAD_BOXES = ("loaded!", "Can't Load Series!")
SAVE_BOXES = ("saved!", "Can't Save Series!")
# Boxes that a run may show, and the keys that answer them: a file changed under the program
# is saved over, and what cannot be saved is given up.
QUESTIONS = {"Save over it?": "Yes", "Go back to": b"n", "kept in": ESC, "saved!": ESC,
              "Can't Save Series!": ESC}


def exchanger_may_run():
    return (nobody_may_run_the_program() and os.access(EXCHANGER, os.X_OK)
            and subprocess.run([*AS_STRANGER, "test", "-x", EXCHANGER]).returncode == 0)


def owned(path, uid, mode):
    os.lchown(path, uid, uid)
    if not os.path.islink(path):
        os.chmod(path, mode)


class Screen:
    """The cells of the terminal as the program's output leaves them: what a box shows is
    read from them, since the program moves over cells that stay as they are."""

    SEQUENCE = re.compile(r"\x1b\[([0-9;?]*)([@-~])|\x1b[^\[]|[^\x1b]")

    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.unread = ""

    def feed(self, output):
        text = self.unread + self.decoder.decode(output)
        at = 0
        for match in self.SEQUENCE.finditer(text):
            at = match.end()
            if match.group(2):
                self.control(match.group(1), match.group(2))
            elif match.group(0) == "\r":
                self.column = 0
            elif match.group(0) == "\n":
                self.row = min(self.row + 1, self.rows - 1)
            elif not match.group(0).startswith("\x1b"):
                self.put(match.group(0))
        # A sequence cut at the end of the output goes on in the next.
        self.unread = text[at:]

    def control(self, parameters, final):
        numbers = [int(n) if n.isdigit() else 0 for n in parameters.split(";")]
        first = numbers[0] or 1
        if final in "Hf":
            self.row = min(first, self.rows) - 1
            self.column = min(numbers[1] if len(numbers) > 1 and numbers[1] else 1,
                              self.columns) - 1
        elif final == "X":
            for column in range(self.column, min(self.column + first, self.columns)):
                self.cells[self.row][column] = " "
        elif final == "C":
            self.column = min(self.column + first, self.columns - 1)
        elif final == "J" and numbers[0] == 2:
            self.cells = [[" "] * self.columns for _ in range(self.rows)]

    def put(self, character):
        if self.column < self.columns:
            self.cells[self.row][self.column] = character
            self.column += 1

    def text(self):
        return "\n".join("".join(row) for row in self.cells)

    def find(self, text):
        """The row and column, counted from 1, where text starts on the screen."""
        for row, cells in enumerate(self.cells):
            column = "".join(cells).find(text)
            if column >= 0:
                return row + 1, column + 1
        raise AssertionError(f"{text!r} is not on the screen:\n{self.text()}")

    def shows(self, texts):
        shown = self.text()
        return any(text in shown for text in texts)


class ScreenRun:
    """The full-screen program as the victim, on a pseudo-terminal of its own."""

    def __init__(self, directory):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM=TERM, LC_ALL="C.UTF-8")
        self.proc = subprocess.Popen(
            [*AS_NOBODY, NOBODY_BINARY], stdin=slave, stdout=slave, stderr=slave,
            cwd=directory, env=env, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.screen = Screen()
        self.output = b""

    def read(self):
        """The next output; empty once the program has ended."""
        ready, _, _ = select.select([self.master], [], [], TIMEOUT)
        if not ready:
            raise AssertionError("the program stopped at:\n" + self.screen.text())
        try:
            output = os.read(self.master, 65536)
        except OSError:
            return b""
        self.screen.feed(output)
        self.output += output
        return output

    def wait(self, condition):
        """False when the program ended first."""
        while not condition():
            if not self.read():
                return False
        return True

    def answer(self, steps, questions=None):
        """For each step in turn, (texts, keys, then): once one of the texts is shown, presses
        keys, and once they are gone, then (keys or a call). Each text of questions shown
        between is answered with its keys, and so on until the program ends. The last
        screen and output, and the exit status."""
        steps = list(steps)
        questions = questions or {}
        while True:
            step = steps[0] if steps else ((), None, None)
            asked = [text for text in questions if self.screen.shows((text,))]
            if self.screen.shows(step[0]):
                shown, keys, then = steps.pop(0)
            elif asked:
                shown, keys, then = (asked[0],), questions[asked[0]], None
            elif self.read():
                continue
            else:
                break
            self.press(keys)
            if not self.wait(lambda: not self.screen.shows(shown)):
                break
            self.press(then)
        return self.screen.text(), self.output, self.proc.wait(TIMEOUT)

    def press(self, keys):
        """Keys are bytes typed, a text on the screen clicked, or a call."""
        if callable(keys):
            keys()
            return
        if isinstance(keys, str):
            # A button pressed from the keyboard shows its pressed face for a while first.
            row, column = self.screen.find(keys)
            keys = f"\x1b[<0;{column};{row}M\x1b[<0;{column};{row}m".encode()
        if keys:
            try:
                os.write(self.master, keys)
            except OSError:
                pass

    def stop(self):
        os.kill(self.proc.pid, signal.SIGTERM)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)


@unittest.skipUnless(exchanger_may_run(), "needs root, and the name exchanger of the unit "
                                          "tests' build where nobody and a stranger may run it")
class RacedNames(unittest.TestCase):
    def setUp(self):
        top = tempfile.mkdtemp(prefix="vektaris-e2e-race-")
        self.addCleanup(shutil.rmtree, top, True)
        os.chmod(top, 0o755)
        # The victim's own files, where no one else may even look, each with a second name so
        # that a save that reached one would write it in place.
        self.store = os.path.join(top, "store")
        os.mkdir(self.store)
        owned(self.store, NOBODY, 0o700)
        for name in ("thesis", "out.txt"):
            path = os.path.join(self.store, name)
            self.write(path, PRECIOUS, NOBODY, 0o644)
            os.link(path, path + ".copy")
        self.shared = os.path.join(top, "shared")
        os.mkdir(self.shared)
        owned(self.shared, 0, 0o1777)
        self.write(self.here("vektaris.dat"), THREE, NOBODY, 0o644)
        self.write(self.here("new.csv"), b"Episode No,Title\n8,Eight\n", NOBODY, 0o644)

    def here(self, name):
        return os.path.join(self.shared, name)

    def write(self, path, data, owner, mode):
        with open(path, "wb") as f:
            f.write(data)
        owned(path, owner, mode)

    def strangers_pair(self, name, victims):
        """name: a file of the stranger's that the victim may write; lure: his link to
        victims."""
        self.write(self.here(name), THREE, STRANGER, 0o666)
        os.symlink(victims, self.here("lure"))
        owned(self.here("lure"), STRANGER, 0)

    def exchange(self, name):
        """The stranger exchanges name and lure, from now until the test ends."""
        exchanger = subprocess.Popen([*AS_STRANGER, EXCHANGER, self.shared, name, "lure"],
                                     stdout=subprocess.PIPE)
        self.addCleanup(exchanger.stdout.close)
        self.addCleanup(exchanger.wait)
        self.addCleanup(exchanger.kill)
        self.assertEqual(exchanger.stdout.readline(), b"ready\n")

    def race(self, name, args):
        """The stranger exchanges name and lure while the victim runs the program RUNS
        times; every run ends with its status 0 or 1."""
        self.exchange(name)
        words = " ".join(args)
        loop = (f"i=0; while [ $i -lt {RUNS} ]; do {NOBODY_BINARY} {words} >/dev/null 2>&1; "
                "s=$?; [ $s -le 1 ] || echo $s; i=$((i + 1)); done")
        victim = subprocess.run([*AS_NOBODY, "sh", "-c", loop], cwd=self.shared,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertEqual(victim.returncode, 0, victim.stderr)
        self.assertEqual(victim.stdout, b"", "statuses other than 0 and 1")

    def assert_victims_files_unchanged(self):
        self.assertEqual(sorted(os.listdir(self.store)),
                         ["out.txt", "out.txt.copy", "thesis", "thesis.copy"])
        for name in os.listdir(self.store):
            with open(os.path.join(self.store, name), "rb") as f:
                self.assertEqual(f.read(), PRECIOUS, name)

    def test_print_never_writes_through_an_exchanged_link(self):
        self.strangers_pair("out.txt", os.path.join(self.store, "thesis"))
        self.race("out.txt", ["--print", "out.txt"])
        self.assert_victims_files_unchanged()

    def test_import_never_saves_through_an_exchanged_series_file(self):
        os.unlink(self.here("vektaris.dat"))
        self.strangers_pair("vektaris.dat", os.path.join(self.store, "thesis"))
        self.race("vektaris.dat", ["--import", "new.csv"])
        self.assert_victims_files_unchanged()

    def test_print_never_writes_through_an_exchanged_directory(self):
        sub = self.here("sub")
        os.mkdir(sub)
        owned(sub, STRANGER, 0o777)
        self.write(os.path.join(sub, "out.txt"), THREE, STRANGER, 0o666)
        os.symlink(self.store, self.here("lure"))
        owned(self.here("lure"), STRANGER, 0)
        self.race("sub", ["--print", "sub/out.txt"])
        self.assert_victims_files_unchanged()

    def screen_runs(self, steps, questions=None):
        """SCREEN_RUNS runs of the full-screen program, each answered as ScreenRun.answer
        answers."""
        for _ in range(SCREEN_RUNS):
            run = ScreenRun(self.shared)
            try:
                yield run.answer(steps(run), questions)
            finally:
                run.close()

    def test_a_save_on_the_screen_never_writes_through_an_exchanged_link(self):
        self.strangers_pair("vektaris.dat", os.path.join(self.store, "thesis"))
        self.exchange("vektaris.dat")
        steps = [(ABOUT_BOX, ESC, None), (LOAD_BOXES, ESC, ALT_V), (SAVE_BOXES, ESC, ALT_X)]
        for screen, _, status in self.screen_runs(lambda run: steps, QUESTIONS):
            self.assertEqual(status, 0, screen)
        self.assert_victims_files_unchanged()

    def test_a_stop_signals_side_file_never_goes_through_an_exchanged_link(self):
        # The series file may not be written, so the changes go to the side file.
        os.chmod(self.here("vektaris.dat"), 0o444)
        self.strangers_pair("vektaris.dat.unsaved", os.path.join(self.store, "thesis"))
        self.exchange("vektaris.dat.unsaved")
        # The menu opened after the deletion shows that the list has changed.
        for screen, output, status in self.screen_runs(lambda run: [
                (ABOUT_BOX, ESC, None), (LOAD_BOXES, ESC, ALT_D + ALT_S),
                (("Change Series",), run.stop, None)]):
            self.assertEqual(status, 128 + signal.SIGTERM, screen)
            self.assertIn(b"vektaris: the episodes are kept in vektaris.dat.unsaved.", output)
        self.assert_victims_files_unchanged()
        kept = [name for name in os.listdir(self.shared)
                if name.startswith("vektaris.dat.unsaved.")]
        self.assertEqual(len(kept), SCREEN_RUNS)
        for name in kept:
            with open(self.here(name), "rb") as f:
                self.assertEqual(f.read(), TWO, name)
