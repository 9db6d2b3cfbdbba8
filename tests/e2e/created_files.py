"""Names created in a directory, as the kernel reports them (inotify), so that a test can act
the moment a file appears instead of looking for it between two sleeps."""

import ctypes
import os
import select
import struct

IN_MODIFY = 0x00000002
IN_CREATE = 0x00000100
IN_CLOEXEC = 0o2000000
_EVENT = struct.Struct("iIII")

_libc = ctypes.CDLL(None, use_errno=True)


class CreatedFiles:
    """events: what to report, names created by default (IN_MODIFY: files written)."""

    def __init__(self, directory, events=IN_CREATE):
        self.fd = _libc.inotify_init1(IN_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if _libc.inotify_add_watch(self.fd, os.fsencode(directory), events) < 0:
            os.close(self.fd)
            raise OSError(ctypes.get_errno(), "inotify_add_watch")

    def close(self):
        os.close(self.fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def next_name(self, timeout):
        """The next name created, or None when none is within the timeout."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return None
        data = os.read(self.fd, 4096)
        _, _, _, length = _EVENT.unpack_from(data)
        return data[_EVENT.size:_EVENT.size + length].rstrip(b"\0").decode()
