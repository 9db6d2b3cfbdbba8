"""A real terminal for end-to-end tests: the program runs in tmux in a fresh directory."""

import os
import shutil
import subprocess
import tempfile
import time
import uuid

BINARY = os.environ.get("VEKTARIS_BINARY", "")
WIDTH, HEIGHT = 80, 25
TERM = "xterm-256color"


class Terminal:
    """One program run in its own tmux server, in a fresh temporary directory."""

    def __init__(self, files=None, width=WIDTH, height=HEIGHT, term=TERM, env=None):
        self.dir = tempfile.mkdtemp(prefix="vektaris-e2e-")
        for name, data in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        self.socket = "vektaris-" + uuid.uuid4().hex[:12]
        self.status_file = os.path.join(self.dir, ".exit-status")
        extra = " ".join(f"{k}={v}" for k, v in (env or {}).items())
        command = (f"cd '{self.dir}' && env TERM={term} {extra} '{BINARY}'; "
                   f"echo $? > '{self.status_file}'; sleep 600")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                  "sh", "-c", command)
        self.tmux("set-option", "-g", "status", "off")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # Input
    def keys(self, *keys):
        """tmux key names, e.g. "M-x", "Enter", "Tab", "Escape", "F10"."""
        for key in keys:
            self.tmux("send-keys", key)
            time.sleep(0.05)

    def type(self, text):
        self.tmux("send-keys", "-l", text)
        time.sleep(0.05)

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    # Output
    def screen(self):
        return self.tmux("capture-pane", "-p")

    def lines(self):
        return self.screen().split("\n")

    def wait_for(self, text, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.screen():
                return self.screen()
            time.sleep(0.05)
        raise AssertionError(f"{text!r} did not appear; the screen shows:\n{self.screen()}")

    def wait_any(self, texts, timeout=5.0):
        """Waits until one of the texts shows; returns it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.screen()
            for text in texts:
                if text in screen:
                    return text
            time.sleep(0.05)
        raise AssertionError(f"none of {texts!r} appeared; the screen shows:\n{self.screen()}")

    def wait_gone(self, text, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text not in self.screen():
                return
            time.sleep(0.05)
        raise AssertionError(f"{text!r} stayed on the screen:\n{self.screen()}")

    def exit_status(self, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError(f"the program did not end; the screen shows:\n{self.screen()}")

    def pid(self):
        """The program's process id."""
        shell = self.tmux("list-panes", "-F", "#{pane_pid}").strip()
        out = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout
        return int(out.split()[0])

    def file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def has_file(self, name):
        return os.path.exists(os.path.join(self.dir, name))

    def dismiss_start(self):
        """Closes the About box and the load box shown at start-up."""
        self.wait_for("Database Library")
        self.keys("Enter")
        shown = self.wait_any(["has been", "Can't Load Series!"])
        self.keys("Enter")
        self.wait_gone(shown)
