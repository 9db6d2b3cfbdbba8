"""Two copies of the program in one directory, each in a terminal of its own: the second is
told of the first, and neither saves over the other's work without being asked."""

import os
import signal
import unittest

import records as r
from terminal import UNSAVED_QUESTION, ProgramTest

FIVE = r.series(r.episode(5, b"Five"))
OTHER_COPY = "Another copy of the program has this series open!"
CHANGED_QUESTION = "The series file was changed by another program.\nSave over it?"


def numbers(data):
    return [e.number for e in r.parse(data)]


class TwoCopies(ProgramTest):
    def start_both(self):
        """A and B on series 1 in one directory; B is told of A. B's terminal closes first,
        as cleanups run last first: the directory goes with A's."""
        a = self.start({"vektaris.dat": FIVE})
        a.dismiss_start()
        b = self.start(beside=a)
        b.dismiss_start()
        b.close_box("Message", OTHER_COPY)
        return a, b

    @staticmethod
    def add(t, number):
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.type(str(number))
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("1")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")

    def test_the_second_copy_saves_over_the_first_only_when_told_to(self):
        # B's answer to the question, and what the file then holds.
        for answer, kept in (("Enter", [1, 5]), ("y", [2, 5])):
            with self.subTest(answer=answer):
                a, b = self.start_both()
                self.add(a, 1)
                self.assertEqual(a.quit(r.saved(1)), 0)
                self.add(b, 2)
                b.keys("M-x")
                b.wait_box("Confirm", CHANGED_QUESTION)
                b.keys(answer)
                names = ["vektaris.cfg", "vektaris.dat"]
                if answer == "y":
                    b.close_box("Message", r.saved(1))
                else:
                    b.close_box("Error", "Can't Save Series!")
                    b.give_up_unsaved()
                    names.append("vektaris.dat.unsaved")
                self.assertEqual(b.exit_status(), 0)
                self.assertEqual(numbers(a.file("vektaris.dat")), kept)
                self.assertEqual(sorted(os.listdir(a.dir)), names)

    def test_a_second_copy_told_to_stop_puts_its_changes_beside_the_file(self):
        a, b = self.start_both()
        self.add(a, 1)
        self.assertEqual(a.quit(r.saved(1)), 0)
        self.add(b, 2)
        b.signal(signal.SIGTERM)
        self.assertEqual(b.exit_status(), 128 + signal.SIGTERM)
        self.assertEqual(numbers(a.file("vektaris.dat")), [1, 5])
        self.assertEqual(numbers(a.file("vektaris.dat.unsaved")), [2, 5])

    def test_a_backup_copied_back_by_another_program_is_saved_over_only_after_yes(self):
        t = self.start({"vektaris.dat": FIVE})
        t.dismiss_start()
        self.add(t, 2)
        backup = r.series(r.episode(7, b"Seven"))
        with open(t.path("backup.dat"), "wb") as f:
            f.write(backup)
        os.replace(t.path("backup.dat"), t.path("vektaris.dat"))
        t.keys("M-v")
        t.wait_box("Confirm", CHANGED_QUESTION)
        t.keys("Escape")
        t.close_box("Error", "Can't Save Series!")
        self.assertEqual(t.file("vektaris.dat"), backup)
        # Asked again at exit; Yes saves the list over it.
        t.keys("M-x")
        t.wait_box("Confirm", CHANGED_QUESTION)
        t.keys("y")
        t.close_box("Message", r.saved(1))
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(numbers(t.file("vektaris.dat")), [2, 5])

    def test_a_copy_that_was_killed_holds_the_series_no_more(self):
        a = self.start({"vektaris.dat": FIVE})
        a.dismiss_start()
        os.kill(a.pid(), signal.SIGKILL)
        a.exit_status()
        b = self.start(beside=a)
        b.dismiss_start()
        # A box about another copy would have taken Alt-A from the menu.
        b.keys("M-a")
        b.wait_for("Database Library")
        b.keys("Enter")
        self.assertEqual(b.quit(r.saved(1)), 0)


if __name__ == "__main__":
    unittest.main()
