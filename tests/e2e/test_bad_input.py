"""Broken, hostile and huge input files: the program shows what it can, crashes on none, and
stays responsive."""

import os
import random
import unittest

import records as r
from terminal import TIMEOUT, ProgramTest

CFG = "vektaris.cfg"


class BadInputTest(ProgramTest):
    def start_loaded(self, data, name="vektaris.dat", timeout=TIMEOUT):
        t = self.start({name: data})
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Message", r.loaded(1), timeout)
        return t

    def visit_every_flow(self, t):
        """Opens and closes each dialog; none may crash on what was loaded."""
        for keys, shown, close in (
                (["M-t"], "Library Statistics", ["Enter"]),
                (["M-i"], "Please Choose An Episode", ["Escape"]),
                (["M-p"], "Add / Edit An Episode", ["Escape"]),
                (["M-a"], "Database Library", ["Enter"]),
                (["M-r", "p"], " Print Catalog ", ["Escape"])):
            t.keys(*keys)
            t.wait_for(shown)
            t.keys(*close)
            t.wait_gone(shown)
        t.keys("M-c")
        shown = t.wait_any(["Add / Edit An Episode", "No Working Episode"])
        t.keys("Escape")
        t.wait_gone(shown)


class SeriesFiles(BadInputTest):
    def test_garbage_loads_as_records_and_every_flow_survives_it(self):
        rng = random.Random(677)
        data = bytes(rng.getrandbits(8) for _ in range(20 * r.SIZE + 13))
        t = self.start_loaded(data)
        self.visit_every_flow(t)
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\nvektaris.txt")
        self.assertEqual(t.quit(r.saved(1)), 0)
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual(len(t.file("vektaris.dat")), 20 * r.SIZE)
        read = r.parse(data)
        # The same records, sorted by number, as a load keeps them.
        self.assertEqual([e.number for e in saved], sorted(e.number for e in read))
        expected = sorted((r.as_loaded(e) for e in read), key=lambda e: e.number)
        self.assertEqual(sorted(saved), sorted(expected))

    def test_a_truncated_file_loads_its_whole_records(self):
        data = r.series(*(r.episode(n, b"E%d" % n) for n in (1, 2, 3)))
        for cut in (len(data) + 100, len(data) - 1, 1, 676):
            with self.subTest(length=cut):
                piece = (data + b"\x55" * 100)[:cut]
                t = self.start_loaded(piece)
                self.assertEqual(t.quit(r.saved(1)), 0)
                whole = cut // r.SIZE
                self.assertEqual(t.file("vektaris.dat"), data[:whole * r.SIZE])

    def test_a_100_megabyte_file_loads_counts_and_saves(self):
        t = self.start()
        size = 100 * 1024 * 1024
        with open(t.path("vektaris.dat"), "wb") as f:
            f.truncate(size)
        records = size // r.SIZE
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Message", r.loaded(1), timeout=60)
        t.keys("M-t")
        t.wait_for("Library Statistics")
        self.assertIn(str(records), t.screen())
        t.keys("Enter")
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.keys("End", "Enter")
        t.wait_gone("Please Choose An Episode")
        self.assertEqual(t.quit(r.saved(1), timeout=60), 0)
        self.assertEqual(os.path.getsize(t.path("vektaris.dat")), records * r.SIZE)
        self.assertEqual(t.file(CFG), b"1 0")

    def test_out_of_range_fields_are_kept_until_edited_and_then_shown_at_their_limits(self):
        wild = r.episode(5000, b"T" * 51, b"D" * 29, b"W" * 29, stars=0xFFFF, air_date=b"A" * 19,
                         price=-7, media=0xFFFF, counter=99999, speed=0xFFFF,
                         abstract=b"B" * 525, abstract_size=600, link=b"\xff" * 4)
        kept = r.LAYOUT.pack(*r.as_loaded(r.parse(wild)[0]))
        for edit in (False, True):
            with self.subTest(edit=edit):
                t = self.start_loaded(wild)
                t.keys("M-t")
                t.wait_for("Library Statistics")
                self.assertIn("$-7", t.screen())
                t.keys("Enter")
                t.keys("M-c")
                screen = t.wait_for("Add / Edit An Episode")
                # Each text shows cut to what its line holds; numbers show as the nearer limit.
                for shown in ("T" * 50, "D" * 28, "W" * 28, "A" * 18, " 1000 ", " 2147 "):
                    self.assertIn(shown, screen)
                self.assertNotIn("T" * 51, screen)
                t.keys("Enter" if edit else "Escape")
                t.wait_gone("Add / Edit An Episode")
                self.assertEqual(t.quit(r.saved(1)), 0)
                saved = t.file("vektaris.dat")
                if not edit:
                    self.assertEqual(saved, kept)
                    self.assertEqual(t.file(CFG), b"1 5000")
                    continue
                e = r.parse(saved)[0]
                self.assertEqual((e.number, e.price, e.counter), (1000, 0, 2147))
                self.assertEqual([r.text(f) for f in (e.title, e.director, e.writer, e.air_date)],
                                 [b"T" * 50, b"D" * 28, b"W" * 28, b"A" * 18])
                self.assertEqual((e.stars, e.media, e.speed), (0xFFFF, 0xFFFF, 0xFFFF))
                self.assertEqual((e.abstract_size, e.abstract), (525, b"B" * 525))
                self.assertEqual(t.file(CFG), b"1 5000")

    def test_numbers_beyond_16_bits_never_become_the_working_episode(self):
        data = r.series(r.episode(-2**31, b"Lowest"), r.episode(70000, b"Wide"),
                        r.episode(2**31 - 1, b"Highest"))
        t = self.start_loaded(data)
        self.visit_every_flow(t)
        # The working number is the low 16 bits of the first: 0, so Delete finds nothing.
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), data)
        self.assertEqual(t.file(CFG), b"1 -1")

    def test_more_titles_than_a_16_bit_index_reaches_stay_choosable(self):
        data = r.series(*(r.episode(n, b"T%05d" % n) for n in range(1, 40001)))
        t = self.start_loaded(data, timeout=60)
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.keys("C-PgDn")
        t.wait_gone("T00001", timeout=60)
        lines = t.lines()
        top = next(i for i, l in enumerate(lines) if "Please Choose An Episode" in l) + 1
        last_shown = lines[top + 13][16:22]
        t.keys("Enter")
        t.wait_gone("Please Choose An Episode")
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1), timeout=60), 0)
        left = {r.text(e.title) for e in r.parse(t.file("vektaris.dat"))}
        self.assertEqual(len(left), 39999)
        self.assertNotIn(last_shown.encode(), left)

    def test_a_series_file_that_is_a_directory_or_unreadable_opens_as_new(self):
        t = self.start()
        os.mkdir(t.path("vektaris.dat"))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertTrue(os.path.isdir(t.path("vektaris.dat")))
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])


