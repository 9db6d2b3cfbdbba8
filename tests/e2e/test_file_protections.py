"""What protects the files: a save keeps write protection, owner, group, mode and hard links,
works in directories that take no new files, and never reads endlessly or replaces what is
not a plain file; leftovers of killed saves go at the next save."""

import atexit
import fcntl
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import termios
import tempfile
import unittest

import records as r
from terminal import (AS_NOBODY, BINARY, NOBODY, UNSAVED_QUESTION, ProgramTest,
                      private_mounts_work)

from records import CFG, THREE, TWO
ROOT = 0


def runnable_by(program, as_user):
    """The program where the user may run it: a checkout under a private home is out of his
    reach, so root runs a copy from a directory of its own."""
    if (not program or not os.path.exists(program) or os.geteuid() != 0
            or subprocess.run([*as_user, "test", "-x", program]).returncode == 0):
        return program
    directory = tempfile.mkdtemp(prefix="vektaris-e2e-runnable-")
    atexit.register(shutil.rmtree, directory, True)
    os.chmod(directory, 0o755)
    copy = os.path.join(directory, os.path.basename(program))
    shutil.copy(program, copy)
    os.chmod(copy, 0o755)
    return copy


NOBODY_BINARY = runnable_by(BINARY, AS_NOBODY)


def nobody_may_run_the_program():
    return (os.geteuid() == 0
            and subprocess.run([*AS_NOBODY, "test", "-x", NOBODY_BINARY]).returncode == 0)


def needs_nobody(test):
    return unittest.skipUnless(nobody_may_run_the_program(),
                               "needs root, and a binary that the user nobody may run")(test)


def own(path, uid, mode):
    os.chown(path, uid, uid)
    os.chmod(path, mode)


def make_device(path, minor):
    """A memory device like the system's (1, minor), made here so that the system's is safe."""
    try:
        os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, minor))
        return True
    except OSError:
        return False


def devices_can_be_made():
    with tempfile.TemporaryDirectory() as d:
        return make_device(os.path.join(d, "null"), 3)


def needs_devices(test):
    return unittest.skipUnless(devices_can_be_made(), "no device node can be made here (mknod "
                                                      "refused)")(test)


def kind(path):
    mode = os.lstat(path).st_mode
    for test, name in ((stat.S_ISREG, "file"), (stat.S_ISFIFO, "fifo"), (stat.S_ISCHR, "device"),
                       (stat.S_ISLNK, "link"), (stat.S_ISDIR, "directory")):
        if test(mode):
            return name
    return "other"


class ProtectionTest(ProgramTest):
    def start_as(self, user, files, prepare=None):
        """The program as this user (None) or as nobody; for nobody the directory and files
        are his, unless prepare gives them to someone else."""
        def setup(directory):
            if user == NOBODY:
                own(directory, NOBODY, 0o755)
                for name in files:
                    os.chown(os.path.join(directory, name), NOBODY, NOBODY)
            if prepare:
                prepare(directory)
        if user == NOBODY:
            return self.start(files, prepare=setup, prefix=AS_NOBODY, binary=NOBODY_BINARY)
        return self.start(files, prepare=setup)

    def delete_first(self, t):
        t.dismiss_start()
        t.keys("M-d")

    def assert_save_fails(self, t):
        t.keys("M-v")
        screen = t.wait_box("Error", "Can't Save Series!")
        self.assertNotIn("has been saved!", screen)
        t.keys("Enter")
        t.wait_gone(" Error ")

    def print_to(self, t, name, box, text):
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.type(name)
        t.keys("Enter")
        t.close_box(box, text)


def users():
    """This user (root on the test machines) and, where he can run the program, nobody."""
    return [("this user", None)] + ([("nobody", NOBODY)] if nobody_may_run_the_program() else [])


