"""The episode dialog in a real terminal: an episode entered through every control and
saved, then checked byte for byte in the series file."""

import struct
import unittest

from terminal import ProgramTest

RECORD_SIZE = 677


def text_field(text, size):
    """A text field as the dialog stores it: the bytes, their NUL and zeros after them."""
    return text.ljust(size, b"\0")


def episode_image(number, title, director, writer, stars, air_date, price, media, counter,
                  speed, abstract):
    """A series file's record: little-endian, byte-packed, zero link bytes last."""
    image = (struct.pack("<i", number) + text_field(title, 51) + text_field(director, 29) +
             text_field(writer, 29) + struct.pack("<H", stars) + text_field(air_date, 19) +
             struct.pack("<iHiHH", price, media, counter, speed, len(abstract)) +
             abstract.ljust(525, b"\0") + b"\0" * 4)
    assert len(image) == RECORD_SIZE
    return image


class EpisodeDialog(ProgramTest):
    def setUp(self):
        self.t = self.start()

    def test_an_episode_entered_through_every_control_is_saved_exactly(self):
        t = self.t
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.type("42")
        t.keys("Tab")
        # A character outside ASCII is stored as its code-page-437 byte.
        t.type("Café Night")
        t.keys("Tab")
        t.type("Ada Voss")
        t.keys("Tab")
        t.type("Miro Kell")
        # Characters: the first and the ninth.
        t.keys("Tab", "Space", *["Down"] * 8, "Space")
        t.keys("Tab")
        t.type("Sept. 8, 1966")
        t.keys("Tab")
        t.type("25")
        # Video format: Laserdisc.
        t.keys("Tab", "Down", "Down", "Space")
        # The counter's "0" is selected when it takes the focus, so typing replaces it.
        t.keys("Tab")
        t.type("1234")
        # Speeds: SP, then one column right and down to CLV.
        t.keys("Tab", "Space", "Right", "Down", "Space")
        t.keys("Tab")
        t.type("First line")
        t.keys("Enter")
        t.type("second line")
        t.wait_for("second line")
        # Tab to OK and press it.
        t.keys("Tab", "Enter")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit("Original Series has been saved!"), 0)
        self.assertEqual(t.file("vektaris.dat"),
                         episode_image(42, b"Caf\x82 Night", b"Ada Voss", b"Miro Kell", 0x0101,
                                       b"Sept. 8, 1966", 25, 4, 1234, 0x11,
                                       b"First line\r\nsecond line"))


if __name__ == "__main__":
    unittest.main()