def garbage(rng, count):
    """Random keyboard input: stray bytes, Alt letters, editing keys, mouse reports inside and
    far outside the screen, and sequences cut short. Without "/", a name typed into Print
    Catalog stays in the test's directory; without Alt-X the program seldom ends early.
    Bytes that signal or stop output in a cooked terminal are left out: some may still be in
    flight when the program has ended and given the terminal back."""
    cooked = {ord("/"), 0x03, 0x11, 0x13, 0x1A, 0x1C}
    stray = [b for b in range(256) if b not in cooked]
    letters = [c for c in "abcdefghijklmnopqrstuvwyz0123456789 "]
    keys = ["\t", "\r", " ", "\x7f", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F",
            "\x1b[5~", "\x1b[6~", "\x1b[Z", "\x1b[3~", "\x1b[2~"]
    out = bytearray()
    for _ in range(count):
        kind = rng.random()
        if kind < 0.3:
            out.append(rng.choice(stray))
        elif kind < 0.5:
            out += rng.choice(letters).encode()
        elif kind < 0.7:
            out += rng.choice(keys).encode()
        elif kind < 0.8:
            out += ("\x1b" + rng.choice(letters)).encode()
        elif kind < 0.95:
            x = rng.choice([rng.randint(1, 80), 0, 81, 9999])
            y = rng.choice([rng.randint(1, 25), 0, 26, 9999])
            button = rng.choice([0, 0, 0, 1, 2, 32, 64, 65])
            out += f"\x1b[<{button};{x};{y}{rng.choice('Mm')}".encode()
        else:
            out += rng.choice(["\x1b[<0;12", "\x1b[", "\x1b[1;", "\x1bO", "\xe2\x94"]).encode()
    return bytes(out)


