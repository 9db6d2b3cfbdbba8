"""Faults around the program: a full disk, unwritable places, kills, stop signals, a terminal
that goes away, resizes and tiny terminals."""

import os
import re
import signal
import time
import unittest

import records as r
from terminal import UNSAVED_QUESTION, ProgramTest, private_mounts_work

from created_files import CreatedFiles
from records import CFG, THREE, TWO
# A save's temporary file: hidden, beside the file it replaces.
TEMPORARY = re.compile(r"^\.vektaris\.dat\.tmp\.[A-Za-z0-9]{6}$")

# Each dialog or box the program shows over its desktop: the keys that open it, a text it
# shows, and the keys that close it.
DIALOGS = [
    ("about", ["M-a"], "Database Library", ["Enter"]),
    ("save box", ["M-v"], "saved!", ["Enter"]),
    ("menu", ["M-s"], "Load Current Series", ["Escape"]),
    ("episode dialog", ["M-p"], "Add / Edit An Episode", ["Escape"]),
    ("range error", ["M-p", "Tab"], "Value not within range 1 to 1000", ["Enter", "Escape"]),
    ("change episode", ["M-c"], "Add / Edit An Episode", ["Escape"]),
    ("episode chooser", ["M-i"], "Please Choose An Episode", ["Escape"]),
    ("browse", ["M-b"], "Browse Episodes", ["Escape"]),
    ("series chooser", ["M-s", "c", "Enter"], "What series do you want to use?", ["Escape"]),
    ("statistics", ["M-t"], "Library Statistics", ["Enter"]),
    ("print dialog", ["M-r", "p"], " Print Catalog ", ["Escape"]),
]


def needs_private_mounts(test):
    return unittest.skipUnless(private_mounts_work(),
                               "no private mount namespace here (unshare -rm fails)")(test)


class FaultTest(ProgramTest):
    def assert_print_fails(self, t):
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.keys("Enter")
        t.close_box("Error", "Can't print catalog to\nvektaris.txt")

    def assert_save_fails(self, t, keys):
        t.keys(*keys)
        screen = t.wait_box("Error", "Can't Save Series!")
        self.assertNotIn("has been saved!", screen)
        t.keys("Enter")
        t.wait_gone(" Error ")


class FullDisk(FaultTest):
    @needs_private_mounts
    def test_a_save_that_does_not_fit_fails_and_leaves_the_old_file(self):
        sixty = r.series(*(r.episode(n, b"Episode %d" % n) for n in range(1, 61)))
        pages = (len(sixty) + 4095) // 4096
        cases = [
            # Room for the configuration but not for a second copy of the series.
            ("nearly full", (pages + 6) * 4096, b"1 2"),
            # Every page taken by the two files: the configuration stays as it was too.
            ("full", (pages + 1) * 4096, b"1 0"),
        ]
        for name, size, configuration in cases:
            with self.subTest(disk=name):
                t = self.start({"vektaris.dat": sixty, CFG: b"1 0"}, disk=size)
                t.dismiss_start()
                t.keys("M-d")
                self.assert_save_fails(t, ["M-v"])
                # No room for the side file either.
                self.assertEqual(t.quit_unsaved(kept=None), 0)
                self.assertEqual(t.file("vektaris.dat"), sixty)
                self.assertEqual(t.file(CFG), configuration)
                self.assertEqual(t.names(), [CFG, "vektaris.dat"])

    @needs_private_mounts
    def test_a_catalog_that_does_not_fit_is_reported_and_not_left_behind(self):
        t = self.start({"vektaris.dat": THREE}, disk=4096)
        t.dismiss_start()
        self.assert_print_fails(t)
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.names(), ["vektaris.dat"])


