"""The checkout stays clean: what the program writes where it runs (make run starts it in the
checkout) is ignored by git, and nothing of the tree itself is."""

import os
import shutil
import subprocess
import unittest

from terminal import ProgramTest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SERIES = ["vektaris.dat", "vekttoon.dat", "vektotr.dat", "vekthst.dat", "vektway.dat"]
DATA = SERIES + ["vektaris.cfg"]


def git(*args, cwd):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True,
                          text=True).stdout


def written_names():
    """Every name the program may leave in its directory: the data files, the printed
    catalogues' default names, a save's temporary file, the side files of a stop signal, the
    lock of a series and a write in place's journal."""
    names = list(DATA)
    names += [series.replace(".dat", extension)
              for series in SERIES for extension in (".txt", ".csv")]
    names += [f".{name}.tmp.a1B2c3" for name in DATA]
    names += [f"{series}.unsaved" for series in SERIES]
    names += [f"{series}.unsaved.Ab12Cd" for series in SERIES]
    names += [f".{series}.lock" for series in SERIES]
    names += [".vektaris-journal-fe01-2a3b"]
    return names


@unittest.skipUnless(shutil.which("git"), "git is not installed")
class Checkout(ProgramTest):
    def setUp(self):
        with open(os.path.join(ROOT, ".gitignore"), "rb") as f:
            self.t = self.start({".gitignore": f.read()})
        git("init", "-q", cwd=self.t.dir)

    def test_a_run_leaves_nothing_that_git_status_shows(self):
        t = self.t
        t.dismiss_start()
        t.keys("M-v")
        t.close_box("Message", "Original Series has been\nsaved!")
        self.assertEqual(t.quit("Original Series has been\nsaved!"), 0)
        self.assertIn("vektaris.dat", t.names())
        self.assertIn("vektaris.cfg", t.names())
        status = git("status", "--porcelain", "--untracked-files=all", cwd=t.dir)
        self.assertEqual(status, "?? .gitignore\n")

    def test_every_name_the_program_may_write_is_ignored(self):
        for name in written_names():
            with self.subTest(name=name):
                ignored = subprocess.run(["git", "check-ignore", "-q", name], cwd=self.t.dir)
                self.assertEqual(ignored.returncode, 0, f"{name} is not ignored")

    def test_no_file_of_the_tree_is_ignored(self):
        inside = subprocess.run(["git", "rev-parse", "--git-dir"], cwd=ROOT,
                                capture_output=True)
        if inside.returncode != 0:
            self.skipTest("the tree is not a git checkout git may read here")
        ignored = git("ls-files", "--cached", "--ignored", "--exclude-standard", cwd=ROOT)
        self.assertEqual(ignored, "")


if __name__ == "__main__":
    unittest.main()
