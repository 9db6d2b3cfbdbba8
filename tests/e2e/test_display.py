"""What the program draws on different terminals: locales, colour depths, terminals it
cannot use."""

import subprocess
import unittest

import records as r
from terminal import ProgramTest, Style, Terminal

CFG = "vektaris.cfg"


def has_terminfo(name):
    return subprocess.run(["infocmp", name], capture_output=True).returncode == 0


class DisplayTest(ProgramTest):
    def add_and_save(self, t):
        """Adds episode 4 titled "Four" and quits; the file must hold it."""
        t.keys("M-p")
        t.wait_for("Episode Abstract:")
        t.type("4")
        t.keys("Tab")
        t.type("Four")
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("9")
        t.keys("Enter")
        t.wait_gone("Episode Abstract:")
        t.keys("M-x")
        t.wait_box("Message", r.saved(1))
        # Not t.quit: a terminal without an alternate screen keeps showing the box.
        t.keys("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertTrue(t.terminal_restored())
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title), e.price) for e in saved], [(4, b"Four", 9)])


class Locales(DisplayTest):
    def test_without_utf_8_every_glyph_falls_back_to_ascii_and_all_still_works(self):
        t = self.start(env={"LANG": "C", "LC_ALL": "C"})
        screen = t.wait_for("Database Library")
        self.assertTrue(screen.isascii(), screen)
        lines = t.lines()
        self.assertTrue(lines[0].startswith("  =  Series  Episode  Reports"), lines[0])
        self.assertEqual(lines[1], "#" * 80)
        self.assertIn("+-[#]", lines[2])
        self.assertIn("| ", lines[3])
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        t.keys("M-p")
        screen = t.wait_for("Episode Abstract:")
        self.assertTrue(screen.isascii(), screen)
        self.assertIn("[ ] Capt. Dorran", screen)
        t.keys("Escape")
        t.wait_gone("Episode Abstract:")
        self.add_and_save(t)

    def test_in_utf_8_the_code_page_glyphs_show(self):
        t = self.start()
        t.wait_for("Database Library")
        lines = t.lines()
        self.assertTrue(lines[0].startswith("  ≡  Series"), lines[0])
        self.assertIn("╔═[■]", lines[2])
        self.assertIn("▀▀▀▀▀▀▀▀", t.screen())
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        self.assertEqual(t.quit(r.saved(1)), 0)