class UnwritablePlaces(FaultTest):
    @needs_private_mounts
    def test_a_read_only_directory_fails_every_save_and_changes_nothing(self):
        t = self.start_with_three_and_delete(read_only=True)
        self.assert_save_fails(t, ["M-v"])
        # A series whose changes could not be saved stays current unless the user says so.
        t.keys("M-s", "c")
        t.close_box("Error", "Can't Save Series!")
        t.close_box("Confirm", "The series is not saved.\nChange series anyway?")
        self.assertNotIn("What series do you want to use?", t.screen())
        self.assert_print_fails(t)
        self.assertEqual(t.quit_unsaved(kept=None), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.names(), ["vektaris.dat"])

    def test_a_read_only_series_file_is_not_saved_over(self):
        t = self.start_with_three_and_delete()
        os.chmod(t.path("vektaris.dat"), 0o444)
        self.assert_save_fails(t, ["M-v"])
        self.assertEqual(t.quit_unsaved(), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.file("vektaris.dat.unsaved"), TWO)
        self.assertEqual(os.stat(t.path("vektaris.dat")).st_mode & 0o777, 0o444)
        self.assertEqual(t.names(), [CFG, "vektaris.dat", "vektaris.dat.unsaved"])

    def test_a_linked_series_file_stays_a_link_and_its_target_is_saved(self):
        t = self.start({"real.dat": THREE})
        os.symlink("real.dat", t.path("vektaris.dat"))
        t.dismiss_start()
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(os.readlink(t.path("vektaris.dat")), "real.dat")
        self.assertEqual(t.file("real.dat"), TWO)
        self.assertEqual(t.names(), ["real.dat", CFG, "vektaris.dat"])

    def test_a_dangling_link_gets_its_target_and_a_link_loop_fails_to_save(self):
        t = self.start()
        os.symlink("new.dat", t.path("vektaris.dat"))
        t.dismiss_start()
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(os.readlink(t.path("vektaris.dat")), "new.dat")
        self.assertEqual(t.file("new.dat"), b"")
        t = self.start()
        os.symlink("vektaris.dat", t.path("vektaris.dat"))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertEqual(os.readlink(t.path("vektaris.dat")), "vektaris.dat")
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])


class FailedExitSave(FaultTest):
    def test_going_back_keeps_the_records_until_a_later_save_succeeds(self):
        t = self.start({"vektaris.dat": THREE})
        t.dismiss_start()
        t.keys("M-d")
        # The series file now points into a directory that is not there yet.
        os.rename(t.path("vektaris.dat"), t.path("old.dat"))
        os.symlink("later/vektaris.dat", t.path("vektaris.dat"))
        t.keys("M-x")
        t.close_box("Error", "Can't Save Series!")
        t.wait_box("Confirm", UNSAVED_QUESTION)
        t.keys("Enter")
        t.wait_gone("Go back to it?")
        os.mkdir(t.path("later"))
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("later/vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")


class KilledDuringSave(FaultTest):
    RECORDS = 60000

    def test_a_kill_leaves_the_old_or_the_new_image_whole(self):
        old = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"x" * 500)
                         for n in range(1, self.RECORDS + 1)))
        new = old[r.SIZE:]
        points = [
            ("as the temporary file appears", lambda t: self.temporary(t) is not None),
            ("when the temporary file is half written",
             lambda t: self.temporary_size(t) >= len(new) // 2),
            ("when the temporary file is whole", lambda t: self.temporary_size(t) >= len(new)),
            ("after the save was reported", lambda t: "saved!" in t.screen()),
        ]
        for name, ready in points:
            with self.subTest(kill=name):
                t = self.start({"vektaris.dat": old})
                t.wait_for("Database Library")
                t.keys("Enter")
                t.close_box("Message", r.loaded(1), timeout=30)
                t.keys("M-d")
                pid = t.pid()
                t.keys("M-v")
                # A fast disk may finish the save between two looks: then it dies after it.
                t.wait_until(lambda: ready(t) or "saved!" in t.screen(), name, timeout=30)
                os.kill(pid, signal.SIGKILL)
                t.exit_status()
                on_disk = t.file("vektaris.dat")
                self.assertIn(len(on_disk), (len(old), len(new)))
                self.assertTrue(on_disk == old or on_disk == new)
                if name.startswith("after"):
                    self.assertEqual(on_disk, new)
                left = [n for n in t.names() if n != "vektaris.dat"]
                self.assertTrue(all(TEMPORARY.match(n) for n in left), left)

    def test_a_stop_signal_during_a_save_lets_it_finish_and_saves_again(self):
        old = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"x" * 500)
                         for n in range(1, self.RECORDS + 1)))
        t = self.start({"vektaris.dat": old})
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Message", r.loaded(1), timeout=30)
        t.keys("M-d")
        pid = t.pid()
        # The program is stopped the moment its save creates the temporary file, so that the
        # signal arrives while the save is under way however fast the disk is.
        with CreatedFiles(t.dir) as created:
            t.keys("M-v")
            name = None
            while name is None or not TEMPORARY.match(name):
                name = created.next_name(timeout=30)
                self.assertIsNotNone(name, "no save created its temporary file")
            os.kill(pid, signal.SIGSTOP)
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGCONT)
        self.assertEqual(t.exit_status(timeout=30), 128 + signal.SIGTERM)
        self.assertEqual(t.file("vektaris.dat"), old[r.SIZE:])
        self.assertEqual(t.file(CFG), b"1 2")
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])

    @staticmethod
    def temporary(t):
        return next((n for n in t.names() if TEMPORARY.match(n)), None)

    def temporary_size(self, t):
        name = self.temporary(t)
        try:
            return os.path.getsize(t.path(name)) if name else -1
        except FileNotFoundError:
            return -1


