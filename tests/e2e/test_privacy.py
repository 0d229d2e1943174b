"""Privacy: the programs cannot reach the network, and what the user types is
never written anywhere.

1. The executables import no network library and do not name one (so they
   cannot load one by name either).
2. A typing session in every layout writes nothing: no file in the program's
   folder or anywhere on the prefix's drive C: is created, changed or deleted
   (watched with inotify while it happens, so a file written and removed again
   is seen too), and the registry gains nothing. config.ini is written only
   when the settings window closes, which this session never opens, so even
   config.ini stays as it was.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import re
import select
import struct
import subprocess
from pathlib import Path

from harness import BIN_DIR, CLASSIC, PROGRAM, Scenario, scenario

OBJDUMP = "x86_64-w64-mingw32-objdump"

# Libraries through which a Windows program reaches a network: sockets,
# HTTP/FTP/URL download, DNS, network shares and adapters, RPC, directory
# services, dial-up, web services.
NETWORK_LIBRARIES = {
    "ws2_32.dll", "wsock32.dll", "winsock.dll", "mswsock.dll", "wininet.dll", "winhttp.dll", "urlmon.dll",
    "iphlpapi.dll", "dnsapi.dll", "netapi32.dll", "mpr.dll", "rpcrt4.dll", "wldap32.dll", "rasapi32.dll",
    "httpapi.dll", "webservices.dll", "winhttpcom.dll", "fwpuclnt.dll", "wnetapi.dll", "websocket.dll",
    "bits.dll", "qmgr.dll",
}
# Entry points a program would look up by name to do the same without an import.
NETWORK_FUNCTIONS = ["WSAStartup", "socket", "connect", "InternetOpen", "WinHttpOpen", "URLDownloadToFile",
                     "getaddrinfo", "DnsQuery", "HttpSendRequest"]


def imported_dlls(exe: Path) -> list[str]:
    out = subprocess.run([OBJDUMP, "-p", str(exe)], capture_output=True, text=True, check=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)", out, re.M)


def names_in_binary(data: bytes, names: list[str]) -> list[str]:
    """Names that occur in the file as ASCII or UTF-16LE text (any case); a
    function name must stand alone (not as a part of a longer identifier)."""
    low = data.lower()
    found = []
    for name in names:
        for enc in (name.lower().encode("ascii"), name.lower().encode("utf-16-le")):
            step = 2 if len(enc) > len(name) else 1
            pos = low.find(enc)
            while pos >= 0:
                before = low[pos - step:pos] if pos >= step else b""
                after = low[pos + len(enc):pos + len(enc) + step]
                if not _identifier(before) and not _identifier(after):
                    found.append(name)
                    break
                pos = low.find(enc, pos + 1)
            if name in found:
                break
    return found


def _identifier(b: bytes) -> bool:
    ch = b[:1]
    return bool(ch) and (ch.isalnum() or ch == b"_")


def test_executables_import_no_network_library(t: Scenario) -> None:
    for exe_name in (PROGRAM, CLASSIC):
        exe = BIN_DIR / exe_name
        dlls = [d.lower() for d in imported_dlls(exe)]
        # The reading itself works: the window and kernel libraries are there.
        t.check({"kernel32.dll", "user32.dll", "gdi32.dll"} <= set(dlls), f"{exe_name} imports read: {dlls}")
        t.equal(sorted(set(dlls) & NETWORK_LIBRARIES), [], f"network libraries imported by {exe_name}")
        data = exe.read_bytes()
        t.equal(names_in_binary(data, sorted(NETWORK_LIBRARIES)), [], f"network libraries named in {exe_name}")
        t.equal(names_in_binary(data, NETWORK_FUNCTIONS), [], f"network functions named in {exe_name}")
        # The check can see a name that is there: one the program does load by name.
        t.equal(names_in_binary(data, ["User32.dll"]), ["User32.dll"], f"{exe_name} names User32.dll")


# ---------------------------------------------------------------- writes

IN_MODIFY, IN_ATTRIB, IN_CLOSE_WRITE = 0x002, 0x004, 0x008
IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x040, 0x080, 0x100, 0x200
IN_Q_OVERFLOW, IN_ISDIR, IN_NONBLOCK = 0x4000, 0x40000000, 0o4000
# A write always raises IN_MODIFY (truncation too); IN_CLOSE_WRITE only says a
# file opened for writing was closed, whether or not anything was written.
OPENED_FOR_WRITING = "closed after opening for writing"
_EVENTS = {IN_MODIFY: "modified", IN_ATTRIB: "attributes", IN_CLOSE_WRITE: OPENED_FOR_WRITING,
           IN_MOVED_FROM: "moved away", IN_MOVED_TO: "moved in", IN_CREATE: "created", IN_DELETE: "deleted"}


class WriteWatch:
    """Every write below some folders, through Linux inotify (folders made while
    watching are watched too). No package needed: libc through ctypes."""

    def __init__(self, roots: list[Path]) -> None:
        self._libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self._libc.inotify_add_watch.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_uint32]
        self.fd = self._libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders: dict[int, Path] = {}
        self.events: list[str] = []
        self.overflow = False
        for root in roots:
            self._add_tree(root)

    def _add_tree(self, root: Path) -> None:
        for folder in [root, *(p for p in root.rglob("*") if p.is_dir() and not p.is_symlink())]:
            wd = self._libc.inotify_add_watch(self.fd, os.fsencode(folder), sum(_EVENTS))
            if wd < 0:
                raise OSError(ctypes.get_errno(), f"inotify_add_watch {folder}")
            self.folders[wd] = folder

    def read(self) -> list[str]:
        """Events so far, as "<what>: <path>"."""
        while select.select([self.fd], [], [], 0)[0]:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            pos = 0
            while pos < len(data):
                wd, mask, _cookie, length = struct.unpack_from("iIII", data, pos)
                name = data[pos + 16:pos + 16 + length].rstrip(b"\0").decode(errors="replace")
                pos += 16 + length
                if mask & IN_Q_OVERFLOW:
                    self.overflow = True
                if wd not in self.folders:
                    continue
                path = self.folders[wd] / name if name else self.folders[wd]
                self.events += [f"{what}: {path}" for bit, what in _EVENTS.items() if mask & bit]
                if mask & IN_CREATE and mask & IN_ISDIR and path.is_dir():
                    self._add_tree(path)
        return self.events

    def close(self) -> None:
        os.close(self.fd)


def registry_keys(prefix: Path) -> dict[str, list[str]]:
    """Every key of the prefix's registry files with its value lines."""
    keys: dict[str, list[str]] = {}
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        current = None
        for line in (prefix / hive).read_text(errors="replace").splitlines():
            m = re.match(r"^\[(.*)\] \d+", line)
            if m:
                current = f"{hive}:{m.group(1)}"
                keys[current] = []
            elif current and line and not line.startswith(("#", ";")):
                keys[current].append(line)
    return keys