class WriteProtection(ProtectionTest):
    # As root, the fault tests show it (test_faults).
    @needs_nobody
    def test_another_users_write_protected_series_file_is_not_saved_over(self):
        t = self.start_as(NOBODY, {"vektaris.dat": THREE},
                          lambda d: os.chmod(os.path.join(d, "vektaris.dat"), 0o444))
        self.delete_first(t)
        self.assert_save_fails(t)
        self.assertEqual(t.quit_unsaved(), 0)
        self.assertEqual(t.file("vektaris.dat"), THREE)
        self.assertEqual(t.file("vektaris.dat.unsaved"), TWO)
        self.assertEqual(os.stat(t.path("vektaris.dat")).st_mode & 0o777, 0o444)
        self.assertEqual(t.file(CFG), b"1 5")
        self.assertEqual(t.names(), [CFG, "vektaris.dat", "vektaris.dat.unsaved"])

    def test_a_write_protected_configuration_is_not_rewritten(self):
        for who, user in users():
            with self.subTest(user=who):
                t = self.start_as(user, {"vektaris.dat": THREE, CFG: b"1 0"},
                                  lambda d: os.chmod(os.path.join(d, CFG), 0o444))
                self.delete_first(t)
                self.assertEqual(t.quit(r.saved(1)), 0)
                self.assertEqual(t.file("vektaris.dat"), TWO)
                self.assertEqual(t.file(CFG), b"1 0")
                self.assertEqual(t.names(), [CFG, "vektaris.dat"])

    def test_print_catalog_refuses_a_write_protected_file(self):
        for who, user in users():
            with self.subTest(user=who):
                t = self.start_as(user, {"vektaris.dat": THREE, "vektaris.txt": b"kept"},
                                  lambda d: os.chmod(os.path.join(d, "vektaris.txt"), 0o444))
                t.dismiss_start()
                t.keys("M-r", "p")
                t.wait_for(" Print Catalog ")
                t.keys("Enter")
                # Yes to replacing it: the protection must still refuse the write.
                t.wait_box("Confirm", "vektaris.txt exists.\nReplace it?")
                t.keys("y")
                t.close_box("Error", "Can't print catalog to\nvektaris.txt")
                self.assertEqual(t.quit(r.saved(1)), 0)
                self.assertEqual(t.file("vektaris.txt"), b"kept")
                self.assertEqual(t.names(), [CFG, "vektaris.dat", "vektaris.txt"])


class SharedDirectories(ProtectionTest):
    @needs_nobody
    def test_files_that_may_be_written_are_saved_in_place(self):
        cases = [
            # The user may write his files but not make new ones beside them.
            ("a directory that takes no new files", ROOT, 0o755, NOBODY, 0o644),
            # Root's files, shared with all, in a shared directory: a replacement by the user
            # would be the user's, and the sticky directory would not let it in.
            ("root's shared files in a sticky directory", ROOT, 0o1777, ROOT, 0o666),
        ]
        for name, directory_owner, directory_mode, file_owner, file_mode in cases:
            with self.subTest(case=name):
                def prepare(d):
                    for f in ("vektaris.dat", CFG):
                        own(os.path.join(d, f), file_owner, file_mode)
                    own(d, directory_owner, directory_mode)
                t = self.start_as(NOBODY, {"vektaris.dat": THREE, CFG: b"1 0"}, prepare)
                before = {f: os.stat(t.path(f)).st_ino for f in ("vektaris.dat", CFG)}
                self.delete_first(t)
                t.keys("M-v")
                t.close_box("Message", r.saved(1))
                self.assertEqual(t.file("vektaris.dat"), TWO)
                self.assertEqual(t.quit(r.saved(1)), 0)
                self.assertEqual(t.file(CFG), b"1 5")
                for f in ("vektaris.dat", CFG):
                    st = os.stat(t.path(f))
                    self.assertEqual((st.st_ino, st.st_uid, st.st_mode & 0o7777),
                                     (before[f], file_owner, file_mode), f)
                self.assertEqual(t.names(), [CFG, "vektaris.dat"])


