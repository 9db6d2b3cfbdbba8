"""The command line: --help and --version answer on standard output, any other argument is
refused on standard error; all of it before the terminal or any file is touched. --print and
--import have tests of their own (test_transfer)."""

import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import unittest

from terminal import BINARY, TERM, program_environment

USAGE = """Usage: vektaris [--help | --version]
       vektaris --print [--csv] [--by-title] [--series N] [FILE]
       vektaris --import FILE.csv [--replace] [--series N]
A full-screen catalogue of video recordings of the five Vektaris series.
Run it without arguments in the directory that holds the series files.

  --help       show this help and exit
  --version    show the version and exit
  --print      write the series' catalogue as Print Catalog does, to FILE or,
               without FILE or with -, to standard output
  --csv        the catalogue as a CSV table instead of plain-text pages
  --by-title   the episodes in title order instead of number order
  --import     add the episodes of a CSV table in the catalogue's columns that
               the series does not hold yet
  --replace    with --import: the series becomes the table's episodes; those it
               held are kept in the side file (vektaris.dat.unsaved)
  --series N   the series, 1 to 5 (default 1, The Original Series)

Exit status: 0 done, 1 failed (nothing imported), 2 bad arguments.
"""
VERSION = "vektaris 1.0\n"
MAN_PAGE = os.path.join(os.path.dirname(__file__), "..", "..", "vektaris.1")
# Files of a user's directory that an answer to the command line must leave as they are.
FILES = {"vektaris.dat": b"\x01" * 677, "vektaris.cfg": b"1 7\n"}


def tree(directory):
    """Every name in the directory with its bytes and modification time."""
    found = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            found[name] = (f.read(), os.stat(path).st_mtime_ns)
    return found


def run_in_terminal(args, cwd, env=None):
    """Runs the program with a pseudo-terminal as its standard input and output, stderr to a
    pipe. Returns the exit status, every byte written to the terminal and the stderr text."""
    controller, pane = pty.openpty()
    try:
        process = subprocess.Popen([BINARY, *args], cwd=cwd, stdin=pane, stdout=pane,
                                   stderr=subprocess.PIPE, start_new_session=True,
                                   env=program_environment(TERM, env))
        os.close(pane)
        pane = None
        shown = b""
        while True:
            ready, _, _ = select.select([controller], [], [], 10)
            if not ready:
                process.kill()
                raise AssertionError(f"{args!r}: no end after {shown!r}")
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the last holder of the terminal has closed it
                break
            if not chunk:
                break
            shown += chunk
        errors = process.stderr.read().decode()
        process.stderr.close()
        return process.wait(timeout=10), shown, errors
    finally:
        if pane is not None:
            os.close(pane)
        os.close(controller)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vektaris-e2e-")
        self.addCleanup(shutil.rmtree, self.dir)
        for name, data in FILES.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        self.before = tree(self.dir)

    def assertFilesUntouched(self):
        self.assertEqual(tree(self.dir), self.before)

    def test_options_answer_on_standard_output_and_exit_zero(self):
        cases = [
            (["--help"], USAGE),
            (["--version"], VERSION),
            # Every argument is an option, so the first one answers.
            (["--version", "--help"], VERSION),
            (["--help", "--help"], USAGE),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                status, shown, errors = run_in_terminal(args, self.dir)
                self.assertEqual(status, 0)
                # The terminal shows the text alone: no screen was set up or restored.
                self.assertEqual(shown.decode(), expected.replace("\n", "\r\n"))
                self.assertEqual(errors, "")
                self.assertFilesUntouched()

    def test_any_other_argument_is_named_on_one_line_and_exits_two(self):
        cases = [
            (["-h"], "'-h'"),
            (["-V"], "'-V'"),
            (["--helpme"], "'--helpme'"),
            (["--"], "'--'"),
            ([""], "''"),
            (["vektaris.dat"], "'vektaris.dat'"),
            # An option does not excuse another argument, before or after it.
            (["--help", "extra"], "'extra'"),
            (["stray", "--version"], "'stray'"),
            # What could move the cursor, change the terminal or add a line is shown escaped.
            (["a\nb"], r"'a\x0Ab'"),
            (["\x1b[2J\x1b]0;title\x07"], r"'\x1B[2J\x1B]0;title\x07'"),
            (["back\\slash"], r"'back\x5Cslash'"),
            (["caf\u00e9"], r"'caf\xC3\xA9'"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                status, shown, errors = run_in_terminal(args, self.dir)
                self.assertEqual(status, 2)
                self.assertEqual(shown, b"")
                self.assertEqual(errors,
                                 f"vektaris: unknown argument {named} (try vektaris --help)\n")
                self.assertFilesUntouched()

    def test_without_a_terminal_the_options_still_answer(self):
        cases = [(["--version"], 0, VERSION, ""), (["-x"], 2, "", "'-x'")]
        for args, expected_status, out, named in cases:
            with self.subTest(args=args):
                result = subprocess.run(["setsid", BINARY, *args], cwd=self.dir,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=10)
                self.assertEqual(result.returncode, expected_status, result.stderr)
                self.assertEqual(result.stdout, out)
                self.assertIn(named, result.stderr)
                self.assertFilesUntouched()

    def test_an_answer_that_cannot_be_written_is_not_a_success(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full here")
        for option in ["--help", "--version"]:
            with self.subTest(option=option):
                with open("/dev/full", "w") as full:
                    result = subprocess.run([BINARY, option], cwd=self.dir, stdout=full,
                                            stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                            text=True, timeout=10)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 "vektaris: cannot write: No space left on device\n")
                self.assertFilesUntouched()

    def test_the_terminal_s_refusals_name_the_program(self):
        cases = [({"TERM": "no-such-terminal"},
                  "vektaris: cannot use the terminal of type no-such-terminal\n")]
        for env, message in cases:
            with self.subTest(env=env):
                status, _, errors = run_in_terminal([], self.dir, env)
                self.assertEqual(status, 1)
                self.assertEqual(errors, message)
                self.assertFilesUntouched()

    def test_the_man_page_lists_every_option_of_the_usage(self):
        with open(MAN_PAGE) as f:
            page = f.read()
        options = re.findall(r"^  (--[a-z-]+)", USAGE, re.MULTILINE)
        self.assertEqual(options, ["--help", "--version", "--print", "--csv", "--by-title",
                                   "--import", "--replace", "--series"])
        for option in options:
            with self.subTest(option=option):
                # .B, or .BI for an option with a value.
                self.assertRegex(page, r"\.BI? " + re.escape(option.replace("-", "\\-")))


if __name__ == "__main__":
    unittest.main()
