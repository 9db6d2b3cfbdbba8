"""Details of the framework in the real binary: the bytes an update costs, the message box's
place, hot letters on a monochrome terminal, the mouse wheel and a click on an open menu's
title."""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import records as r
from terminal import BINARY, TIMEOUT, ProgramTest, program_environment

ALTERNATE_SCREEN_ON = b"\x1b[?1049h"
ALTERNATE_SCREEN_OFF = b"\x1b[?1049l"
CLEAR = b"\x1b[2J"
# What a full attribute reset looks like on these terminals: sgr0 and the default colours.
RESETS = (b"\x1b[m", b"\x1b[0m", b"\x1b[39;49m")


class PtyRun:
    """The binary on a pseudo-terminal of 80 x 25, for a look at the bytes it writes."""

    def __init__(self, term, directory, env=None):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.proc = subprocess.Popen(
            [BINARY], stdin=slave, stdout=slave, stderr=slave, cwd=directory,
            env=program_environment(term, env),
            start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)

    def read_until(self, text=None, quiet=0.2):
        """What arrives until something (text, if given) has come and nothing more for quiet
        seconds. An update sends only cells that change, so a text may come in pieces."""
        data = b""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], quiet)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    break
                data += chunk
            elif data and (text is None or text in data):
                return data
        raise AssertionError(f"{text!r} did not come; the program wrote {data[-300:]!r}")

    def press(self, keys, answer=None):
        os.write(self.master, keys)
        return self.read_until(answer)

    def read_to_end(self):
        """All the program writes until it has ended and closed the terminal."""
        data = b""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.2)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return data
            if not chunk:
                return data
            data += chunk
        raise AssertionError(f"the program did not end; it wrote {data[-300:]!r}")

    def quit(self):
        """Alt-X, Enter on the save box; what the program wrote from the box to its end."""
        self.press(b"\x1bx", b"saved!")
        os.write(self.master, b"\r")
        return self.read_to_end()

    def close(self):
        self.proc.kill()
        self.proc.wait()
        os.close(self.master)


class PtyTest(unittest.TestCase):
    def run_program(self, term, env=None):
        directory = tempfile.mkdtemp(prefix="vektaris-e2e-")
        self.addCleanup(shutil.rmtree, directory, True)
        run = PtyRun(term, directory, env)
        self.addCleanup(run.close)
        return run

    def open_episode_dialog(self, run):
        """Opens the Add dialog from the start; returns all that was written up to it."""
        written = run.read_until(b"Version 1.0")
        written += run.press(b"\r")
        written += run.press(b"\r")
        return written + run.press(b"\x1bp", b"Add / Edit An Episode")


class UpdateBytes(PtyTest):
    def test_start_up_enters_the_alternate_screen_once_and_updates_end_without_a_reset(self):
        for term in ("xterm-256color", "xterm"):
            with self.subTest(term=term):
                run = self.run_program(term)
                start = run.read_until(b"Version 1.0")
                self.assertEqual(start.count(ALTERNATE_SCREEN_ON), 1)
                self.assertNotIn(ALTERNATE_SCREEN_OFF, start)
                self.assertEqual(start.count(CLEAR), 1)
                run.press(b"\r")
                run.press(b"\r")
                run.press(b"\x1bp", b"Add / Edit An Episode")
                run.press(b"7", b"7")
                run.press(b"\t")
                typed = run.press(b"a", b"a")
                for reset in RESETS:
                    self.assertNotIn(reset, typed)
                # The character, and no more than a colour change and a cursor move.
                self.assertLessEqual(len(typed), 20, typed)


INS = b"\x1b[2~"
# DECSCUSR: a cursor shape of the program's choosing, which the user's own would give way to.
CURSOR_SHAPE = re.compile(rb"\x1b\[\d* q")
# civis on both terminals
HIDDEN = b"\x1b[?25l"