class OwnersAndLinks(ProtectionTest):
    def test_root_keeps_the_owner_group_and_mode_of_another_users_files(self):
        def prepare(d):
            own(os.path.join(d, "vektaris.dat"), NOBODY, 0o640)
            own(os.path.join(d, CFG), NOBODY, 0o600)
        t = self.start({"vektaris.dat": THREE, CFG: b"1 0"}, prepare=prepare)
        self.delete_first(t)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file(CFG), b"1 5")
        for f, mode in (("vektaris.dat", 0o640), (CFG, 0o600)):
            st = os.stat(t.path(f))
            self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (NOBODY, NOBODY, mode), f)

    def test_a_hard_linked_series_file_keeps_its_other_name(self):
        t = self.start({"vektaris.dat": THREE},
                       prepare=lambda d: os.link(os.path.join(d, "vektaris.dat"),
                                                 os.path.join(d, "shelf.dat")))
        inode = os.stat(t.path("vektaris.dat")).st_ino
        self.delete_first(t)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(t.file("shelf.dat"), TWO)
        self.assertEqual(os.stat(t.path("shelf.dat")).st_ino, inode)
        self.assertEqual(t.names(), ["shelf.dat", CFG, "vektaris.dat"])


FS_IOC_GETFLAGS, FS_IOC_SETFLAGS = 0x80086601, 0x40086602
NODUMP_AND_NOATIME = 0x40 | 0x80  # chattr +d +A


def inode_flags(path, flags=None):
    """The file's inode flags, as lsattr shows them; set first when flags are given."""
    fd = os.open(path, os.O_RDONLY)
    try:
        if flags is not None:
            fcntl.ioctl(fd, FS_IOC_SETFLAGS, struct.pack("i", flags))
        return struct.unpack("i", fcntl.ioctl(fd, FS_IOC_GETFLAGS, b"\0" * 4))[0]
    finally:
        os.close(fd)


class AttributesAndFlags(ProtectionTest):
    def test_a_replaced_series_file_keeps_its_extended_attributes_and_inode_flags(self):
        def prepare(d):
            path = os.path.join(d, "vektaris.dat")
            try:
                os.setxattr(path, "user.comment", b"my collection")
                inode_flags(path, inode_flags(path) | NODUMP_AND_NOATIME)
            except OSError:
                self.skipTest("this file system takes no user attributes or inode flags")
        t = self.start({"vektaris.dat": THREE}, prepare=prepare)
        path = t.path("vektaris.dat")
        before = (os.stat(path).st_ino, inode_flags(path))
        self.delete_first(t)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertNotEqual(os.stat(path).st_ino, before[0])
        self.assertEqual(os.getxattr(path, "user.comment"), b"my collection")
        self.assertEqual(inode_flags(path), before[1])


class BoundFiles(ProtectionTest):
    @unittest.skipUnless(private_mounts_work(), "this sandbox refuses a private mount namespace")
    def test_files_bound_over_their_names_are_saved_in_place(self):
        store = tempfile.mkdtemp(prefix="vektaris-e2e-store-")
        self.addCleanup(shutil.rmtree, store, ignore_errors=True)
        series, settings = os.path.join(store, "series"), os.path.join(store, "settings")
        for path, data in ((series, THREE), (settings, b"1 0")):
            with open(path, "wb") as f:
                f.write(data)
        # As a container binds its data files, in a mount namespace of the program's own.
        bind = ('mount --bind "$1" vektaris.dat && mount --bind "$2" vektaris.cfg && '
                'shift 2 && exec "$@"')
        t = self.start({"vektaris.dat": b"under", CFG: b"under"},
                       prefix=("unshare", "-rm", "sh", "-c", bind, "sh", series, settings))
        self.delete_first(t)
        t.keys("M-v")
        t.close_box("Message", r.saved(1))
        with open(series, "rb") as f:
            self.assertEqual(f.read(), TWO)
        self.assertEqual(t.quit(r.saved(1)), 0)
        with open(settings, "rb") as f:
            self.assertEqual(f.read(), b"1 5")
        self.assertEqual([t.file(n) for n in ("vektaris.dat", CFG)], [b"under", b"under"])
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])
        self.assertEqual(sorted(os.listdir(store)), ["series", "settings"])


