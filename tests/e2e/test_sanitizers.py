"""Flows run against the program built with the address, leak and undefined-behaviour
sanitizers: its standard error must stay empty, so nothing leaks and no memory is misused."""

import os
import random
import signal
import subprocess
import tempfile
import unittest

import records as r
from terminal import SANITIZED_BINARY, ProgramTest
from test_bad_input import type_garbage
from test_faults import DIALOGS, THREE, TWO

CFG = "vektaris.cfg"
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
# The slow unwinder sees through the C library, so that the suppressions can name ncurses:
# the fast one stops in the C library's tsearch, through which its terminfo functions keep
# their caches.
# Both readers of the option are given it.
SANITIZER_ENV = {
    "ASAN_OPTIONS": "fast_unwind_on_malloc=0:detect_leaks=1",
    "LSAN_OPTIONS": f"suppressions={SUPPRESSIONS}:print_suppressions=0:fast_unwind_on_malloc=0",
    "UBSAN_OPTIONS": "print_stacktrace=1",
}


@unittest.skipUnless(SANITIZED_BINARY, "no sanitizer build given (tests/e2e/run BINARY "
                                       "SANITIZED_BINARY)")
class Sanitized(ProgramTest):
    def start(self, files=None, **options):
        return super().start(files, binary=SANITIZED_BINARY, stderr=True, env=SANITIZER_ENV,
                             **options)

    def assert_clean_end(self, t, status=0):
        self.assertEqual(t.exit_status(timeout=20), status, t.stderr_text())
        self.assertEqual(t.stderr_text(), "")

    def test_every_flow(self):
        t = self.start({"vektaris.dat": THREE})
        t.dismiss_start()
        t.keys("M-t")
        t.wait_for("Library Statistics")
        t.keys("Enter")
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.keys("Down", "Enter")
        t.wait_gone("Please Choose An Episode")
        t.keys("M-c")
        t.wait_for("Add / Edit An Episode")
        t.keys("Tab")
        t.type(" edited")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.keys("Tab")
        t.wait_for("Value not within range 1 to 1000")
        t.keys("Enter")
        t.type("9")
        t.keys("Tab")
        t.type("Nine")
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("3")
        t.keys("Tab", "Tab", "Tab", "Tab")
        t.type("An abstract")
        t.keys("Enter")
        t.type("on two lines")
        t.keys("Tab", "Enter")
        t.wait_gone("Add / Edit An Episode")
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        t.keys("M-d")
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\nvektaris.txt")
        t.keys("M-a")
        t.wait_for("Database Library")
        t.keys("Enter")
        t.keys("M-s", "c")
        t.close_box("Message", r.saved(1))
        t.keys("Down", "Enter")
        t.close_box("Error", r.load_failure(2))
        t.keys("M-s", "c")
        t.close_box("Message", r.saved(2))
        t.keys("Enter")
        t.close_box("Message", r.loaded(1))
        t.keys("M-l")
        t.close_box("Message", r.loaded(1))
        t.keys("M-x")
        t.close_box("Message", r.saved(1))
        self.assert_clean_end(t)
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title)) for e in saved],
                         [(3, b"Three"), (5, b"Five"), (7, b" edited")])
        self.assertEqual(t.file(CFG), b"1 3")

    def test_hostile_records_through_every_dialog(self):
        rng = random.Random(525)
        garbage = bytes(rng.getrandbits(8) for _ in range(8 * r.SIZE))
        # Not one NUL in the data bytes: every text runs to the end of its field and beyond.
        solid = r.episode(0x01010101, b"T" * 51, b"D" * 29, b"W" * 29, 0xFFFF, b"A" * 19,
                          0x7F7F7F7F, 0xFFFF, 0x7F7F7F7F, 0xFFFF, b"B" * 525, 0xFFFF)
        t = self.start({"vektaris.dat": garbage + solid * 2 + garbage[:300],
                        CFG: b"1 257"})
        t.dismiss_start()
        for keys, shown, close in (
                (["M-t"], "Library Statistics", ["Enter"]),
                (["M-i"], "Please Choose An Episode", ["End", "Enter"]),
                (["M-b"], "Browse Episodes", ["b", "BSpace", "Tab", "End", "Enter"]),
                (["M-c"], "", ["Escape"]),
                (["M-r", "p"], " Print Catalog ", ["Enter", "Enter"])):
            t.keys(*keys)
            if shown:
                t.wait_for(shown)
            t.keys(*close)
        t.keys("M-x")
        t.close_box("Message", r.saved(1))
        self.assert_clean_end(t)

    def test_resizes_and_tiny_terminals_with_each_dialog_open(self):
        t = self.start({"vektaris.dat": THREE})
        t.dismiss_start()
        t.keys("M-d")
        for dialog, keys, shown, close in DIALOGS:
            with self.subTest(dialog=dialog):
                t.keys(*keys)
                t.wait_for(shown)
                for width, height in ((120, 50), (20, 6), (1, 1), (30, 8)):
                    t.resize(width, height)
                t.resize_and_wait(80, 25)
                t.keys(*close)
                t.wait_until(lambda: t.lines()[1:24] == ["░" * 80] * 23, "a bare desktop")
        t.keys("M-x")
        t.close_box("Message", r.saved(1))
        self.assert_clean_end(t)
        self.assertEqual(t.file("vektaris.dat"), TWO)

    def test_a_burst_of_resizes(self):
        # Each new size makes the driver take the screen anew and redraw it all.
        rng = random.Random(4)
        t = self.start({"vektaris.dat": THREE})
        t.dismiss_start()
        for _ in range(150):
            t.resize(rng.randint(1, 200), rng.randint(1, 60))
        t.resize_and_wait(80, 25)
        t.keys("M-x")
        t.close_box("Message", r.saved(1))
        self.assert_clean_end(t)

    def test_random_keyboard_input(self):
        for seed in range(4):
            with self.subTest(seed=seed):
                t = self.start({"vektaris.dat": THREE})
                t.dismiss_start()
                type_garbage(t, seed)
                self.assert_clean_end(t)

    def test_failed_loads_and_saves(self):
        t = self.start()
        os.mkdir(t.path("vektaris.dat"))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!")
        t.keys("M-x")
        t.close_box("Error", "Can't Save Series!")
        self.assert_clean_end(t)

    def test_a_stop_signal_in_a_dialog(self):
        for name, number in (("SIGHUP", signal.SIGHUP), ("SIGTERM", signal.SIGTERM)):
            with self.subTest(signal=name):
                t = self.start({"vektaris.dat": THREE})
                t.dismiss_start()
                t.keys("M-d", "M-c")
                t.wait_for("Add / Edit An Episode")
                t.signal(number)
                self.assert_clean_end(t, 128 + number)
                self.assertEqual(t.file("vektaris.dat"), TWO)

    def test_print_and_import_without_the_screen(self):
        with tempfile.TemporaryDirectory(prefix="vektaris-e2e-") as d:
            with open(os.path.join(d, "vektaris.dat"), "wb") as f:
                f.write(THREE)
            with open(os.path.join(d, "bad.csv"), "wb") as f:
                f.write(b"Episode No,Price\n1,25.50\n")
            runs = [
                (["--print"], 0), (["--print", "--csv", "--by-title", "out.csv"], 0),
                (["--import", "out.csv", "--series", "2"], 0), (["--import", "bad.csv"], 1),
                (["--print", "--series", "3"], 1), (["--import", "out.csv", "--csv"], 2),
            ]
            for args, status in runs:
                with self.subTest(args=args):
                    result = subprocess.run([SANITIZED_BINARY, *args], cwd=d,
                                            env={**os.environ, **SANITIZER_ENV},
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            text=True, timeout=60)
                    self.assertEqual(result.returncode, status, result.stderr)
                    # Only the program's own message, never a sanitizer's report.
                    self.assertEqual(result.stderr.count("\n"), 0 if status == 0 else 1,
                                     result.stderr)
                    self.assertTrue(result.stderr == "" or result.stderr.startswith("vektaris: "))


if __name__ == "__main__":
    unittest.main()