class CursorShape(PtyTest):
    # cvvis for overwrite, cnorm for insert; civis hides the cursor.
    CURSORS = (
        ("xterm-256color", b"\x1b[?12;25h", b"\x1b[?12l\x1b[?25h"),
        ("screen", b"\x1b[34l", b"\x1b[34h\x1b[?25h"),
    )

    def test_ins_makes_the_cursor_very_visible_and_back_and_nothing_sets_its_shape(self):
        for term, block, normal in self.CURSORS:
            with self.subTest(term=term):
                run = self.run_program(term)
                written = self.open_episode_dialog(run)
                overwrite = run.press(INS, block)
                self.assertGreater(overwrite.rfind(block), overwrite.rfind(normal), overwrite)
                # Typing moves the cursor but keeps its shape.
                typed = run.press(b"7", b"7")
                self.assertNotIn(block, typed)
                self.assertNotIn(normal, typed)
                insert = run.press(INS, normal)
                self.assertNotIn(block, insert)
                run.press(b"\x1b")
                # The normal cursor at exit, whatever the last screen showed.
                end = run.quit()
                self.assertGreater(end.rfind(normal), end.rfind(HIDDEN), end[-80:])
                for part in (written, overwrite, typed, insert, end):
                    self.assertIsNone(CURSOR_SHAPE.search(part), part)

    def test_the_cursor_shows_again_after_a_box_over_overwrite_mode_closes(self):
        for term, block, normal in self.CURSORS:
            with self.subTest(term=term):
                run = self.run_program(term)
                self.open_episode_dialog(run)
                run.press(INS, block)
                # No episode number: Tab brings the range error box, which hides the cursor.
                shown = run.press(b"\t", b"within")
                self.assertGreater(shown.rfind(HIDDEN), shown.rfind(block), shown)
                back = run.press(b"\r", block)
                # Shown (cnorm) and then made very visible: cvvis alone may leave it hidden.
                self.assertIn(normal + block, back)
                self.assertGreater(back.rfind(block), back.rfind(HIDDEN), back)


class ExitBytes(PtyTest):
    def test_the_last_screen_goes_with_the_alternate_screen_or_is_cleared(self):
        # term, what ends the program's screen, the normal cursor
        cases = (
            ("xterm-256color", b"\x1b[?1049l", b"\x1b[?12l\x1b[?25h"),
            ("linux", b"\x1b[H\x1b[J", b"\x1b[?25h\x1b[?0c"),
        )
        for term, gone, normal in cases:
            with self.subTest(term=term):
                run = self.run_program(term)
                run.read_until(b"Version 1.0")
                run.press(b"\r")
                run.press(b"\r")
                end = run.quit()
                self.assertIn(gone, end)
                self.assertIn(normal, end)
                # Nothing is drawn after it: the shell goes on on an empty screen.
                self.assertNotIn(b"\xe2", end[end.rfind(gone):])


class MessageBoxPlace(ProgramTest):
    def test_the_range_error_box_stands_on_rows_7_to_15_with_its_text_from_the_left(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-p", "Tab")
        t.wait_for("Value not within range 1 to 1000")
        lines = t.lines()
        # Over the episode dialog, whose rows around it are blank there.
        self.assertEqual(lines[6][20:60], " " * 40, t.screen())
        self.assertEqual((lines[7][20], lines[7][59]), ("╔", "╗"), t.screen())
        self.assertEqual(lines[7][36:43], " Error ")
        self.assertEqual(lines[15][20:60], "╚" + "═" * 38 + "╝")
        self.assertEqual(lines[9][23:37], '"Episode No:" ')
        self.assertEqual(lines[10][23:57], "Value not within range 1 to 1000  ")
        self.assertEqual(lines[13][35:45], "    OK   ▄")
        t.keys("Enter", "Escape")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)


