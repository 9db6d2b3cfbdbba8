"""Series files that cannot be read or saved never keep the user in a series, and a save
refused for a file read only in part says why."""

import os
import re
import signal
import unittest

import records as r
from terminal import ProgramTest

CFG = "vektaris.cfg"
CHOOSER = "What series do you want to use?"
CHANGE_QUESTION = "The series is not saved.\nChange series anyway?"
NOT_READ_WHOLE = "The series file could not be read whole!"
NOT_SAVED_NOT_READ_WHOLE = "Can't Save Series! Its file was not read whole."
# Address space the program may take beyond what it has at start-up, under a memory limit.
HEADROOM = 24 << 20


class SeriesSafety(ProgramTest):
    def start_on_a_directory(self):
        t = self.start()
        os.mkdir(t.path("vektaris.dat"))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        return t

    @staticmethod
    def change_series_failing(t):
        t.keys("M-s", "c")
        t.close_box("Error", "Can't Save Series!")

    @staticmethod
    def choose_second_series(t):
        t.wait_for(CHOOSER)
        t.keys("Down", "Enter")
        t.close_box("Error", r.load_failure(2))

    def test_a_directory_as_the_series_file_does_not_keep_the_user_in_it(self):
        t = self.start_on_a_directory()
        # A save says why it fails.
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!\nIts file is a directory.")
        # Nothing changed, nothing to lose: the chooser comes at once.
        self.change_series_failing(t)
        self.choose_second_series(t)
        self.assertEqual(t.quit(r.saved(2)), 0)
        self.assertEqual(t.file(CFG), b"2 0")
        # The next start is in the series chosen.
        again = self.start(beside=t)
        again.wait_for("Database Library")
        again.keys("Enter")
        again.close_box("Message", r.loaded(2))
        self.assertEqual(again.quit(r.saved(2)), 0)

    def test_changes_that_cannot_be_saved_are_given_up_only_after_yes(self):
        t = self.start_on_a_directory()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.type("4")
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("1")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")
        # Enter and Esc both answer No: the series stays.
        for no in ("Enter", "Escape"):
            self.change_series_failing(t)
            t.wait_box("Confirm", CHANGE_QUESTION)
            t.keys(no)
            t.wait_gone("Change series anyway?")
            self.assertNotIn(CHOOSER, t.screen())
        self.change_series_failing(t)
        t.wait_box("Confirm", CHANGE_QUESTION)
        t.keys("y")
        # Another series chosen, the changes go beside the file before it is loaded.
        t.wait_for(CHOOSER)
        t.keys("Down", "Enter")
        t.close_box("Message", "The episodes are kept in\nvektaris.dat.unsaved")
        t.close_box("Error", r.load_failure(2))
        self.assertEqual(t.quit(r.saved(2)), 0)
        self.assertTrue(os.path.isdir(t.path("vektaris.dat")))
        self.assertEqual([e.number for e in r.parse(t.file("vektaris.dat.unsaved"))], [4])

    def start_read_in_part(self):
        """A file with twice as many records as the memory limit lets in: read in part, the
        records read shown by the statistics. Answers the terminal, the file's bytes and how
        many records were read."""
        # What the program takes at start-up, before any series is read.
        probe = self.start()
        probe.wait_for("Database Library")
        with open(f"/proc/{probe.pid()}/status") as f:
            start_up = next(int(l.split()[1]) << 10 for l in f if l.startswith("VmSize:"))
        probe.keys("Enter")
        probe.close_box("Error", r.load_failure(1))
        count = 2 * HEADROOM // r.SIZE
        data = r.series(*(r.episode(n, b"Episode %d" % n) for n in range(1, count + 1)))
        t = self.start({"vektaris.dat": data}, memory=start_up + HEADROOM)
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", NOT_READ_WHOLE, timeout=60)
        # The records read are there to work with: some, not all.
        t.keys("M-t")
        screen = t.wait_for("Library Statistics")
        shown = [int(n) for n in re.findall(r"\b(\d+)\b", screen) if int(n) > 1000]
        self.assertEqual(len(shown), 1, screen)
        self.assertLess(shown[0], count)
        t.keys("Enter")
        t.wait_gone("Library Statistics")
        return t, data, shown[0]

    def test_a_file_read_only_in_part_under_a_memory_limit_is_never_saved_over(self):
        t, data, _ = self.start_read_in_part()
        t.keys("M-v")
        t.close_box("Error", NOT_SAVED_NOT_READ_WHOLE)
        self.change_series_failing(t)
        self.choose_second_series(t)
        self.assertEqual(t.quit(r.saved(2)), 0)
        self.assertEqual(t.file("vektaris.dat"), data)

    def test_a_stop_puts_a_change_to_a_file_read_in_part_aside_with_no_memory_to_spare(self):
        t, data, read = self.start_read_in_part()
        t.keys("M-d")
        t.signal(signal.SIGHUP)
        self.assertEqual(t.exit_status(), 128 + signal.SIGHUP)
        self.assertEqual(t.file("vektaris.dat"), data)
        kept = r.parse(t.file("vektaris.dat.unsaved"))
        self.assertEqual(len(kept), read - 1)
        self.assertEqual(kept[0].number, 2)


if __name__ == "__main__":
    unittest.main()
