"""The catalogue out and in without the screen: vektaris --print and vektaris --import, run
without a controlling terminal, against Print Catalog and the program's own saves."""

import os
import shutil
import subprocess
import tempfile
import unittest

import records as r
from terminal import BINARY, ProgramTest

# Series 3, with every field used, a title a spreadsheet would run, equal titles and numbers.
RICH = r.series(
    r.episode(4, b"=Encounter at Farpoint", b"Ada Voss", b"Miro Kell", 0x1FF, b"Sept. 28, 1987",
              25, 0xF, 1234, 0x1F, b"A being of great power\r\nputs the crew on trial."),
    r.episode(2, b"Caf\x82 \"Noir\", Chapter 1", b"L\x82on", b"", 0x0001, b"", 0, 0x1, 0, 0x1),
    r.episode(9, b"Arsenal", price=200, counter=2147, abstract=b"+" + b"x" * 524),
    r.episode(9, b"Arsenal", b"Other", price=3),
    r.episode(1000, b"Zebra"),
)
HEADER = (b"Episode No,Title,Director,Writer,Air Date,Price,Video Formats,Speeds,Tape Counter,"
          b"Major Characters,Abstract\r\n")


def run(args, cwd, prefix=(), **options):
    """The program in a session of its own, so without a terminal to touch; prefix are words
    that run it (prlimit)."""
    return subprocess.run([*prefix, BINARY, *args], cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, start_new_session=True, timeout=20, **options)


def tree(directory):
    found = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        st = os.lstat(path)
        data = b""
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                data = f.read()
        found[name] = (st.st_mode, data, st.st_mtime_ns)
    return found


def data_bytes(series_file):
    """The first 673 bytes of each record, in a fixed order."""
    return sorted(series_file[i:i + 673] for i in range(0, len(series_file), r.SIZE))


class Directory(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vektaris-e2e-")
        self.addCleanup(shutil.rmtree, self.dir)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def vektaris(self, *args, **options):
        return run(args, self.dir, **options)


class PrintMatchesTheDialog(ProgramTest):
    def test_print_writes_the_bytes_print_catalog_writes(self):
        combos = [[], ["--csv"], ["--by-title"], ["--csv", "--by-title"]]
        t = self.start({"vektotr.dat": RICH, "vektaris.cfg": b"3 0"})
        t.dismiss_start()
        # From the file the program loaded: its save at exit writes equal numbers the other
        # way round.
        outputs = []
        for n, args in enumerate(combos):
            to_stdout = run(["--print", *args, "--series", "3"], t.dir)
            self.assertEqual((to_stdout.returncode, to_stdout.stderr), (0, b""))
            dash = run(["--series", "3", *args, "--print", "-"], t.dir)
            to_file = run(["--print", *args, "--series", "3", f"line{n}"], t.dir)
            self.assertEqual((to_file.returncode, to_file.stdout, to_file.stderr), (0, b"", b""))
            outputs.append((to_stdout.stdout, dash.stdout, t.file(f"line{n}")))
        for n, args in enumerate(combos):
            t.keys("M-r", "p")
            t.wait_for(" Print Catalog ")
            t.type(f"dialog{n}")
            t.keys("Tab")
            if "--csv" in args:
                t.keys("Down")
            t.keys("Tab")
            if "--by-title" in args:
                t.keys("Down")
            t.keys("Enter")
            t.close_box("Message", f"Catalog printed to\ndialog{n}")
        self.assertEqual(t.quit(r.saved(3)), 0)
        for n, args in enumerate(combos):
            with self.subTest(args=args):
                printed = t.file(f"dialog{n}")
                self.assertEqual(outputs[n], (printed, printed, printed))


class Print(Directory):
    def test_series_that_cannot_be_read_are_a_message_and_status_one(self):
        cases = [
            ("no file", None, "there is no series file vektaris.dat here; nothing was printed"),
            ("a directory", "dir",
             "cannot read vektaris.dat: it is not a regular file; nothing was printed"),
            ("a FIFO", "fifo",
             "cannot read vektaris.dat: it is not a regular file; nothing was printed"),
        ]
        for what, kind, message in cases:
            with self.subTest(what):
                path = os.path.join(self.dir, "vektaris.dat")
                if kind == "dir":
                    os.mkdir(path)
                elif kind == "fifo":
                    os.mkfifo(path)
                before = tree(self.dir)
                result = self.vektaris("--print")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"vektaris: {message}\n")
                self.assertEqual(tree(self.dir), before)
                if kind == "dir":
                    os.rmdir(path)
                elif kind == "fifo":
                    os.unlink(path)

    def test_the_catalogue_never_takes_the_place_of_a_data_file(self):
        self.write("vektaris.dat", RICH)
        self.write("vekttoon.dat", RICH)
        self.write("vektaris.cfg", b"1 0")
        os.symlink("vekttoon.dat", os.path.join(self.dir, "link"))
        before = tree(self.dir)
        data = "is a series or configuration file"
        # The names the program makes for its own temporary, side and lock files, there or not.
        working = "is a temporary, side or lock file of the program's"
        cases = [(name, data) for name in
                 ["vektaris.dat", "vekttoon.dat", "vektaris.cfg", "./vektaris.cfg", "link"]]
        cases += [(name, working) for name in
                  ["vektaris.dat.unsaved", "vektaris.dat.unsaved.Ab12Cd", ".vektaris.dat.lock",
                   ".vekttoon.dat.tmp.x1Y2z3", ".vektaris.cfg.tmp.QwErTy"]]
        for name, why in cases:
            with self.subTest(name=name):
                result = self.vektaris("--print", name)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(),
                                 f"vektaris: '{name}' {why}; the catalogue is not written over it\n")
                self.assertEqual(tree(self.dir), before)

    def test_output_that_cannot_be_written_is_not_a_success(self):
        self.write("vektaris.dat", RICH)
        with open("/dev/full", "wb") as full:
            result = subprocess.run([BINARY, "--print"], cwd=self.dir, stdout=full,
                                    stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                    start_new_session=True, timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "vektaris: cannot write the catalogue: No space left on device\n")
        before = tree(self.dir)
        result = self.vektaris("--print", "nowhere/out.txt")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "vektaris: cannot write the catalogue to 'nowhere/out.txt'\n")
        self.assertEqual(tree(self.dir), before)


