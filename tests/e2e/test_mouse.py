"""The mouse on every kind of control, sent as the terminal's SGR mouse reports."""

import unittest

import records as r
from records import CFG, THREE
from terminal import ProgramTest


class MouseTest(ProgramTest):
    def start(self, files=None):
        t = super().start(files)
        t.dismiss_start()
        return t

    def click_on(self, t, text, dx=0, double=False):
        """Clicks the first cell of text (or dx cells to its right) where it shows."""
        where = t.find(text)
        self.assertIsNotNone(where, f"{text!r} is not on the screen:\n{t.screen()}")
        x, y = where
        if double:
            t.double_click(x + dx, y)
        else:
            t.click(x + dx, y)

    def click_ok(self, t, row_text=" OK "):
        self.click_on(t, row_text, 1)


class MenusAndStatusLine(MouseTest):
    def test_menus_items_buttons_and_the_status_line(self):
        t = self.start({"vektaris.dat": THREE})
        self.click_on(t, "Episode")
        t.wait_for("Delete Working Episode")
        self.click_on(t, "Delete Working Episode")
        t.wait_gone("Delete Working Episode")
        self.click_on(t, "≡")
        t.wait_for("About")
        self.click_on(t, "About", 1)
        t.wait_for("Database Library")
        self.click_ok(t)
        t.wait_gone("Database Library")
        # A click outside an open menu closes it.
        self.click_on(t, "Reports")
        t.wait_for("Statistics Report...")
        t.click(70, 20)
        t.wait_gone("Statistics Report...")
        self.click_on(t, "Alt-X Exit")
        t.wait_box("Message", r.saved(1))
        self.click_ok(t)
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE[r.SIZE:])
        self.assertEqual(t.file(CFG), b"1 5")

    def test_the_close_icon_ends_a_dialog(self):
        t = self.start({"vektaris.dat": THREE})
        for keys, shown in ((["M-t"], "Library Statistics"), (["M-c"], "Add / Edit An Episode"),
                            (["M-i"], "Please Choose An Episode")):
            with self.subTest(dialog=shown):
                t.keys(*keys)
                t.wait_for(shown)
                self.click_on(t, "[■]", 1)
                t.wait_gone(shown)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)


class EpisodeDialog(MouseTest):
    def test_every_control_kind_of_the_episode_dialog(self):
        t = self.start()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        # The dialog's interior starts at screen column 4, row 2 (desktop 3, 0).
        t.click(8, 3)  # episode number
        t.type("12")
        t.click(30, 3)  # title
        t.type("Mouse")
        self.click_on(t, "Director:")  # a label focuses its line
        t.type("Dir")
        self.click_on(t, "Lt. Tamori")
        self.click_on(t, "Laserdisc")
        self.click_on(t, "CLV")
        t.click(30, 12)  # price
        t.type("7")
        t.click(44, 14)  # counter, after its "0"
        t.type("55")
        t.click(40, 18)  # abstract
        t.type("Clicked")
        t.wait_for("Clicked")
        self.click_ok(t)
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        e = r.parse(t.file("vektaris.dat"))[0]
        self.assertEqual((e.number, r.text(e.title), r.text(e.director)), (12, b"Mouse", b"Dir"))
        self.assertEqual((e.stars, e.price, e.media, e.counter, e.speed), (8, 7, 4, 55, 16))
        self.assertEqual(e.abstract[:e.abstract_size], b"Clicked")

    def test_the_memo_scroll_bar_moves_its_text(self):
        t = self.start()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.click(40, 18)
        t.type("START" + "x" * 60)
        t.wait_gone("START")
        left_arrow = t.find("◄▒")
        self.assertIsNotNone(left_arrow, t.screen())
        for _ in range(25):
            t.click(*left_arrow)
        t.wait_for("START")
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)


class Choosers(MouseTest):
    def test_radio_buttons_and_the_ok_button_change_the_series(self):
        t = self.start()
        self.click_on(t, "Series")
        t.wait_for("Change Series...")
        self.click_on(t, "Change Series...")
        t.wait_box("Message", r.saved(1))
        self.click_ok(t)
        t.wait_for("What series do you want to use?")
        self.click_on(t, "The Outer Reach")
        t.wait_for("(•) The Outer Reach")
        self.click_ok(t)
        t.wait_box("Error", r.load_failure(3))
        self.click_ok(t)
        t.wait_gone(" Error ")
        self.assertEqual(t.quit(r.saved(3)), 0)
        self.assertEqual(t.file(CFG), b"3 0")

    def test_the_cancel_button_keeps_the_series(self):
        t = self.start()
        t.keys("M-s", "c", "Enter")
        t.wait_for("What series do you want to use?")
        self.click_on(t, "Wayfarer")
        self.click_on(t, " Cancel ", 1)
        t.wait_gone("What series do you want to use?")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 0")

    def test_the_list_box_its_scroll_bar_and_a_double_click(self):
        titles = r.series(*(r.episode(n, b"Title %02d" % n) for n in range(1, 21)))
        t = self.start({"vektaris.dat": titles})
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        self.assertNotIn("Title 15", t.screen())
        # A double click announces the choice but leaves the chooser open.
        self.click_on(t, "Title 05", double=True)
        self.click_on(t, "Title 03")
        self.assertIn("Please Choose An Episode", t.screen())
        down = t.find("▼")
        for _ in range(12):
            t.click(*down)
        t.wait_for("Title 15")
        self.click_ok(t)
        t.wait_gone("Please Choose An Episode")
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        left = [e.number for e in r.parse(t.file("vektaris.dat"))]
        self.assertEqual(left, [n for n in range(1, 21) if n != 15])
        self.assertEqual(t.file(CFG), b"1 16")


class PrintDialog(MouseTest):
    def test_a_double_click_selects_the_name_and_radio_buttons_pick_the_format(self):
        t = self.start({"vektaris.dat": THREE})
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        self.click_on(t, "vektaris.txt", 3, double=True)
        t.type("mouse.csv")
        self.click_on(t, "CSV")
        self.click_on(t, "Title ")
        self.click_ok(t)
        t.wait_box("Message", "Catalog printed to\nmouse.csv")
        self.click_ok(t)
        t.wait_gone(" Message ")
        rows = t.file("mouse.csv").decode().split("\r\n")
        titles = [row.split(",")[1] for row in rows[1:] if row]
        self.assertEqual(titles, ["Five", "Seven", "Three"])
        self.assertFalse(t.has_file("vektaris.txt"))
        self.assertEqual(t.quit(r.saved(1)), 0)


if __name__ == "__main__":
    unittest.main()