def type_garbage(t, seed, chunks=30):
    """Sends garbage, then Escapes, Alt-X and Enters until the program ends. A mouse press
    whose release got lost leaves a control tracking the mouse, deaf to keys, as the classic
    framework's controls are: a release on the desktop ends that first."""
    rng = random.Random(seed)
    for _ in range(chunks):
        if not t.running():
            break
        chunk = garbage(rng, 40)
        t.send("-H", *(f"{b:02x}" for b in chunk))
    for _ in range(20):
        if not t.running():
            break
        t.tmux("send-keys", "-l", "\x1b[<0;80;2m")
        t.keys("Escape", "Escape", "M-x", "Enter", "Enter")


class TerminalInput(BadInputTest):
    def test_random_bytes_from_the_keyboard_crash_nothing(self):
        for seed in range(4):
            with self.subTest(seed=seed):
                t = self.start({"vektaris.dat": r.series(r.episode(3, b"Three"),
                                                         r.episode(5, b"Five"))})
                t.dismiss_start()
                type_garbage(t, seed)
                self.assertEqual(t.exit_status(), 0)
                self.assertTrue(t.terminal_restored())
                self.assertEqual(len(t.file("vektaris.dat")) % r.SIZE, 0)


class ConfigurationFiles(BadInputTest):
    CASES = [
        (b"", b"1 0"),
        (b"x 5", b"1 0"),
        (b"9 9", b"1 9"),
        (b"0 4", b"1 4"),
        (b"-3 2", b"1 2"),
        (b"99999999999 1", b"1 1"),
        (b"3", b"3 0"),
        (b"3 x", b"3 0"),
        (b"2\n7\n", b"2 7"),
        (b" \t4 \r\n-12 junk", b"4 -12"),
        (b"5 40000", b"5 -25536"),
        (b"\0\xff\xfe7 8", b"1 0"),
        (bytes(range(256)) * 4, b"1 0"),
        # Numbers far too long for any integer keep their low 16 bits, as "%d" into a short.
        (b"1" + b"0" * 100000, b"1 0"),
        (b"2 1" + b"0" * 100000 + b"7", b"2 7"),
    ]

    def test_every_broken_shape_starts_a_usable_series_and_is_rewritten(self):
        for content, written in self.CASES:
            with self.subTest(content=content[:20]):
                t = self.start({CFG: content})
                series = int(written.split()[0])
                t.wait_for("Database Library")
                t.keys("Enter")
                t.close_box("Error", r.load_failure(series))
                self.assertEqual(t.quit(r.saved(series)), 0)
                self.assertEqual(t.file(CFG), written)
                self.assertEqual(t.names(), [CFG, r.file_name(series)])

    def test_a_directory_in_its_place_is_left_alone(self):
        t = self.start()
        os.mkdir(t.path(CFG))
        t.dismiss_start()
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertTrue(os.path.isdir(t.path(CFG)))
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])


if __name__ == "__main__":
    unittest.main()