class StopSignals(FaultTest):
    def test_a_stop_signal_in_any_dialog_saves_quietly_and_ends(self):
        for i, (dialog, keys, shown, _) in enumerate(DIALOGS):
            for name, number in (("SIGHUP", signal.SIGHUP), ("SIGTERM", signal.SIGTERM)):
                if i % 2 != number % 2 and dialog != "episode dialog":
                    continue
                with self.subTest(dialog=dialog, signal=name):
                    t = self.start_with_three_and_delete()
                    t.keys(*keys)
                    t.wait_for(shown)
                    t.signal(number)
                    self.assert_stopped_with_save(t, number)

    def test_a_stop_signal_in_the_exit_save_box_saves_again_and_ends(self):
        t = self.start_with_three_and_delete()
        t.keys("M-x")
        t.wait_box("Message", r.saved(1))
        t.signal(signal.SIGTERM)
        self.assertEqual(t.exit_status(), 128 + signal.SIGTERM)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")
        self.assertTrue(t.terminal_restored())

    def test_a_terminal_that_goes_away_saves_and_ends_the_program(self):
        t = self.start_with_three_and_delete()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        pid = t.pid()
        t.tmux("kill-server")
        # Its save on the hangup may wait for a slow disk.
        deadline = time.time() + 60
        while time.time() < deadline and os.path.exists(f"/proc/{pid}"):
            time.sleep(0.02)
        self.assertFalse(os.path.exists(f"/proc/{pid}"), "the program outlived its terminal")
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")


class ControlKeys(FaultTest):
    def test_keys_that_signal_in_a_cooked_terminal_are_plain_keys(self):
        t = self.start_with_three_and_delete()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.keys("C-c", "C-z", "C-\\", "C-s", "C-q")
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        t.keys("C-c", "C-z", "C-\\")
        self.assertTrue(t.running())
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)


class Resizes(FaultTest):
    def test_a_resize_while_each_dialog_is_open_keeps_it_working(self):
        t = self.start_with_three_and_delete()
        for dialog, keys, shown, close in DIALOGS:
            with self.subTest(dialog=dialog):
                t.keys(*keys)
                t.wait_for(shown)
                t.resize_and_wait(100, 40)
                t.wait_for(shown)
                t.resize_and_wait(30, 8)
                t.resize_and_wait(80, 25)
                t.keys(*close)
                # Closed, it leaves the bare desktop behind at the new size.
                t.wait_until(lambda: t.lines()[1:24] == ["░" * 80] * 23, "a bare desktop")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")