# Wine's X11 driver rewrites its display adapter's driver date each time a
# Wine session starts (the display adapter device class): not the program's.
REGISTRY_IGNORED = re.compile(r"^system\.reg:System\\\\CurrentControlSet\\\\Control\\\\Class\\\\"
                              r"\{4D36E968-E325-11CE-BFC1-08002BE10318\}\\\\\d{4}$", re.I)

# Per layout: a line of text with letters, digits, punctuation and spaces,
# typed three times into notepad while the program runs.
TYPED = ["secret password 1234", "user@example.org 0987", "Hunter2! top-secret", "card 4111 1111 1111 1111",
         "the quick brown fox; 42"]
CAPTIONS_LAYOUT = 4


@scenario(timeout=240)
def test_typing_session_writes_nothing(t: Scenario) -> None:
    folders = [t.app_dir(name=f"layout{layout}", config={"Layout": layout}) for layout in range(5)]
    drive_c = t.prefix / "drive_c"
    # The registry files are written when the wineserver ends: end this one
    # to read the registry as it stands before the session.
    t.restart_wine()
    registry_before = registry_keys(t.prefix)
    files = [t.watch(f) for f in folders]

    watch = WriteWatch([drive_c, *folders])
    try:
        # The watch sees a write where the program could make one.
        probe = drive_c / "users" / "Public" / "privacy-probe.txt"
        probe.write_text("probe")
        probe.unlink()
        t.check(any(str(probe) in e for e in watch.read()), f"the watch saw the probe file: {watch.read()}")
        watch.events.clear()

        pad = t.notepad()
        edit_end = None
        for layout, folder in enumerate(folders):
            app = t.start(folder, name=f"layout{layout}")
            ov = app.wait_form("FrmMain", what=f"the overlay in layout {layout}")
            t.inspector.text(ov["hwnd"])  # start-up is over
            pad.focus()
            if edit_end is None:
                win = pad.app.window("Notepad", children=True)
                r = next(c for c in win["children"] if c["class"].lower() == "edit")["rect"]
                edit_end = (r["right"] - 20, r["bottom"] - 20)
            # Clicks and wheel steps in notepad (the caret goes to the end), then a line.
            # (No --sync: it waits forever when the pointer is already there.)
            t.x.xdotool("mousemove", *edit_end, "click", "1")
            t.x.click(4)
            t.x.click(5)
            t.x.type(" ".join([TYPED[layout]] * 3))  # some 70 keys per layout
            t.x.key("Return")
            if layout == CAPTIONS_LAYOUT:
                # The program saw the keys: their caption windows are still fading.
                forms = t.inspector("diag", app.winpid)["forms"]
                t.check(forms > 1, f"caption windows open after typing in layout {layout} (forms {forms})")
            t.inspector.close(ov["hwnd"])
            app.wait_exit(30)
        text = pad.text()
        for line in TYPED:
            t.check(line in text, f"notepad got {line!r} (input really flowed): {text!r}")
        events = watch.read()
    finally:
        watch.close()

    t.check(not watch.overflow, "no inotify event was lost")
    writes = [e for e in events if not e.startswith(OPENED_FOR_WRITING)]
    t.equal(writes, [], "files written in the program's folders or on drive C: during the session")
    # Reading settings ends with the system's profile flush, which under Wine
    # opens config.ini for writing (and writes nothing when nothing changed):
    # config.ini is the one file the program may even open that way.
    opened = sorted({e.split(": ", 1)[1] for e in events if e.startswith(OPENED_FOR_WRITING)})
    t.equal([p for p in opened if Path(p).name != "config.ini" or Path(p).parent not in folders], [],
            "files other than config.ini opened for writing")
    for folder, changes in zip(folders, files):
        t.equal(changes.changes(), {"created": [], "modified": [], "deleted": []}, f"files of {folder.name}")

    t.restart_wine()
    registry_after = registry_keys(t.prefix)
    changed = sorted(k for k in set(registry_before) | set(registry_after)
                     if registry_before.get(k) != registry_after.get(k) and not REGISTRY_IGNORED.match(k))
    t.equal(changed, [], "registry keys added or changed during the session")