class OutOfMemory(Directory):
    def test_too_little_memory_is_a_message_and_status_one(self):
        big = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"x" * 500)
                         for n in range(1, 30001)))
        self.write("vektaris.dat", big)
        self.write("new.csv", b"Episode No,Title\n1,A\n")
        before = tree(self.dir)
        # The records do not all fit, or the catalogue built from them does not.
        for args, done in ((["--print"], "printed"), (["--import", "new.csv"], "imported")):
            with self.subTest(args=args):
                result = run(args, self.dir, prefix=("prlimit", "--as=%d" % (20 << 20)))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertRegex(result.stderr.decode(),
                                 r"^vektaris: (vektaris.dat could not be read whole|out of "
                                 rf"memory); nothing was {done}\n$")
                self.assertEqual(result.stdout, b"")
                self.assertEqual(tree(self.dir), before)


class Import(Directory):
    def test_an_export_imports_into_an_empty_series_as_the_same_records(self):
        self.write("vektotr.dat", RICH)
        exported = self.vektaris("--print", "--csv", "--series", "3", "out.csv")
        self.assertEqual(exported.returncode, 0, exported.stderr)
        os.rename(os.path.join(self.dir, "vektotr.dat"), os.path.join(self.dir, "original"))
        imported = self.vektaris("--import", "out.csv", "--series", "3")
        self.assertEqual((imported.returncode, imported.stdout, imported.stderr),
                         (0, b"vektaris: 5 episodes added to The Outer Reach, 0 already there\n",
                          b""))
        self.assertEqual(data_bytes(self.read("vektotr.dat")), data_bytes(RICH))
        self.assertEqual(sorted(os.listdir(self.dir)), ["original", "out.csv", "vektotr.dat"])

    def test_rows_join_the_series_in_number_order(self):
        self.write("vektaris.dat", r.THREE)
        self.write("new.csv", b"Title,Episode No,Price\n'=Four,4,10\nOne,1,0\n\n")
        result = self.vektaris("--import", "new.csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        records = r.parse(self.read("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title)) for e in records],
                         [(1, b"One"), (3, b"Three"), (4, b"=Four"), (5, b"Five"),
                          (7, b"Seven")])
        self.assertEqual(records[2].price, 10)

    def test_a_bad_row_is_named_and_nothing_is_written(self):
        self.write("vektaris.dat", r.THREE)
        cases = [
            (b"1,Fine,0\n2,Cents,25.50\n",
             "bad.csv:3: Price: '25.50' is not a whole number (digits only)"),
            (b"1,Fine,0\n1001,Big,0\n", "bad.csv:3: Episode No: '1001' is not within range 1 to 1000"),
            (b"1,\"Two\nlines\",0\n", "bad.csv:2: Title: has a line break"),
            (b"1,Fine,0\n2,Unclosed \"x\",0\n3,\"open,0\n",
             "bad.csv:4: a quoted field has no closing quote"),
        ]
        for rows, message in cases:
            with self.subTest(message=message):
                self.write("bad.csv", b"Episode No,Title,Price\n" + rows)
                before = tree(self.dir)
                result = self.vektaris("--import", "bad.csv")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"vektaris: {message}\n")
                self.assertEqual(tree(self.dir), before)

    def test_files_that_cannot_be_read_or_written_are_a_message_and_status_one(self):
        self.write("ok.csv", HEADER + b"1,T,,,,0,,,0,,\r\n")
        cases = [
            ("no CSV", ["--import", "none.csv"], None,
             "cannot read 'none.csv': No such file or directory"),
            ("a FIFO for a CSV", ["--import", "fifo.csv"], "fifo.csv",
             "cannot read 'fifo.csv': it is not a regular file"),
            ("a FIFO for the series", ["--import", "ok.csv"], "vektaris.dat",
             "cannot read vektaris.dat: it is not a regular file; nothing was imported"),
            # Not even root saves over a file that no one may write.
            ("a write-protected series", ["--import", "ok.csv"], None,
             "cannot save vektaris.dat; nothing was imported"),
        ]
        for what, args, fifo, message in cases:
            with self.subTest(what):
                if fifo:
                    os.mkfifo(os.path.join(self.dir, fifo))
                if what == "a write-protected series":
                    self.write("vektaris.dat", r.THREE)
                    os.chmod(os.path.join(self.dir, "vektaris.dat"), 0o444)
                before = tree(self.dir)
                result = self.vektaris(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"vektaris: {message}\n")
                self.assertEqual(tree(self.dir), before)
                if fifo:
                    os.unlink(os.path.join(self.dir, fifo))


