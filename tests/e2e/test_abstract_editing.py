"""The episode abstract's editing keys in a real terminal: deleting a line, a selection made
with Shift, cut and paste, a word selected with a double click, and OK by its Alt letter from
the abstract, where Enter is a new line."""

import struct
import unittest

from terminal import ProgramTest

RECORD_SIZE = 677
ABSTRACT_SIZE_AT = 146
ABSTRACT_AT = 148
# The abstract's four rows on the screen, and its first column.
ABSTRACT_ROWS = range(17, 21)
ABSTRACT_X = 28
ABSTRACT_WIDTH = 46


class AbstractEditing(ProgramTest):
    def abstract_rows(self, t):
        lines = t.lines()
        return [lines[y][ABSTRACT_X:ABSTRACT_X + ABSTRACT_WIDTH].rstrip() for y in ABSTRACT_ROWS]

    def wait_rows(self, t, rows):
        t.wait_until(lambda: self.abstract_rows(t) == rows, f"the abstract showing {rows}")

    def test_lines_deleted_cut_pasted_and_a_word_replaced_are_saved(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.type("7")
        t.keys("Tab")
        t.type("Pilot")
        # The price field takes the focus away only with a price in it.
        t.keys(*["Tab"] * 5)
        t.type("25")
        t.keys(*["Tab"] * 4)
        t.type("alpha beta")
        t.keys("Enter")
        t.type("gamma")
        t.keys("Enter")
        t.type("delta")
        self.wait_rows(t, ["alpha beta", "gamma", "delta", ""])

        # Ctrl-Y takes the cursor's line.
        t.keys("C-y")
        self.wait_rows(t, ["alpha beta", "gamma", "", ""])

        # Shift-End selects the line above; Ctrl-K Y cuts it and Ctrl-K C pastes it.
        t.keys("Up", "S-End", "C-k", "y")
        self.wait_rows(t, ["alpha beta", "", "", ""])
        t.keys("C-Home", "End")
        t.type(" ")
        t.keys("C-k", "c")
        self.wait_rows(t, ["alpha beta gamma", "", "", ""])

        # A double click selects a word and typing replaces it.
        t.double_click(ABSTRACT_X + 7, ABSTRACT_ROWS[0])
        t.type("BETA")
        self.wait_rows(t, ["alpha BETA gamma", "", "", ""])

        t.keys("M-k")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit("Original Series has been saved!"), 0)
        image = t.file("vektaris.dat")
        self.assertEqual(len(image), RECORD_SIZE)
        (size,) = struct.unpack_from("<H", image, ABSTRACT_SIZE_AT)
        self.assertEqual(image[ABSTRACT_AT:ABSTRACT_AT + size], b"alpha BETA gamma\r\n\r\n")


if __name__ == "__main__":
    unittest.main()