class NotPlainFiles(ProtectionTest):
    def test_a_fifo_as_the_series_file_is_a_series_that_cannot_be_read(self):
        for end in ("Alt-X", "SIGTERM", "SIGHUP"):
            with self.subTest(end=end):
                t = self.start(prepare=lambda d: os.mkfifo(os.path.join(d, "vektaris.dat")))
                t.wait_for("Database Library")
                t.keys("Enter")
                t.close_box("Error", r.load_failure(1))
                if end == "Alt-X":
                    self.assert_save_fails(t)
                    self.assertEqual(t.quit_unsaved(changed=False), 0)
                else:
                    number = getattr(signal, end)
                    t.signal(number)
                    self.assertEqual(t.exit_status(), 128 + number)
                self.assertEqual(kind(t.path("vektaris.dat")), "fifo")
                self.assertEqual(t.file(CFG), b"1 0")

    def test_a_fifo_as_the_configuration_is_neither_read_nor_written(self):
        t = self.start({"vektaris.dat": THREE}, prepare=lambda d: os.mkfifo(os.path.join(d, CFG)))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Message", r.loaded(1))
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), TWO)
        self.assertEqual(kind(t.path(CFG)), "fifo")

    def test_a_link_to_an_endless_device_is_not_read(self):
        # Were it read, records would fill the memory up to this limit, not the machine's.
        limit = 512 << 20
        t = self.start(prepare=lambda d: os.symlink("/dev/zero", os.path.join(d, "vektaris.dat")),
                       prefix=("prlimit", f"--as={limit}"))
        t.wait_for("Database Library")
        t.keys("Enter")
        t.wait_box("Error", r.load_failure(1))
        self.assertLess(self.peak_memory(t.pid()), limit // 8)
        t.keys("Enter")
        t.wait_gone(" Error ")
        self.assert_save_fails(t)
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertEqual(os.readlink(t.path("vektaris.dat")), "/dev/zero")

    @staticmethod
    def peak_memory(pid):
        with open(f"/proc/{pid}/status") as f:
            line = next(line for line in f if line.startswith("VmHWM:"))
        return int(line.split()[1]) * 1024

    @needs_devices
    def test_links_to_a_device_node_never_replace_it(self):
        t = self.start({"vektaris.dat": THREE}, prepare=self.links_to_a_null_device)
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertEqual([kind(t.path(n)) for n in ("null", "vektaris.dat", CFG)],
                         ["device", "link", "link"])
        self.assertEqual(t.names(), ["null", CFG, "vektaris.dat", "vektaris.dat.kept"])

    @staticmethod
    def links_to_a_null_device(d):
        make_device(os.path.join(d, "null"), 3)
        os.rename(os.path.join(d, "vektaris.dat"), os.path.join(d, "vektaris.dat.kept"))
        for name in ("vektaris.dat", CFG):
            os.symlink("null", os.path.join(d, name))


class PrintToDevicesAndFifos(ProtectionTest):
    @needs_devices
    def test_a_catalog_goes_into_a_device_and_the_device_stays(self):
        def prepare(d):
            make_device(os.path.join(d, "null"), 3)
            make_device(os.path.join(d, "full"), 7)
        t = self.start({"vektaris.dat": THREE}, prepare=prepare)
        t.dismiss_start()
        self.print_to(t, "null", "Message", "Catalog printed to\nnull")
        self.print_to(t, "full", "Error", "Can't print catalog to\nfull")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual([kind(t.path(n)) for n in ("full", "null")], ["device", "device"])
        self.assertEqual(t.names(), ["full", "null", CFG, "vektaris.dat"])

    def test_a_catalog_goes_into_a_fifo_that_a_program_reads(self):
        t = self.start({"vektaris.dat": THREE}, prepare=lambda d: os.mkfifo(os.path.join(d, "lp")))
        t.dismiss_start()
        # No program reads it yet: refused at once rather than waited on.
        self.print_to(t, "lp", "Error", "Can't print catalog to\nlp")
        reader = os.open(t.path("lp"), os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        self.print_to(t, "lp", "Message", "Catalog printed to\nlp")
        printed = os.read(reader, 1 << 20)
        for title in (b"Three", b"Five", b"Seven"):
            self.assertIn(title, printed)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(kind(t.path("lp")), "fifo")
        self.assertEqual(t.names(), ["lp", CFG, "vektaris.dat"])


STRANGER = 4242
KEPT_ASIDE = re.compile(r"vektaris\.dat\.unsaved\.[A-Za-z0-9]{6}")


def plant(d, name, target, owner):
    """A link that owner put in the directory."""
    os.symlink(target, os.path.join(d, name))
    os.lchown(os.path.join(d, name), owner, owner)


class SharedDirectoryLinks(ProtectionTest):
    """The victim (nobody) works in a directory that is sticky and writable by all, as the
    system's temporary one; another user plants links there to the victim's own files."""

    def victims_store(self):
        store = tempfile.mkdtemp(prefix="vektaris-e2e-victim-")
        self.addCleanup(shutil.rmtree, store, True)
        own(store, NOBODY, 0o755)
        for name, data in (("notes", b"my notes"), ("thesis", b"my thesis")):
            with open(os.path.join(store, name), "wb") as f:
                f.write(data)
            own(os.path.join(store, name), NOBODY, 0o644)
        return store

    def start_shared(self, files, plant_links):
        def prepare(d):
            own(d, ROOT, 0o1777)
            plant_links(d)
        return self.start_as(NOBODY, files, prepare)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    @needs_nobody
    def test_another_users_links_are_not_followed_nor_made_through(self):
        store = self.victims_store()
        def links(d):
            plant(d, CFG, os.path.join(store, "notes"), STRANGER)
            plant(d, "vektaris.dat", os.path.join(store, "made.dat"), STRANGER)
        t = self.start_shared({}, links)
        t.wait_for("Database Library")
        t.keys("Enter")
        t.close_box("Error", r.load_failure(1))
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!\nIts link is another user's.")
        t.keys("M-x")
        t.close_box("Error", "Can't Save Series!")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read(os.path.join(store, "notes")), b"my notes")
        self.assertEqual(sorted(os.listdir(store)), ["notes", "thesis"])
        self.assertEqual([kind(t.path(n)) for n in (CFG, "vektaris.dat")], ["link", "link"])

    @needs_nobody
    def test_no_series_file_is_made_through_the_users_own_dangling_link(self):
        store = self.victims_store()
        made = os.path.join(store, "made.dat")
        t = self.start_shared({}, lambda d: plant(d, "vektaris.dat", made, NOBODY))
        t.dismiss_start()
        t.keys("M-v")
        t.close_box("Error", "Can't Save Series!\nIts link leads nowhere.")
        self.assertEqual(t.quit_unsaved(changed=False), 0)
        self.assertEqual(sorted(os.listdir(store)), ["notes", "thesis"])

    @needs_nobody
    def test_the_directory_owners_links_are_followed(self):
        store = self.victims_store()
        series = os.path.join(store, "series.dat")
        with open(series, "wb") as f:
            f.write(THREE)
        own(series, NOBODY, 0o644)
        t = self.start_shared({}, lambda d: plant(d, "vektaris.dat", series, ROOT))
        self.delete_first(t)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(self.read(series), TWO)
        self.assertEqual(kind(t.path("vektaris.dat")), "link")

    @needs_nobody
    def test_a_side_file_name_held_by_a_link_gives_a_name_of_its_own(self):
        for end in ("Alt-X", "SIGHUP"):
            with self.subTest(end=end):
                store = self.victims_store()
                def links(d):
                    # The series file may not be written, so the changes go to the side file.
                    os.chmod(os.path.join(d, "vektaris.dat"), 0o444)
                    plant(d, "vektaris.dat.unsaved", os.path.join(store, "thesis"), STRANGER)
                t = self.start_shared({"vektaris.dat": THREE}, links) if end == "Alt-X" else \
                    self.start_shared_with_stderr({"vektaris.dat": THREE}, links)
                self.delete_first(t)
                if end == "Alt-X":
                    t.keys("M-x")
                    t.close_box("Error", "Can't Save Series!")
                    t.wait_box("Confirm", UNSAVED_QUESTION)
                    t.keys("n")
                    t.wait_for("The episodes are kept in")
                    name = KEPT_ASIDE.search(t.screen()).group(0)
                    t.keys("Enter")
                    self.assertEqual(t.exit_status(), 0)
                else:
                    t.signal(signal.SIGHUP)
                    self.assertEqual(t.exit_status(), 128 + signal.SIGHUP)
                    name = KEPT_ASIDE.search(t.stderr_text()).group(0)
                self.assertEqual(t.file(name), TWO)
                self.assertEqual(os.stat(t.path(name)).st_uid, NOBODY)
                self.assertEqual(t.file("vektaris.dat"), THREE)
                self.assertEqual(self.read(os.path.join(store, "thesis")), b"my thesis")
                self.assertEqual(kind(t.path("vektaris.dat.unsaved")), "link")

    def start_shared_with_stderr(self, files, plant_links):
        def prepare(d):
            own(d, NOBODY, 0o755)
            os.chown(os.path.join(d, "vektaris.dat"), NOBODY, NOBODY)
            own(d, ROOT, 0o1777)
            plant_links(d)
        return self.start(files, prepare=prepare, prefix=AS_NOBODY, binary=NOBODY_BINARY,
                          stderr=True)


class NoRoomForALockFile(ProtectionTest):
    @needs_nobody
    def test_a_second_copy_is_still_told_of_the_first(self):
        # The user may write his series file but make no file beside it.
        a = self.start_as(NOBODY, {"vektaris.dat": THREE}, lambda d: own(d, ROOT, 0o755))
        a.dismiss_start()
        b = self.start(beside=a, prefix=AS_NOBODY, binary=NOBODY_BINARY)
        b.dismiss_start()
        b.close_box("Message", "Another copy of the program has this series open!")
        b.keys("M-d")
        self.assertEqual(b.quit(r.saved(1)), 0)
        # B's save wrote the file in place, and A sees that.
        a.keys("M-x")
        a.wait_box("Confirm", "The series file was changed by another program.\nSave over it?")
        a.keys("y")
        a.close_box("Message", r.saved(1))
        self.assertEqual(a.exit_status(), 0)
        self.assertEqual(os.listdir(a.dir), ["vektaris.dat"])


def waiting_bytes(fd):
    """The bytes in a FIFO that its reader has not read."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class PrintToAFifoThatTakesNothing(ProtectionTest):
    def test_a_stop_signal_ends_the_wait_and_the_series_is_saved(self):
        many = r.series(*(r.episode(n, b"Episode %d" % n, abstract=b"x" * 500)
                          for n in range(1, 301)))
        t = self.start({"vektaris.dat": many}, prepare=lambda d: os.mkfifo(os.path.join(d, "lp")))
        # A reader that never reads: the catalogue fills the FIFO and the write must wait.
        reader = os.open(t.path("lp"), os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        self.delete_first(t)
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.type("lp")
        t.keys("Enter")
        t.wait_until(lambda: waiting_bytes(reader) > 0, "the catalogue in the FIFO")
        self.assertTrue(t.running())
        t.signal(signal.SIGTERM)
        self.assertEqual(t.exit_status(), 128 + signal.SIGTERM)
        self.assertEqual(t.file("vektaris.dat"), many[r.SIZE:])
        self.assertEqual(kind(t.path("lp")), "fifo")


class LeftoversOfKilledSaves(ProtectionTest):
    def test_the_next_save_removes_the_leftovers_that_no_save_is_writing(self):
        leftovers = {".vektaris.dat.tmp.Ab12Cd": b"killed", ".vektaris.cfg.tmp.x9Y8z7": b"killed",
                     ".vektaris.dat.tmp.Locked": b"still being written"}
        t = self.start({"vektaris.dat": THREE, **leftovers}, prepare=self.lock_one)
        self.delete_first(t)
        t.keys("M-v")
        t.close_box("Message", r.saved(1))
        self.assertNotIn(".vektaris.dat.tmp.Ab12Cd", t.names())
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.names(), [".vektaris.dat.tmp.Locked", CFG, "vektaris.dat"])
        self.assertEqual(t.file(".vektaris.dat.tmp.Locked"), b"still being written")
        self.assertEqual(t.file("vektaris.dat"), TWO)

    def lock_one(self, d):
        # As a save still running in another copy of the program holds it.
        fd = os.open(os.path.join(d, ".vektaris.dat.tmp.Locked"), os.O_RDWR)
        self.addCleanup(os.close, fd)
        fcntl.flock(fd, fcntl.LOCK_EX)


if __name__ == "__main__":
    unittest.main()