class Monochrome(ProgramTest):
    def test_hot_letters_are_bold_in_menus_the_status_line_and_buttons(self):
        t = self.start(term="vt100")
        t.dismiss_start()
        cells = t.cells()
        alt_x = t.find("Alt-X Exit")
        self.assertTrue(cells[alt_x[1]][alt_x[0]][1].bold)
        self.assertFalse(cells[alt_x[1]][alt_x[0] + 6][1].bold)
        t.keys("M-s")
        t.wait_for("Load Current Series")
        cells = t.cells()
        # Menus in normal video, the selection reversed.
        for text, selected in (("Change Series...", True), ("Load Current Series", False)):
            x, y = t.find(text)
            hot, plain = cells[y][x][1], cells[y][x + 1][1]
            self.assertTrue(hot.bold, text)
            self.assertFalse(plain.bold, text)
            self.assertEqual(hot.reverse, selected, text)
            self.assertEqual(plain.reverse, selected, text)
        t.keys("Escape")
        t.wait_gone("Load Current Series")
        t.keys("M-s", "c", "Enter")
        t.wait_for("What series do you want to use?")
        cells = t.cells()
        # The default button: its face is not bold, its hot letter is.
        x, y = t.find(" OK ")
        self.assertFalse(cells[y][x + 1][1].bold)
        self.assertTrue(cells[y][x + 2][1].bold)
        # Markers instead of colours: the focused radio button and its label, the default
        # button while another view has the focus; brackets instead of shadows.
        screen = t.screen()
        self.assertIn("»What series do you want to use?", screen)
        self.assertIn("»(•) The Original Series«", screen)
        self.assertIn("  →[  OK  ]←        [Cancel]  ", screen)
        self.assertNotIn("▄", screen)
        self.assertNotIn("▀", screen)
        t.keys("Tab")
        t.wait_for("»[  OK  ]«")
        self.assertIn("  (•) The Original Series  ", t.screen())
        t.keys("Tab")
        t.wait_for("»[Cancel]«")
        self.assertIn("  [  OK  ]  ", t.screen())
        t.keys("Escape")
        t.wait_gone("What series do you want to use?")
        # Without an alternate screen the screen is cleared when the program has ended.
        t.keys("M-x")
        t.wait_box("Message", r.saved(1))
        t.keys("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(t.screen().strip(), "")


class MonochromeList(ProgramTest):
    def test_the_chooser_marks_its_focused_item_and_the_current_one_without_the_focus(self):
        titles = [b"Title 01", b"Title 02", b"Title 03"]
        t = self.start({"vektaris.dat": r.series(*(r.episode(i + 1, title)
                                                   for i, title in enumerate(titles)))},
                       term="vt100")
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.wait_for("»Title 01")
        _, y = t.find("»Title 01")
        self.assertEqual(t.lines()[y].count("«"), 1, t.screen())
        self.assertIn(" Title 02", t.lines()[y + 1])
        # Ctrl-X is Down, as in the classic list box.
        t.keys("C-x")
        t.wait_for("»Title 02")
        t.keys("Tab")
        t.wait_for("→Title 02")
        self.assertEqual(t.lines()[y + 1].count("←"), 1, t.screen())
        t.keys("Escape")
        t.wait_gone("Please Choose An Episode")
        t.keys("M-x")
        t.wait_box("Message", r.saved(1))
        t.keys("Enter")
        self.assertEqual(t.exit_status(), 0)


class Wheel(ProgramTest):
    def test_a_notch_over_the_chooser_list_moves_the_focus_by_three(self):
        titles = [b"Title %02d" % i for i in range(1, 21)]
        t = self.start({"vektaris.dat": r.series(*(r.episode(i + 1, title)
                                                   for i, title in enumerate(titles)))})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        x, y = t.find("Title 01")
        focused = t.cells()[y][x][1]
        t.tmux("send-keys", "-l", f"\x1b[<65;{x + 2};{y + 2}M")
        below = t.find("Title 04")
        t.wait_until(lambda: t.cells()[below[1]][below[0]][1] == focused, "Title 04 focused")
        t.tmux("send-keys", "-l", f"\x1b[<64;{x + 2};{y + 2}M")
        t.wait_until(lambda: t.cells()[y][x][1] == focused, "Title 01 focused again")
        t.keys("Escape")
        t.wait_gone("Please Choose An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)


class HeldButton(ProgramTest):
    def test_a_button_held_on_a_scroll_arrow_repeats_until_released(self):
        titles = [b"Title %02d" % i for i in range(1, 41)]
        t = self.start({"vektaris.dat": r.series(*(r.episode(i + 1, title)
                                                   for i, title in enumerate(titles)))})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        x, y = t.find("▼")
        t.tmux("send-keys", "-l", f"\x1b[<0;{x + 1};{y + 1}M")
        # Held still, without a move: the list scrolls on by itself.
        t.wait_for("Title 20")
        t.tmux("send-keys", "-l", f"\x1b[<0;{x + 1};{y + 1}m")
        t.keys("Escape")
        t.wait_gone("Please Choose An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)


class MenuTitleClick(ProgramTest):
    def test_a_click_on_the_open_menus_title_closes_it(self):
        t = self.start()
        t.dismiss_start()
        x, y = t.find("Series")
        t.click(x, y)
        t.wait_for("Load Current Series")
        t.click(x + 2, y)
        t.wait_gone("Load Current Series")
        self.assertEqual(t.quit(r.saved(1)), 0)


if __name__ == "__main__":
    unittest.main()
