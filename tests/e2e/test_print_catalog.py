"""Print Catalog in a real terminal: file names, the question before a file is replaced, and
the printer through a stand-in print command on a PATH of the stand-ins alone, where the
machine's own lp and lpr are never found."""

import os
import shutil
import signal
import stat
import tempfile
import unittest

import records as r
from terminal import ProgramTest

CFG = "vektaris.cfg"
THREE = r.series(r.episode(3, b"Three", price=4), r.episode(5, b"Five", price=6),
                 r.episode(7, b"=HYPERLINK(\"x\")", price=1))
# Far more than a pipe holds, so that a print command that stops reading is seen stopping.
LARGE = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"word " * 100)
                   for n in range(1, 200)))
# The stand-ins' own PATH, for the tools they run.
SYSTEM_PATH = "/usr/bin:/bin"


class PrintTest(ProgramTest):
    def setUp(self):
        # The stand-in commands live apart from the program's directory.
        self.bin = tempfile.mkdtemp(prefix="vektaris-e2e-bin-")
        self.addCleanup(shutil.rmtree, self.bin, ignore_errors=True)

    def command(self, name, script):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(f"#!/bin/sh\nPATH={SYSTEM_PATH}\n{script}\n")
        os.chmod(path, stat.S_IRWXU)

    def recorder(self, name):
        """A command that keeps its arguments and its input beside itself."""
        self.command(name, f'printf "%s\\n" "$@" > {self.bin}/{name}.args; '
                           f'cat > {self.bin}/{name}.input; echo "request id is x-1"')

    def received(self, name, what="input"):
        with open(os.path.join(self.bin, f"{name}.{what}"), "rb") as f:
            return f.read()

    def start(self, files=None):
        t = super().start(files or {"vektaris.dat": THREE, CFG: b"1 0"},
                          env={"PATH": self.bin})
        t.dismiss_start()
        return t

    def open_dialog(self, t):
        t.keys("M-r", "p")
        return t.wait_for(" Print Catalog ")


class FileNames(PrintTest):
    def test_without_a_print_command_the_dialog_offers_the_file_alone(self):
        t = self.start()
        screen = self.open_dialog(t)
        self.assertNotIn("Destination", screen)
        self.assertNotIn("Printer", screen)
        t.keys("Escape")
        t.wait_gone(" Print Catalog ")
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_the_default_name_follows_the_format_and_blanks_around_a_name_go(self):
        t = self.start()
        self.open_dialog(t)
        t.keys("Tab", "Down")
        t.wait_for("vektaris.csv")
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\nvektaris.csv")
        rows = t.file("vektaris.csv").decode().split("\r\n")
        self.assertEqual(rows[3].split(",")[1], "\"'=HYPERLINK(\"\"x\"\")\"")
        self.open_dialog(t)
        t.type("  cat.txt  ")
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\ncat.txt")
        self.assertIn("Episode 5: Five", t.file("cat.txt").decode())
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.names(), ["cat.txt", CFG, "vektaris.csv", "vektaris.dat"])

    def test_an_existing_file_is_replaced_only_after_yes(self):
        t = self.start({"vektaris.dat": THREE, CFG: b"1 0", "vektaris.txt": b"old"})
        for answer in ("Enter", "Escape", "y"):
            with self.subTest(answer=answer):
                self.open_dialog(t)
                t.keys("Enter")
                t.wait_box("Confirm", "vektaris.txt exists.\nReplace it?")
                t.keys(answer)
                t.wait_gone("Replace it?")
        t.close_box("Message", "Catalog printed to\nvektaris.txt")
        self.assertIn("Episode 3: Three", t.file("vektaris.txt").decode())
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_a_long_name_is_shown_whole_in_the_question(self):
        name = "catalogue-of-the-original-series-" + "x" * 30 + ".txt"
        t = self.start({"vektaris.dat": THREE, CFG: b"1 0", name: b"old"})
        self.open_dialog(t)
        t.type(name)
        t.keys("Enter")
        t.wait_for(name)
        t.wait_for("Replace it?")
        t.keys("Enter")
        t.wait_gone("Replace it?")
        self.assertEqual(t.file(name), b"old")
        self.assertEqual(t.quit(r.saved(1)), 0)


class Printer(PrintTest):
    def print_on_printer(self, t):
        screen = self.open_dialog(t)
        self.assertIn("Destination:", screen)
        t.keys("Tab", "Tab", "Tab", "Down", "Enter")

    def test_the_printer_gets_the_plain_text_pages_that_a_file_gets(self):
        self.recorder("lp")
        self.recorder("lpr")
        t = self.start()
        self.print_on_printer(t)
        t.close_box("Message", "Catalog sent to the printer\nthrough lp")
        # The job's title is its one argument, so the queue does not call it "stdin".
        self.assertEqual(self.received("lp", "args"),
                         b"-t\nVektaris catalogue: The Original Series\n")
        self.assertFalse(os.path.exists(os.path.join(self.bin, "lpr.input")))
        self.open_dialog(t)
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\nvektaris.txt")
        self.assertEqual(self.received("lp"), t.file("vektaris.txt"))
        # The command's own output never reaches the screen.
        self.assertNotIn("request id", t.screen())
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_lpr_serves_when_there_is_no_lp(self):
        self.recorder("lpr")
        t = self.start()
        self.print_on_printer(t)
        t.close_box("Message", "Catalog sent to the printer\nthrough lpr")
        self.assertIn(b"Episode 3: Three", self.received("lpr"))
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_a_failing_print_command_is_reported_and_the_program_goes_on(self):
        cases = (
            ("exec 0<&-; echo 'lp: Error - The printer or class does not exist.' >&2; exit 2",
             ["lp ended with exit status 2", "lp: Error - The printer or class does not exist."]),
            # It stops reading a catalogue larger than a pipe: no SIGPIPE ends the program.
            ("exec 0<&-; exit 0", ["lp stopped reading the catalog"]),
        )
        for script, lines in cases:
            with self.subTest(script=script):
                self.command("lp", script)
                t = self.start({"vektaris.dat": LARGE, CFG: b"1 0"})
                self.print_on_printer(t)
                for line in ["Can't print catalog on the printer:"] + lines:
                    t.wait_for(line)
                t.keys("Enter")
                t.wait_gone("Can't print catalog")
                self.assertEqual(t.quit(r.saved(1)), 0)

    def test_a_stop_signal_ends_a_print_command_that_hangs_and_the_series_is_saved(self):
        self.command("lp", f"cat > /dev/null; touch {self.bin}/started; exec sleep 60")
        t = self.start({"vektaris.dat": THREE})
        t.keys("M-d")
        self.print_on_printer(t)
        started = os.path.join(self.bin, "started")
        t.wait_until(lambda: os.path.exists(started), "the print command's start")
        t.signal(signal.SIGTERM)
        self.assertEqual(t.exit_status(), 128 + signal.SIGTERM)
        self.assertEqual(t.file("vektaris.dat"), THREE[r.SIZE:])


if __name__ == "__main__":
    unittest.main()
