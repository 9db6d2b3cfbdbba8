"""A save that writes a hard-linked series in place, killed at any moment: the next start
finds the old image or the new one, byte for byte, and says when it undid the save."""

import os
import random
import re
import signal
import subprocess

import records as r
from created_files import IN_MODIFY, CreatedFiles
from terminal import BINARY, TERM, ProgramTest, program_environment

JOURNAL = re.compile(r"^\.vektaris-journal-[0-9a-f]+-[0-9a-f]+$")
UNDONE = "An interrupted save of this\nseries was undone."
PAGE = 4096
# A series of about 100 MB.
RECORDS = 100 * 1024 * 1024 // r.SIZE


class KilledDuringWriteInPlace(ProgramTest):
    @classmethod
    def setUpClass(cls):
        cls.old = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"x" * 400)
                             for n in range(1, RECORDS + 1)))
        # Deleting the first record moves every later byte: every page of the file changes.
        cls.new = cls.old[r.SIZE:]

    def changed_at(self, t, offset):
        """Whether the page of the file at offset holds new bytes."""
        with open(t.path("shelf.dat"), "rb") as f:
            f.seek(offset)
            return f.read(PAGE) != self.old[offset:offset + PAGE]

    def test_a_kill_at_any_moment_leaves_the_old_image_or_the_new_one(self):
        seed = random.randrange(1 << 30)
        chosen = random.Random(seed)
        # Past the first round of pages, which the first look already covers.
        later = chosen.randrange(16 << 20, len(self.new) - PAGE) // PAGE * PAGE
        # Each kill, and what reads the series next: a start, or --print.
        points = [
            ("as the first page of the file changes", 0, "start"),
            (f"as the page at {later} changes (seed {seed})", later, "print"),
            ("after the save was reported", "saved", "start"),
        ]
        for name, when, reader in points:
            with self.subTest(kill=name):
                t = self.start({"vektaris.dat": self.old},
                               prepare=lambda d: os.link(os.path.join(d, "vektaris.dat"),
                                                         os.path.join(d, "shelf.dat")))
                t.wait_for("Database Library")
                t.keys("Enter")
                t.close_box("Message", r.loaded(1), timeout=60)
                t.keys("M-d")
                pid = t.pid()
                with CreatedFiles(t.dir, IN_MODIFY) as written:
                    t.keys("M-v")
                    if when == "saved":
                        t.wait_for("saved!", timeout=60)
                    else:
                        # Looked at after each write into the directory; a fast disk may
                        # finish the save first.
                        while not self.changed_at(t, when) and "saved!" not in t.screen():
                            self.assertIsNotNone(written.next_name(timeout=60),
                                                 f"no write {name}")
                    os.kill(pid, signal.SIGKILL)
                t.exit_status()
                torn = t.file("shelf.dat") not in (self.old, self.new)
                if reader == "start":
                    self.start_again(t, torn)
                else:
                    self.print_catalogue(t, torn)
                on_disk = t.file("shelf.dat")
                self.assertTrue(on_disk == self.old or on_disk == self.new,
                                f"{len(on_disk)} bytes, neither image")
                self.assertEqual(on_disk, t.file("vektaris.dat"))
                if torn:
                    self.assertEqual(on_disk, self.old)
                if when == "saved":
                    self.assertEqual(on_disk, self.new)
                self.assertFalse([n for n in t.names() if JOURNAL.match(n)], t.names())

    def start_again(self, t, torn):
        again = self.start(beside=t)
        again.wait_for("Database Library")
        again.keys("Enter")
        again.close_box("Message", r.loaded(1), timeout=60)
        # A file that was neither image must have been put back, and the start says so.
        if torn:
            again.close_box("Message", UNDONE)

    def print_catalogue(self, t, torn):
        result = subprocess.run([BINARY, "--print", "out.txt"], cwd=t.dir,
                                env=program_environment(TERM), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=60,
                                start_new_session=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        if torn:
            self.assertEqual(result.stderr,
                             "vektaris: vektaris.dat: an interrupted save was undone\n")
