"""The application shell in a real terminal: menus, status line, quitting, no terminal."""

import os
import subprocess
import tempfile
import unittest

from terminal import BINARY, ProgramTest


class Shell(ProgramTest):
    def setUp(self):
        self.t = self.start()

    def test_menu_bar_and_status_line_frame_the_desktop(self):
        self.t.dismiss_start()
        lines = self.t.lines()
        self.assertTrue(lines[0].startswith("  ≡  Series  Episode  Reports"), lines[0])
        self.assertTrue(lines[24].startswith(" Alt-X Exit"), lines[24])
        self.assertEqual(lines[1], "░" * 80)

    def test_each_menu_opens_with_its_items(self):
        self.t.dismiss_start()
        menus = [
            ("M-Space", ["About"]),
            ("M-s", ["Change Series...", "Load Current Series", "Save Current Series", "Exit",
                     "Alt-X"]),
            ("M-e", ["Add Episode...", "Change Working Episode...", "Delete Working Episode",
                     "Set new Working Episode..."]),
            ("M-r", ["Statistics Report...", "Print Catalog..."]),
        ]
        for key, items in menus:
            with self.subTest(key=key):
                self.t.keys(key)
                for item in items:
                    self.t.wait_for(item)
                self.t.keys("Escape")
                self.t.wait_gone(items[0])

    def test_f10_lights_the_menu_bar_and_down_opens_the_first_menu(self):
        self.t.dismiss_start()
        self.t.keys("F10", "Down")
        self.t.wait_for("About")
        self.t.keys("Escape")

    def test_alt_x_saves_and_ends_with_status_zero(self):
        self.t.dismiss_start()
        self.t.keys("M-x")
        screen = self.t.wait_for("Original Series has been")
        self.assertIn("saved!", screen)
        self.t.keys("Enter")
        self.assertEqual(self.t.exit_status(), 0)

    def test_exit_item_ends_the_program(self):
        self.t.dismiss_start()
        self.t.keys("M-s")
        self.t.wait_for("Exit")
        self.t.keys("x")
        self.t.wait_for("has been")
        self.t.keys("Enter")
        self.assertEqual(self.t.exit_status(), 0)


class NoTerminal(unittest.TestCase):
    def test_without_a_terminal_it_says_so_and_touches_no_file(self):
        with tempfile.TemporaryDirectory() as d:
            result = subprocess.run(["setsid", BINARY], cwd=d, stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=10)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, "")
            self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
            self.assertTrue(result.stderr.startswith("vektaris: "), result.stderr)
            self.assertIn("terminal", result.stderr)
            self.assertEqual(os.listdir(d), [])


if __name__ == "__main__":
    unittest.main()
