"""Signals from outside: the ones that end a program by default, a file size limit that a
save runs into, and a stop and continue of the job."""

import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

import records as r
from terminal import BINARY, LOST_QUESTION, UNSAVED_QUESTION, ProgramTest, process_state

from records import CFG, THREE, TWO


class EndingSignals(ProgramTest):
    def test_each_signal_that_ends_a_program_saves_restores_and_exits_with_its_number(self):
        for name in ("SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGXCPU", "SIGPROF"):
            number = getattr(signal, name)
            with self.subTest(signal=name):
                t = self.start_with_three_and_delete()
                t.keys("M-p")
                t.wait_for("Add / Edit An Episode")
                t.signal(number)
                self.assert_stopped_with_save(t, number)


class FileSizeLimit(ProgramTest):
    def test_a_save_past_the_limit_fails_as_a_save_and_the_program_goes_on(self):
        # The two records left take 1354 bytes.
        t = self.start_with_three_and_delete(file_size_limit=1000)
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!")
        self.assertTrue(t.running())
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.names(), ["vektaris.dat"])
        # The side file would not fit under the limit either.
        self.assertEqual(t.quit_unsaved(kept=None), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.file(CFG), b"1 5")
        self.assertTrue(t.terminal_restored())


    def test_a_write_in_place_past_the_limit_puts_the_old_records_back(self):
        # A second name makes the save write the file in place; the limit stops it part way.
        t = self.start({"vektaris.dat": THREE}, file_size_limit=1000,
                       prepare=lambda d: os.link(os.path.join(d, "vektaris.dat"),
                                                 os.path.join(d, "shelf.dat")))
        t.dismiss_start()
        t.keys("M-d")
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!\nIts file is as it was.")
        self.assertEqual(t.file("shelf.dat"), THREE)
        self.assertEqual(t.quit_unsaved(kept=None), 0)
        self.assertEqual(t.file("shelf.dat"), THREE)
        self.assertEqual(t.names(), ["shelf.dat", CFG, "vektaris.dat"])


def run_limited(args, cwd, limit, stdout=subprocess.PIPE):
    """The program without a terminal, allowed to write files of at most limit bytes."""
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return subprocess.run([BINARY, *args], cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, start_new_session=True, timeout=20,
                          preexec_fn=limited)


class FileSizeLimitOnTheCommandLine(unittest.TestCase):
    def test_a_write_past_the_limit_is_a_failed_write_that_leaves_nothing_behind(self):
        catalogue = "vektaris: cannot write the catalogue"
        cases = [
            ("--print to a file", ["--print", "out.txt"], 200, False,
             f"{catalogue} to 'out.txt': File too large"),
            ("--print to standard output", ["--print"], 200, True,
             f"{catalogue}: File too large"),
            # The three records take 2031 bytes, four would take 2708.
            ("--import", ["--import", "new.csv"], 2100, False,
             "vektaris: cannot save vektaris.dat: File too large; nothing was imported"),
        ]
        for what, args, limit, to_standard_output, message in cases:
            with self.subTest(what):
                directory = tempfile.mkdtemp(prefix="vektaris-e2e-")
                self.addCleanup(shutil.rmtree, directory)
                csv = b"Episode No,Title\n8,Eight\n"
                for name, data in (("vektaris.dat", THREE), ("new.csv", csv)):
                    with open(os.path.join(directory, name), "wb") as f:
                        f.write(data)
                with tempfile.TemporaryFile() as output:
                    result = run_limited(args, directory, limit,
                                         output if to_standard_output else subprocess.PIPE)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), message + "\n")
                self.assertEqual(sorted(os.listdir(directory)), ["new.csv", "vektaris.dat"])
                with open(os.path.join(directory, "vektaris.dat"), "rb") as f:
                    self.assertEqual(f.read(), THREE)


class StopAtTheLastQuestion(ProgramTest):
    def test_a_stop_signal_while_the_changes_are_given_up_says_they_were_lost(self):
        # Under the limit neither the series file nor the side file can be written.
        for name in ("SIGTERM", "SIGHUP"):
            number = getattr(signal, name)
            with self.subTest(signal=name):
                t = self.start_with_three_and_delete(file_size_limit=1000, stderr=True)
                t.keys("M-x")
                t.close_box("Error", "Can't Save Series!")
                t.wait_box("Confirm", UNSAVED_QUESTION)
                t.keys("n")
                t.wait_box("Confirm", LOST_QUESTION)
                t.signal(number)
                self.assertEqual(t.exit_status(), 128 + number)
                self.assertEqual(t.stderr_text(),
                                 "vektaris: the changes to The Original Series were lost\n")
                self.assertEqual(t.file("vektaris.dat"), THREE)
                self.assertEqual(t.names(), [CFG, "vektaris.dat"])
                self.assertTrue(t.terminal_restored())


class StopAndContinue(ProgramTest):
    def test_a_stopped_program_gives_the_terminal_back_and_redraws_all_on_continue(self):
        t = self.start_with_three_and_delete(job_control=True)
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        pid = t.pid()
        t.signal(signal.SIGTSTP)
        t.wait_until(lambda: process_state(pid) == "T", "a stop")
        self.assertEqual(t.terminal_modes(), {"alternate screen": False, "mouse": False})
        tty = t.tty()
        with open(t.modes_file) as f:
            shell_modes = f.read().split("\n")[0]
        stopped_modes = subprocess.run(["stty", "-F", tty, "-g"], capture_output=True,
                                       text=True, check=True).stdout.strip()
        self.assertEqual(stopped_modes, shell_modes)
        # The shell's screen: none of the program's.
        self.assertIsNone(t.find("Add / Edit An Episode"))
        # Something else writes over the terminal meanwhile.
        with open(tty, "w") as terminal:
            terminal.write("\x1b[?1049h\x1b[2J" + "scribble " * 200)
        t.wait_for("scribble")
        t.signal(signal.SIGCONT)
        t.wait_for("Add / Edit An Episode")
        t.wait_gone("scribble")
        self.assertEqual(t.terminal_modes(), {"alternate screen": True, "mouse": True})
        lines = t.lines()
        self.assertTrue(lines[0].startswith("  ≡  Series  Episode"), lines[0])
        self.assertTrue(lines[24].startswith(" Alt-X Exit"), lines[24])
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertTrue(t.terminal_restored())


if __name__ == "__main__":
    unittest.main()