class TinyTerminals(FaultTest):
    def test_every_flow_works_blind_on_a_terminal_smaller_than_its_dialogs(self):
        for width, height in ((40, 12), (20, 6), (8, 3)):
            with self.subTest(size=f"{width}x{height}"):
                t = self.start({"vektaris.dat": THREE}, width=width, height=height)
                # Keys are read in order, so each lands in the dialog the one before opened.
                t.keys("Enter", "Enter")
                t.keys("M-t", "Enter")
                t.keys("M-i", "Down", "Enter")  # titles Five, Seven, Three: Seven
                t.keys("M-d")
                t.keys("M-p")
                t.type("9")
                t.keys("Tab")
                t.type("Nine")
                t.keys("Tab", "Tab", "Tab", "Tab", "Tab")
                t.type("1")
                t.keys("Enter")
                t.keys("M-c", "Escape")
                t.keys("M-a", "Enter")
                t.keys("M-r", "p", "Escape")
                t.keys("M-s", "c", "Enter", "Down", "Down", "Enter", "Enter")
                t.keys("M-x", "Enter")
                self.assertEqual(t.exit_status(), 0)
                saved = r.parse(t.file("vektaris.dat"))
                self.assertEqual([(e.number, e.price) for e in saved], [(3, 0), (5, 0), (9, 1)])
                self.assertEqual(t.file("vektotr.dat"), b"")
                self.assertEqual(t.file(CFG), b"3 9")
                self.assertTrue(t.terminal_restored())


class StopBeforeTheFirstLoad(ProgramTest):
    def test_a_stop_signal_in_the_start_up_about_box_keeps_the_series_file(self):
        for name, number in (("SIGHUP", signal.SIGHUP), ("SIGTERM", signal.SIGTERM)):
            with self.subTest(signal=name):
                t = self.start({"vektaris.dat": THREE, CFG: b"1 5"})
                t.wait_for("Database Library")
                t.signal(number)
                self.assertEqual(t.exit_status(), 128 + number)
                # Nothing was loaded yet: an empty list must not replace the file.
                self.assertEqual(t.file("vektaris.dat"), THREE)
                self.assertEqual(t.file(CFG), b"1 5")
                self.assertTrue(t.terminal_restored())


class OtherStopSignals(FaultTest):
    def test_an_interrupt_from_outside_saves_like_a_stop_and_restores_the_terminal(self):
        t = self.start_with_three_and_delete()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.signal(signal.SIGINT)
        self.assertEqual(t.exit_status(), 128 + signal.SIGINT)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")
        self.assertTrue(t.terminal_restored())

    def test_a_quit_signal_restores_the_terminal(self):
        t = self.start_with_three_and_delete()
        t.signal(signal.SIGQUIT)
        self.assertEqual(t.exit_status(), 128 + signal.SIGQUIT)
        self.assertTrue(t.terminal_restored())


class MonochromeSelection(ProgramTest):
    def test_a_selected_input_line_text_looks_different_from_an_unselected_one(self):
        t = self.start(term="vt100")
        t.dismiss_start()
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        x, y = t.find("vektaris.txt")
        selected = t.cells()[y][x][1]
        t.keys("End")
        t.wait_until(lambda: t.cells()[y][x][1] != selected, "a change of look")


class TitlesWithoutTheirNul(ProgramTest):
    def test_alike_titles_that_fill_their_field_are_listed_once(self):
        # Compared as NUL-terminated texts, these run on into the other fields and the link.
        solid = r.episode(1, b"T" * 51, b"D" * 29, b"W" * 29, 0xFFFF, b"A" * 19, 0x7F7F7F7F,
                          0xFFFF, 0x7F7F7F7F, 0xFFFF, b"B" * 525, 0xFFFF)
        t = self.start({"vektaris.dat": solid * 3})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        self.assertEqual(sum("TTTTTTTTTT" in line for line in t.lines()), 1, t.screen())
        t.keys("Escape")
        self.assertEqual(t.quit(r.saved(1)), 0)


class ResizeBackToFullSize(FaultTest):
    def test_a_dialog_shows_whole_again_when_the_terminal_grows_back(self):
        t = self.start_with_three_and_delete()
        for dialog, keys, shown, close in DIALOGS:
            with self.subTest(dialog=dialog):
                t.keys(*keys)
                t.wait_for(shown)
                t.resize_and_wait(30, 8)
                t.resize_and_wait(80, 25)
                try:
                    t.wait_for(shown)
                finally:
                    t.keys(*close)
                    t.wait_until(lambda: t.lines()[1:24] == ["░" * 80] * 23, "a bare desktop")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)


if __name__ == "__main__":
    unittest.main()
