"""Another user races the program in a directory that all may write: he exchanges, without
pause, a file of his with a link of his to the victim's file, or a directory of his with a
link to the victim's directory, while the victim prints and imports there hundreds of times.
The victim's file never changes. A slow machine only catches less."""

import os
import shutil
import subprocess
import tempfile
import unittest

from terminal import AS_NOBODY, BINARY, NOBODY
from test_file_protections import NOBODY_BINARY, STRANGER, nobody_may_run_the_program

from records import THREE

# Built with the unit tests, beside the program.
EXCHANGER = os.path.join(os.path.dirname(BINARY or "."), "name_exchanger")
AS_STRANGER = ("setpriv", f"--reuid={STRANGER}", f"--regid={STRANGER}", "--clear-groups")
RUNS = 300
PRECIOUS = b"my thesis, which no one else may change"


def exchanger_may_run():
    return (nobody_may_run_the_program() and os.access(EXCHANGER, os.X_OK)
            and subprocess.run([*AS_STRANGER, "test", "-x", EXCHANGER]).returncode == 0)


def owned(path, uid, mode):
    os.lchown(path, uid, uid)
    if not os.path.islink(path):
        os.chmod(path, mode)


@unittest.skipUnless(exchanger_may_run(), "needs root, and the name exchanger of the unit "
                                          "tests' build where nobody and a stranger may run it")
class RacedNames(unittest.TestCase):
    def setUp(self):
        top = tempfile.mkdtemp(prefix="vektaris-e2e-race-")
        self.addCleanup(shutil.rmtree, top, True)
        os.chmod(top, 0o755)
        # The victim's own files, where no one else may even look, each with a second name so
        # that a save that reached one would write it in place.
        self.store = os.path.join(top, "store")
        os.mkdir(self.store)
        owned(self.store, NOBODY, 0o700)
        for name in ("thesis", "out.txt"):
            path = os.path.join(self.store, name)
            self.write(path, PRECIOUS, NOBODY, 0o644)
            os.link(path, path + ".copy")
        self.shared = os.path.join(top, "shared")
        os.mkdir(self.shared)
        owned(self.shared, 0, 0o1777)
        self.write(self.here("vektaris.dat"), THREE, NOBODY, 0o644)
        self.write(self.here("new.csv"), b"Episode No,Title\n8,Eight\n", NOBODY, 0o644)

    def here(self, name):
        return os.path.join(self.shared, name)

    def write(self, path, data, owner, mode):
        with open(path, "wb") as f:
            f.write(data)
        owned(path, owner, mode)

    def strangers_pair(self, name, victims):
        """name: a file of the stranger's that the victim may write; lure: his link to
        victims."""
        self.write(self.here(name), THREE, STRANGER, 0o666)
        os.symlink(victims, self.here("lure"))
        owned(self.here("lure"), STRANGER, 0)

    def race(self, name, args):
        """The stranger exchanges name and lure while the victim runs the program RUNS
        times; every run ends with its status 0 or 1."""
        exchanger = subprocess.Popen([*AS_STRANGER, EXCHANGER, self.shared, name, "lure"],
                                     stdout=subprocess.PIPE)
        self.addCleanup(exchanger.stdout.close)
        self.addCleanup(exchanger.wait)
        self.addCleanup(exchanger.kill)
        self.assertEqual(exchanger.stdout.readline(), b"ready\n")
        words = " ".join(args)
        loop = (f"i=0; while [ $i -lt {RUNS} ]; do {NOBODY_BINARY} {words} >/dev/null 2>&1; "
                "s=$?; [ $s -le 1 ] || echo $s; i=$((i + 1)); done")
        victim = subprocess.run([*AS_NOBODY, "sh", "-c", loop], cwd=self.shared,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertEqual(victim.returncode, 0, victim.stderr)
        self.assertEqual(victim.stdout, b"", "statuses other than 0 and 1")

    def assert_victims_files_unchanged(self):
        self.assertEqual(sorted(os.listdir(self.store)),
                         ["out.txt", "out.txt.copy", "thesis", "thesis.copy"])
        for name in os.listdir(self.store):
            with open(os.path.join(self.store, name), "rb") as f:
                self.assertEqual(f.read(), PRECIOUS, name)

    def test_print_never_writes_through_an_exchanged_link(self):
        self.strangers_pair("out.txt", os.path.join(self.store, "thesis"))
        self.race("out.txt", ["--print", "out.txt"])
        self.assert_victims_files_unchanged()

    def test_import_never_saves_through_an_exchanged_series_file(self):
        os.unlink(self.here("vektaris.dat"))
        self.strangers_pair("vektaris.dat", os.path.join(self.store, "thesis"))
        self.race("vektaris.dat", ["--import", "new.csv"])
        self.assert_victims_files_unchanged()

    def test_print_never_writes_through_an_exchanged_directory(self):
        sub = self.here("sub")
        os.mkdir(sub)
        owned(sub, STRANGER, 0o777)
        self.write(os.path.join(sub, "out.txt"), THREE, STRANGER, 0o666)
        os.symlink(self.store, self.here("lure"))
        owned(self.here("lure"), STRANGER, 0)
        self.race("sub", ["--print", "sub/out.txt"])
        self.assert_victims_files_unchanged()