class Colours(DisplayTest):
    def about_box_cells(self, term):
        t = self.start(term=term)
        t.wait_for("Database Library")
        return t, t.cells()

    def test_sixteen_colours_show_bright_colours_as_such(self):
        t, cells = self.about_box_cells("xterm-256color")
        self.assertEqual(cells[1][0], ("░", Style(fg=34, bg=47)))
        self.assertEqual(cells[2][17], ("╔", Style(fg=97, bg=47)))
        # The shadow: dark gray on black.
        self.assertEqual(cells[3][65], ("░", Style(fg=90, bg=40)))
        self.assertEqual(cells[19][40], ("O", Style(fg=97, bg=42)))

    def test_eight_colours_of_the_xterm_family_show_bright_colours_as_sgr_90_to_97(self):
        t, cells = self.about_box_cells("xterm")
        self.assertEqual(cells[1][0], ("░", Style(fg=34, bg=47)))
        self.assertEqual(cells[2][17], ("╔", Style(fg=97, bg=47)))
        self.assertEqual(cells[3][65], ("░", Style(fg=90, bg=40)))
        self.assertEqual(cells[19][40], ("O", Style(fg=97, bg=42)))
        self.assertFalse([s for row in cells for _, s in row if s.bold])
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        self.add_and_save(t)

    def test_other_eight_colour_terminals_get_bold_with_the_base_colour(self):
        t, cells = self.about_box_cells("ansi")
        # As the classic writes them: white on light grey bold light grey; dark grey on black
        # (the shadow) bold black.
        self.assertEqual(cells[2][17], ("╔", Style(fg=37, bg=47, bold=True)))
        self.assertEqual(cells[3][65], ("░", Style(fg=30, bg=40, bold=True)))
        self.assertEqual(cells[19][40], ("O", Style(fg=37, bg=42, bold=True)))
        styles = [style for row in cells for _, style in row]
        self.assertFalse([s for s in styles if (s.fg or 0) > 37 or (s.bg or 0) > 47])

    # Not ansi: there a bright colour is bold with its base colour, which may be the
    # background's (the test above).
    def test_every_foreground_stands_apart_from_its_background(self):
        for term in ("xterm", "xterm-256color", "screen", "tmux-256color", "linux", "vt100"):
            with self.subTest(term=term):
                if not has_terminfo(term):
                    self.skipTest(f"no {term} terminfo entry")
                with Terminal(term=term) as t:
                    t.wait_for("Database Library")
                    screens = [t.cells()]
                    t.keys("Enter")
                    t.close_box("Error", r.load_failure(1))
                    t.keys("M-p")
                    t.wait_for("Episode Abstract:")
                    number, title = t.find("Episode No:"), t.find("Episode Title:")
                    focused = t.cells()[number[1]][number[0]][1]
                    t.type("12")
                    t.keys("Tab")
                    t.wait_until(lambda: " 12 " in t.screen() and
                                 t.cells()[title[1]][title[0]][1] == focused,
                                 "the number typed and the title's label lit")
                    screens.append(t.cells())
                    t.keys("Escape")
                    t.wait_gone("Episode Abstract:")
                    t.keys("M-s")
                    t.wait_for("Load Current Series")
                    screens.append(t.cells())
                    t.keys("Escape")
                    t.wait_gone("Load Current Series")
                    for cells in screens:
                        hidden = [(x, y, c, s) for y, row in enumerate(cells)
                                  for x, (c, s) in enumerate(row)
                                  if c.strip() and shown_colours(s)[0] == shown_colours(s)[1]]
                        self.assertEqual(hidden, [])

    @unittest.skipUnless(has_terminfo("vt100"), "no vt100 terminfo entry")
    def test_a_monochrome_terminal_gets_the_monochrome_palette_and_stays_usable(self):
        t, cells = self.about_box_cells("vt100")
        styles = [style for row in cells for _, style in row]
        self.assertFalse([s for s in styles if s.fg is not None or s.bg is not None])
        # The desktop, the dialogs and the active frame reversed; no shadow.
        self.assertEqual(cells[1][0], ("░", Style(reverse=True)))
        self.assertEqual(cells[2][17], ("╔", Style(reverse=True)))
        self.assertEqual(cells[3][65], ("░", Style(reverse=True)))
        self.assertEqual(cells[22][20], ("░", Style(reverse=True)))
        # The menu bar and the status line in normal video, the button in brackets.
        self.assertEqual(cells[0][5], ("S", Style(bold=True)))
        self.assertEqual(cells[0][6], ("e", Style()))
        self.assertEqual(cells[24][7], ("E", Style()))
        self.assertIn("»[  OK  ]«", t.screen())
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        t.keys("M-s")
        t.wait_for("Load Current Series")
        # No shadow beside or under the menu box either.
        x, y = t.find("Exit ")
        cells = t.cells()
        self.assertEqual(cells[y + 2][x + 4], ("░", Style(reverse=True)))
        self.assertEqual(cells[y][x + 22], ("░", Style(reverse=True)))
        t.keys("Escape")
        t.wait_gone("Load Current Series")
        t.keys("M-p")
        t.wait_for("Episode Abstract:")
        t.type("12")
        # Input lines in normal video.
        x, y = t.find("12")
        self.assertEqual(t.cells()[y][x], ("1", Style()))
        t.keys("Escape")
        t.wait_gone("Episode Abstract:")
        self.add_and_save(t)


# The (foreground, background) a cell shows, as colour numbers; bold does not count, since
# many terminals show it as a heavier font only. None: the terminal's default.
def shown_colours(style):
    def number(code, base, bright):
        if code is None:
            return None
        if code >= 1000:
            return code - 1000
        return code - bright + 8 if code >= bright else code - base

    fg = number(style.fg, 30, 90)
    bg = number(style.bg, 40, 100)
    # The defaults are a light foreground on a dark background.
    fg = 7 if fg is None else fg
    bg = 0 if bg is None else bg
    return (bg, fg) if style.reverse else (fg, bg)


class UnusableTerminals(ProgramTest):
    def test_a_terminal_that_cannot_place_the_cursor_or_is_unknown_is_refused(self):
        for term in ("dumb", "no-such-terminal-type"):
            with self.subTest(term=term):
                t = self.start(term=term, stderr=True)
                self.assertEqual(t.exit_status(), 1)
                message = t.stderr_text().strip().splitlines()
                self.assertEqual(len(message), 1, message)
                self.assertIn(term, message[0])
                self.assertEqual(t.names(), [])
                self.assertTrue(t.terminal_restored())


if __name__ == "__main__":
    unittest.main()