class ImportTwice(ProgramTest):
    def test_a_second_import_of_the_same_table_adds_nothing(self):
        said, files = [], []

        def import_twice(directory):
            exported = run(["--print", "--csv", "table.csv"], directory)
            self.assertEqual(exported.returncode, 0, exported.stderr)
            with open(os.path.join(directory, "table.csv"), "ab") as f:
                f.write(b"8,Eight,,,,5,,,0,,\r\n2,'Two,,,,0,,,0,,\"a\nb\"\r\n")
            for _ in range(2):
                result = run(["--import", "table.csv"], directory)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                said.append(result.stdout.decode())
                with open(os.path.join(directory, "vektaris.dat"), "rb") as f:
                    files.append(f.read())

        t = self.start({"vektaris.dat": r.THREE, "vektaris.cfg": b"1 0"}, prepare=import_twice)
        self.assertEqual(said, [
            "vektaris: 2 episodes added to The Original Series, 3 already there\n",
            "vektaris: 0 episodes added to The Original Series, 5 already there\n"])
        self.assertEqual(files[1], files[0])
        t.dismiss_start()
        t.keys("M-t")
        t.wait_for("Library Statistics")
        lines = t.lines()
        row = next(i for i, line in enumerate(lines) if "number of episodes" in line)
        self.assertEqual(lines[row + 2].strip("\u2591\u2551 "), "5")
        t.keys("Enter")
        self.assertEqual(t.quit(r.saved(1)), 0)


class ImportBesideTheProgram(ProgramTest):
    def test_a_series_open_in_the_program_is_refused_another_is_not(self):
        t = self.start({"vektaris.dat": r.THREE, "vektaris.cfg": b"1 0"})
        t.dismiss_start()
        with open(t.path("new.csv"), "wb") as f:
            f.write(b"Episode No,Title\n8,Eight\n")
        before = t.file("vektaris.dat")
        refused = run(["--import", "new.csv"], t.dir)
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stderr.decode(),
                         "vektaris: another copy of the program has The Original Series open; "
                         "nothing was imported\n")
        self.assertEqual(t.file("vektaris.dat"), before)
        other = run(["--import", "new.csv", "--series", "2"], t.dir)
        self.assertEqual(other.returncode, 0, other.stderr)
        self.assertEqual([e.number for e in r.parse(t.file("vekttoon.dat"))], [8])
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), before)


class Arguments(Directory):
    def test_combinations_that_make_no_sense_exit_two(self):
        self.write("vektaris.dat", r.THREE)
        self.write("a.csv", HEADER)
        cases = [
            (["--print", "--import", "a.csv"], "--print and --import cannot be given together"),
            (["--import"], "--import needs the name of a CSV file"),
            (["--import", "-"], "--import needs the name of a CSV file"),
            (["--import", "a.csv", "--csv"], "--csv goes only with --print"),
            (["--by-title"], "--by-title goes only with --print"),
            (["--series", "2"], "--series goes only with --print or --import"),
            (["--print", "--series"], "--series needs a series number, 1 to 5"),
            (["--print", "--series", "6"], "'6' is not a series number, 1 to 5"),
            (["--print", "--series", "0"], "'0' is not a series number, 1 to 5"),
            (["--print", "--series", "x"], "'x' is not a series number, 1 to 5"),
            (["--print", "--csv", "--csv"], "'--csv' is given twice"),
            (["--print", "--series", "1", "--series", "2"], "'--series' is given twice"),
            (["--print", "a", "b"], "unknown argument 'b'"),
            (["--print", "-x"], "unknown argument '-x'"),
            (["out.txt", "--print"], "unknown argument 'out.txt'"),
            (["--help", "--print"], "--help and --version take no other option"),
            (["--print", "--version"], "--help and --version take no other option"),
        ]
        before = tree(self.dir)
        for args, message in cases:
            with self.subTest(args=args):
                result = self.vektaris(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(),
                                 f"vektaris: {message} (try vektaris --help)\n")
                self.assertEqual(tree(self.dir), before)


if __name__ == "__main__":
    unittest.main()
