#!/usr/bin/env python3
"""End-to-end test bench: the real Windows programs under Wine on a private Xvfb.

Run it through tests/e2e/run.sh (or `make e2e`). Standard library only.

One run = one Xvfb display and one template Wine prefix. Every scenario gets
its own clone of the template (a fresh wineserver, so no atoms, windows or
processes of an earlier scenario survive), its own folders under
build/e2e/run/<scenario>/, and is cleaned up afterwards whatever happened.
A failed scenario leaves a screenshot, the window list and the logs under
build/e2e/artifacts/<scenario>/.

A scenario is a function named test_* in a module tests/e2e/test_*.py that
takes the scenario context `t` (class Scenario below); see tests/e2e/README.md.
"""

from __future__ import annotations

import argparse
import fcntl
import hashlib
import importlib.util
import inspect
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path
from typing import Any, Callable, Iterable

ROOT = Path(__file__).resolve().parents[2]
E2E_DIR = Path(__file__).resolve().parent
OUT = ROOT / "build" / "e2e"
ARTIFACTS = OUT / "artifacts"
RUNS = OUT / "run"
TEMPLATE = OUT / "template"

# Where the programs under test are; E2E_BIN_DIR points elsewhere (e.g. a
# build in another folder).
BIN_DIR = Path(os.environ.get("E2E_BIN_DIR", ROOT / "build" / "windows"))
PROGRAM = "taplumo.exe"
CLASSIC = "taplumo-classic.exe"
INSPECTOR = "inspector.exe"
# Test-only VERSION.dll (tools/fakeversion): names the system language as
# the environment says; see Scenario.system_language.
FAKE_VERSION_DLL = Path("fakeversion") / "version.dll"
WIN32_TESTS = "taplumo_win32_tests.exe"

SCREEN_W, SCREEN_H = 1024, 768
# Slower machines: multiply every timeout.
TIMEOUT_SCALE = float(os.environ.get("E2E_TIMEOUT_SCALE", "1"))

# Bump when the template's settings below change: the cached template is rebuilt.
TEMPLATE_VERSION = "1"
TEMPLATE_REG = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"UseTakeFocus"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
"""
# No Mono/Gecko download prompts, no menu entries written to $HOME.
DLL_OVERRIDES = "mscoree,mshtml=d;winemenubuilder.exe=d"


class Failed(AssertionError):
    """A scenario's expectation did not hold."""


class InspectorError(RuntimeError):
    pass


def log(msg: str) -> None:
    print(msg, flush=True)


def _scaled(seconds: float) -> float:
    return seconds * TIMEOUT_SCALE


def _run(cmd: list[str], env: dict | None = None, timeout: float = 30, check: bool = True,
         cwd: Path | None = None) -> subprocess.CompletedProcess:
    """Runs a command to its end. Output goes through files, not pipes: a Wine
    program may leave daemons (wineserver, services) holding its output handles."""
    with tempfile.TemporaryFile() as out_f, tempfile.TemporaryFile() as err_f:
        res = subprocess.run(cmd, env=env, timeout=_scaled(timeout), cwd=cwd, stdout=out_f, stderr=err_f,
                             stdin=subprocess.DEVNULL)
        out_f.seek(0)
        err_f.seek(0)
        res.stdout, res.stderr = out_f.read(), err_f.read()
    if check and res.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, cmd))} exited {res.returncode}: "
                           f"{res.stderr.decode(errors='replace').strip()[-500:]}")
    return res


def poll(fn: Callable[[], Any], timeout: float, interval: float = 0.1) -> tuple[bool, Any]:
    """Calls fn until it returns something truthy or the time is up: (ok, last value)."""
    deadline = time.monotonic() + _scaled(timeout)
    last: Any = None
    while True:
        try:
            last = fn()
        except InspectorError as e:  # a window vanished under us: try again
            last = e
        else:
            if last:
                return True, last
        if time.monotonic() >= deadline:
            return False, last
        time.sleep(interval)


# ---------------------------------------------------------------- display

def start_xvfb(screen: str, log_path: Path, extra: list[str] | None = None,
               timeout: float = 30) -> tuple[subprocess.Popen, str]:
    """Starts Xvfb with -displayfd: the server takes a free display number
    itself and writes it to a pipe once it accepts clients. (process, ":N")."""
    read_fd, write_fd = os.pipe()
    try:
        with open(log_path, "wb") as logf:
            proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                 *(extra or [])],
                stdout=logf, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True,
                pass_fds=(write_fd,))
    finally:
        os.close(write_fd)
    number = b""
    deadline = time.monotonic() + _scaled(timeout)
    try:
        os.set_blocking(read_fd, False)
        while not number.endswith(b"\n"):
            if proc.poll() is not None:
                break
            if time.monotonic() > deadline:
                break
            try:
                chunk = os.read(read_fd, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                break
            number += chunk
    finally:
        os.close(read_fd)
    if not number.strip().isdigit():
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        tail = log_path.read_text(errors="replace")[-500:] if log_path.exists() else ""
        raise RuntimeError(f"Xvfb did not start (exit code {proc.poll()}): {tail}")
    return proc, ":" + number.strip().decode()


class Display:
    """A private Xvfb on a display number the X server picks itself
    (-displayfd), or the display given in $E2E_DISPLAY (reused, never stopped)."""

    def __init__(self, size: tuple[int, int] = (SCREEN_W, SCREEN_H), log_name: str = "xvfb.log") -> None:
        self.name = ""
        self.size = size
        self.proc: subprocess.Popen | None = None
        self.log_path = OUT / log_name

    def start(self, private: bool = False) -> None:
        """`private`: always a new Xvfb, whatever $E2E_DISPLAY says."""
        given = None if private else os.environ.get("E2E_DISPLAY")
        if given:
            self.name = given
            if not self._reachable():
                raise RuntimeError(f"E2E_DISPLAY={given} is not reachable")
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            self.proc, self.name = start_xvfb(f"{self.size[0]}x{self.size[1]}x24", self.log_path)
        # A key left held by a failed scenario must not flood the session.
        _run(["xset", "-display", self.name, "r", "rate", "5000"], check=False)

    def _reachable(self) -> bool:
        return subprocess.run(["xdpyinfo", "-display", self.name], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL).returncode == 0

    def stop(self) -> None:
        if self.proc is not None:
            if self.proc.poll() is None:
                self.proc.terminate()
                try:
                    self.proc.wait(5)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
            self.proc = None


# ---------------------------------------------------------------- Wine prefixes

def wine_base_env(display: str) -> dict:
    env = dict(os.environ)
    for k in ("WINEPREFIX", "WINEDLLOVERRIDES", "WINESERVER", "WINELOADER"):
        env.pop(k, None)
    env.update({
        "DISPLAY": display,
        "WINEDEBUG": os.environ.get("E2E_WINEDEBUG", "-all"),
        "WINEDLLOVERRIDES": DLL_OVERRIDES,
        "LC_ALL": os.environ.get("E2E_LC_ALL", "C.UTF-8"),
    })
    return env


def wine_version() -> str:
    return _run(["wine", "--version"], env=dict(os.environ, WINEDEBUG="-all")).stdout.decode().strip()


def wineserver_kill(env: dict) -> None:
    """Ends every process of the prefix and its wineserver (atoms go with it)."""
    subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=_scaled(30))
    subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=_scaled(30))


def make_template(display: str) -> float:
    """Creates the template prefix unless an up-to-date one is there. Seconds spent."""
    t0 = time.monotonic()
    stamp_text = f"{wine_version()} template {TEMPLATE_VERSION}\n"
    stamp = TEMPLATE / ".e2e-template"
    if stamp.exists() and stamp.read_text() == stamp_text and os.environ.get("E2E_FRESH_TEMPLATE") != "1":
        return 0.0
    if TEMPLATE.exists():
        shutil.rmtree(TEMPLATE)
    env = wine_base_env(display)
    env["WINEPREFIX"] = str(TEMPLATE)
    _run(["wineboot", "-i"], env=env, timeout=300)
    reg = OUT / "template.reg"
    reg.write_text(TEMPLATE_REG)
    _run(["wine", "regedit", "/S", "Z:" + str(reg).replace("/", "\\")], env=env, timeout=120)
    wineserver_kill(env)
    user_reg = (TEMPLATE / "user.reg").read_text(errors="replace")
    if '"UseTakeFocus"="N"' not in user_reg:
        raise RuntimeError("template prefix: the X11 driver setting did not reach user.reg")
    stamp.write_text(stamp_text)
    return time.monotonic() - t0


# Wine never writes these files after wineboot: clones share them (hard links).
_SHARED_SUFFIXES = {".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".ax", ".tlb", ".msstyles",
                    ".ds", ".vxd", ".com", ".nls", ".ttf", ".fon", ".mui", ".msi", ".tsp", ".ime"}


def clone_prefix(src: Path, dst: Path) -> None:
    """A private copy of a prefix: registry and settings copied, the big
    read-only system files hard-linked (about 0.2 s instead of 2 s)."""
    for dirpath, dirnames, filenames in os.walk(src):
        rel = Path(dirpath).relative_to(src)
        target = dst / rel
        target.mkdir(parents=True, exist_ok=True)
        for name in list(dirnames):
            s = Path(dirpath) / name
            if s.is_symlink():
                os.symlink(os.readlink(s), target / name)
                dirnames.remove(name)
        for name in filenames:
            s = Path(dirpath) / name
            d = target / name
            if s.is_symlink():
                os.symlink(os.readlink(s), d)
            elif s.suffix.lower() in _SHARED_SUFFIXES and rel.parts[:2] == ("drive_c", "windows"):
                os.link(s, d)
            else:
                shutil.copy2(s, d)


# ---------------------------------------------------------------- inspector

class Inspector:
    """Our inspector.exe inside the scenario's Wine session; answers are parsed JSON."""

    def __init__(self, exe: Path, env: dict) -> None:
        self.exe = exe
        self.env = env

    # Commands that only look: asked again when a run of the inspector gave no
    # answer at all (seen once in a while under Wine, exit code 1 and no output).
    _QUERIES = {"list", "procs", "count", "msgbox", "text", "exists", "atom", "screen", "foreground", "thread"}

    def __call__(self, *args: Any, timeout: float = 30) -> Any:
        tries = 2 if args and str(args[0]) in self._QUERIES else 1
        for _ in range(tries):
            res = _run(["wine", str(self.exe), *map(str, args)], env=self.env, timeout=timeout, check=False)
            out = res.stdout.decode("utf-8", errors="replace").strip().splitlines()
            if out:
                break
        if not out:
            raise InspectorError(f"inspector {' '.join(map(str, args))}: no answer "
                                 f"(exit {res.returncode}): {res.stderr.decode(errors='replace')[-300:]}")
        value = json.loads(out[-1])
        if isinstance(value, dict) and "error" in value:
            raise InspectorError(f"inspector {' '.join(map(str, args))}: {value['error']}")
        return value

    @staticmethod
    def _select(pid: int | None, exe: str | None, cls: str | None) -> list[Any]:
        args: list[Any] = []
        if pid is not None:
            args += ["--pid", pid]
        if exe:
            args += ["--exe", exe]
        if cls:
            args += ["--class", cls]
        return args

    def windows(self, pid: int | None = None, exe: str | None = None, cls: str | None = None,
                children: bool = False, visible: bool = False) -> list[dict]:
        args = ["list", *self._select(pid, exe, cls)]
        if children:
            args.append("--children")
        if visible:
            args.append("--visible")
        return self(*args)

    def procs(self, exe: str | None = None) -> list[dict]:
        return self("procs", *(["--exe", exe] if exe else []))

    def msgboxes(self, pid: int | None = None, exe: str | None = None) -> list[dict]:
        return self("msgbox", *self._select(pid, exe, None))

    def atom_exists(self, name: str) -> bool:
        return bool(self("atom", name)["exists"])

    def screen(self) -> tuple[int, int]:
        s = self("screen")
        return s["width"], s["height"]

    def exists(self, hwnd: int) -> bool:
        return bool(self("exists", hwnd)["exists"])

    def text(self, hwnd: int) -> str:
        return self("text", hwnd)["text"]

    def press(self, dialog: int, button_id: int) -> Any:
        return self("press", dialog, button_id)

    def click(self, hwnd: int, post: bool = False) -> Any:
        return self("click", hwnd, *(["--post"] if post else []))

    def radio(self, hwnd: int, post: bool = False) -> Any:
        return self("radio", hwnd, *(["--post"] if post else []))

    def trackbar(self, hwnd: int, pos: int, post: bool = False) -> Any:
        return self("trackbar", hwnd, pos, *(["--post"] if post else []))

    def combo(self, hwnd: int, index: int, post: bool = False) -> Any:
        return self("combo", hwnd, index, *(["--post"] if post else []))

    def close(self, hwnd: int) -> Any:
        return self("close", hwnd)

    def kill(self, winpid: int, code: int = 1) -> Any:
        return self("kill", winpid, code)

    def diag(self, winpid: int) -> dict:
        """The program's own counts: {"gdi": GDI objects its wrappers hold,
        "timers": running timers, "forms": forms the application owns}."""
        return self("diag", winpid)


IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7
WS_EX_TOOLWINDOW = 0x80
WS_EX_APPWINDOW = 0x40000
WS_EX_LAYERED = 0x80000
WS_EX_TRANSPARENT = 0x20
WS_EX_TOPMOST = 0x8
WS_EX_NOACTIVATE = 0x08000000


WS_CAPTION = 0x00C00000

# The program's forms (FrmMain, FrmConfig, FrmText) as top-level windows: a
# window of class "T" + name when the window layer registers one per form,
# else a window of the layer's shared form class told apart by its looks.
FORM_CLASS_SHARED = "TaplumoForm"
_FORM_LOOKS = {
    "FrmMain": lambda w: not flags(w, "style") & WS_CAPTION and w["text"] == "",
    "FrmConfig": lambda w: bool(flags(w, "style") & WS_CAPTION),
}


def forms(windows: list[dict], name: str) -> list[dict]:
    exact = [w for w in windows if w["class"] == "T" + name]
    if exact:
        return exact
    looks = _FORM_LOOKS.get(name, lambda w: False)
    return [w for w in windows if w["class"] == FORM_CLASS_SHARED and looks(w)]


def flags(w: dict, key: str = "exstyle") -> int:
    return int(w[key], 16)


def has_taskbar_button(w: dict) -> bool:
    """Windows' rule: a visible top-level window gets a taskbar button when it
    has WS_EX_APPWINDOW, or when it is neither owned nor a tool window."""
    if not w["visible"]:
        return False
    ex = flags(w)
    if ex & WS_EX_APPWINDOW:
        return True
    return w["owner"] is None and not ex & WS_EX_TOOLWINDOW


def find_child(win: dict, pred: Callable[[dict], bool]) -> dict | None:
    """Depth-first search of a window's children (from a --children listing)."""
    for c in win.get("children", []):
        if pred(c):
            return c
        found = find_child(c, pred)
        if found:
            return found
    return None


# ---------------------------------------------------------------- X helpers

class X:
    """xdotool, xwininfo and xprop on the bench's display."""

    def __init__(self, display: str) -> None:
        self.display = display
        self._keycodes: dict[str, int] | None = None

    def _env(self) -> dict:
        return dict(os.environ, DISPLAY=self.display)

    def run(self, *args: Any, timeout: float = 15) -> str:
        return _run([str(a) for a in args], env=self._env(), timeout=timeout).stdout.decode(errors="replace")

    def xdotool(self, *args: Any) -> str:
        return self.run("xdotool", *args)

    # Keys: names are X keysyms ("a", "Return", "ctrl+c"); ints are X keycodes.
    def key(self, *keys: str | int) -> None:
        self.xdotool("key", "--delay", "30", *keys)

    def keydown(self, key: str | int) -> None:
        self.xdotool("keydown", key)

    def keyup(self, key: str | int) -> None:
        self.xdotool("keyup", key)

    def type(self, text: str) -> None:
        self.xdotool("type", "--delay", "30", text)

    def keycode(self, keysym: str) -> int:
        """The X keycode that carries `keysym` (xmodmap -pke). Right-hand modifiers
        must go by keycode: `xdotool key Control_R` presses the left key first."""
        if self._keycodes is None:
            self._keycodes = {}
            for line in self.run("xmodmap", "-pke").splitlines():
                m = re.match(r"keycode\s+(\d+)\s*=\s*(.*)", line)
                if m:
                    for sym in m.group(2).split():
                        self._keycodes.setdefault(sym, int(m.group(1)))
        if keysym not in self._keycodes:
            raise Failed(f"no keycode carries {keysym}")
        return self._keycodes[keysym]

    def tap_keycode(self, code: int) -> None:
        self.keydown(code)
        self.keyup(code)

    def right(self, modifier: str) -> int:
        """Keycode of a right-hand key: 'ctrl', 'shift', 'alt', 'super' or 'enter' (keypad)."""
        names = {"ctrl": "Control_R", "shift": "Shift_R", "alt": "Alt_R", "super": "Super_R", "enter": "KP_Enter"}
        return self.keycode(names[modifier])

    # Mouse.
    def mousemove(self, x: int, y: int) -> None:
        # Not `mousemove --sync`: it waits for the pointer to leave its old
        # place, forever when it is already at (x, y).
        self.xdotool("mousemove", x, y)
        ok, last = poll(lambda: self.mouse() == (x, y), 5, interval=0.02)
        if not ok:
            raise Failed(f"the pointer did not reach ({x}, {y}); it is at {last}")

    def mouse(self) -> tuple[int, int]:
        m = re.search(r"x:(-?\d+) y:(-?\d+)", self.xdotool("getmouselocation"))
        return int(m.group(1)), int(m.group(2))

    def click(self, button: int = 1, x: int | None = None, y: int | None = None) -> None:
        if x is not None and y is not None:
            self.mousemove(x, y)
        self.xdotool("click", button)

    def double_click(self, button: int = 1, x: int | None = None, y: int | None = None) -> None:
        if x is not None and y is not None:
            self.mousemove(x, y)
        self.xdotool("click", "--repeat", 2, "--delay", 80, button)

    def mousedown(self, button: int = 1) -> None:
        self.xdotool("mousedown", button)

    def mouseup(self, button: int = 1) -> None:
        self.xdotool("mouseup", button)

    # Windows.
    def root(self) -> int:
        m = re.search(r"Window id: (0x[0-9a-fA-F]+)", self.run("xwininfo", "-root"))
        return int(m.group(1), 16)

    def search(self, name_regex: str) -> list[int]:
        res = _run(["xdotool", "search", "--name", name_regex], env=self._env(), check=False)
        return [int(s) for s in res.stdout.decode().split()]

    def focus(self, window: int) -> None:
        self.xdotool("windowfocus", window)

    def focused(self) -> int:
        return int(self.xdotool("getwindowfocus").strip())

    def focus_through_root(self, window: int) -> None:
        """With no window manager Wine moves its foreground only on a real FocusIn:
        focus the root first, then the target."""
        self.focus(self.root())
        self.focus(window)

    def tree(self) -> list[dict]:
        """Every top-level X window (xwininfo -root -tree): id, name, res_class, x, y, width, height."""
        out = []
        pat = re.compile(r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((?:"([^"]*)" "([^"]*)")?\)\s+'
                         r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')
        for line in self.run("xwininfo", "-root", "-tree").splitlines():
            m = pat.match(line)
            if m:
                out.append({"id": int(m.group(1), 16), "name": m.group(2) or "", "res_class": m.group(4) or "",
                            "width": int(m.group(5)), "height": int(m.group(6)),
                            "x": int(m.group(9)), "y": int(m.group(10))})
        return out

    def mapped(self, window: int) -> bool:
        return "IsViewable" in self.run("xwininfo", "-id", window)

    def prop(self, window: int, name: str) -> str | None:
        """One X property as xprop prints its value, or None when not set."""
        res = _run(["xprop", "-id", str(window), name], env=self._env(), check=False)
        text = res.stdout.decode(errors="replace").strip()
        if res.returncode != 0 or "not found" in text or "no such atom" in text:
            return None
        return text.split("=", 1)[1].strip() if "=" in text else text.split(":", 1)[-1].strip()

    def screenshot(self) -> "Image":
        data = _run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                    timeout=30).stdout
        return Image.from_ppm(data)


# ---------------------------------------------------------------- pictures

class Image:
    """An RGB picture: pixel reads and PNG output, no libraries needed."""

    def __init__(self, width: int, height: int, rgb: bytes) -> None:
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data: bytes) -> "Image":
        fields: list[bytes] = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        w, h = int(fields[1]), int(fields[2])
        return cls(w, h, data[pos + 1:pos + 1 + w * h * 3])

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def count(self, color: tuple[int, int, int], left: int, top: int, right: int, bottom: int) -> int:
        """How many pixels of the rectangle (right and bottom exclusive) have `color`."""
        want = bytes(color)
        n = 0
        for y in range(max(top, 0), min(bottom, self.height)):
            row = self.rgb[(y * self.width + max(left, 0)) * 3:(y * self.width + min(right, self.width)) * 3]
            n += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == want)
        return n

    def save_png(self, path: Path) -> None:
        stride = self.width * 3
        raw = b"".join(b"\x00" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(tag: bytes, body: bytes) -> bytes:
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height,
                                                                             8, 2, 0, 0, 0))
                         + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- files

def snapshot(folder: Path) -> dict[str, tuple[int, str]]:
    """Every file below `folder`: relative path -> (size, sha1)."""
    out = {}
    for p in sorted(folder.rglob("*")):
        if p.is_file():
            data = p.read_bytes()
            out[str(p.relative_to(folder))] = (len(data), hashlib.sha1(data).hexdigest())
    return out


class FileWatch:
    """Snapshots a folder now; changes() tells what was created, modified or deleted since."""

    def __init__(self, folder: Path) -> None:
        self.folder = folder
        self.before = snapshot(folder)

    def changes(self) -> dict[str, list[str]]:
        after = snapshot(self.folder)
        return {
            "created": sorted(set(after) - set(self.before)),
            "modified": sorted(k for k in set(after) & set(self.before) if after[k] != self.before[k]),
            "deleted": sorted(set(self.before) - set(after)),
        }

    def unchanged(self) -> bool:
        return not any(self.changes().values())


# ---------------------------------------------------------------- programs under test

class App:
    """One Windows program started under Wine by a scenario."""

    def __init__(self, t: "Scenario", exe: Path, args: list[str], env: dict, name: str) -> None:
        self.t = t
        self.exe = exe
        self.name = name
        self.log_path = t.dir / f"{name}.log"
        # The Windows image name ("notepad" runs notepad.exe).
        self.image = exe.name if exe.suffix else exe.name + ".exe"
        before = {p["pid"] for p in t.inspector.procs(self.image)}
        with open(self.log_path, "wb") as logf:
            self.proc = subprocess.Popen(["wine", str(exe), *args], cwd=exe.parent, env=env, stdout=logf,
                                         stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)
        self._before = before
        self._winpid: int | None = None

    @property
    def winpid(self) -> int:
        """The Windows process id (told apart from earlier instances of the same exe)."""
        if self._winpid is None:
            ok, pids = poll(lambda: [p["pid"] for p in self.t.inspector.procs(self.image)
                                     if p["pid"] not in self._before], 20)
            if not ok:
                raise Failed(f"{self.name}: no Windows process of {self.image} appeared "
                             f"(exit code {self.proc.poll()})")
            self._winpid = pids[0]
        return self._winpid

    def running(self) -> bool:
        return self.proc.poll() is None

    def windows(self, cls: str | None = None, children: bool = False, visible: bool = False) -> list[dict]:
        return self.t.inspector.windows(pid=self.winpid, cls=cls, children=children, visible=visible)

    def window(self, cls: str, visible: bool = True, children: bool = False) -> dict | None:
        found = self.windows(cls=cls, children=children, visible=visible)
        return found[0] if found else None

    def wait_window(self, cls: str, timeout: float = 20, visible: bool = True, children: bool = False,
                    what: str | None = None) -> dict:
        return self.t.wait_for(lambda: self._window_or_exit(cls, visible, children), timeout,
                               what=what or f"a {'visible ' if visible else ''}{cls} window of {self.name}")

    def _window_or_exit(self, cls: str, visible: bool, children: bool) -> dict | None:
        if not self.running():
            raise Failed(f"{self.name} ended with exit code {self.proc.returncode} before showing a {cls} "
                         f"window; log: {self.log()[-500:]}")
        return self.window(cls, visible, children)

    def form(self, name: str, visible: bool = True, children: bool = False) -> dict | None:
        """A form of the program by its name ("FrmMain", "FrmConfig"); see forms()."""
        found = forms(self.windows(children=children, visible=visible), name)
        return found[0] if found else None

    def wait_form(self, name: str, timeout: float = 20, visible: bool = True, children: bool = False,
                  what: str | None = None) -> dict:
        def look() -> dict | None:
            if not self.running():
                raise Failed(f"{self.name} ended with exit code {self.proc.returncode} before showing {name}; "
                             f"log: {self.log()[-500:]}")
            return self.form(name, visible, children)
        return self.t.wait_for(look, timeout, what=what or f"{name} of {self.name}")

    def msgboxes(self) -> list[dict]:
        return self.t.inspector.msgboxes(pid=self.winpid)

    def wait_msgbox(self, timeout: float = 20) -> dict:
        return self.t.wait_for(lambda: next((b for b in self.msgboxes() if b["visible"]), None), timeout,
                               what=f"a message box of {self.name}")

    def wait_exit(self, timeout: float = 20) -> int:
        try:
            return self.proc.wait(_scaled(timeout))
        except subprocess.TimeoutExpired:
            raise Failed(f"{self.name} did not end within {timeout} s") from None

    def kill(self) -> None:
        """Ends the process at once, as a crash or the task manager would."""
        self.proc.kill()
        self.proc.wait(_scaled(20))

    def log(self) -> str:
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def diag(self) -> dict:
        """The program's own counts (gdi, timers, forms); see Inspector.diag."""
        return self.t.inspector.diag(self.winpid)

    @property
    def unix_pid(self) -> int:
        """The Linux process that is this Windows process: `wine` execs into it,
        so it is the started process itself once it names the exe."""
        try:
            cmdline = Path(f"/proc/{self.proc.pid}/cmdline").read_bytes()
        except OSError:
            raise Failed(f"{self.name}: process {self.proc.pid} is gone") from None
        if self.image.lower().encode() not in cmdline.lower():
            raise Failed(f"{self.name}: process {self.proc.pid} runs {cmdline!r}, not {self.image}")
        return self.proc.pid

    def rss_kb(self) -> int:
        """Resident memory of the process in kB (VmRSS)."""
        status = Path(f"/proc/{self.unix_pid}/status").read_text()
        m = re.search(r"^VmRSS:\s+(\d+) kB", status, re.M)
        if not m:
            raise Failed(f"{self.name}: no VmRSS in /proc/{self.unix_pid}/status")
        return int(m.group(1))


class Notepad:
    """Wine's notepad with the X focus: a Wine window must have focus for raw
    input to reach a program, and typed keys land here."""

    def __init__(self, t: "Scenario") -> None:
        self.t = t
        self.app = t.start_program("notepad", [], name="notepad")
        self.xid = t.wait_for(lambda: next((w for w in t.x.search("Notepad") if t.x.mapped(w)), None), 30,
                              what="the notepad X window")
        self.focus()

    def focus(self) -> None:
        self.t.x.focus_through_root(self.xid)
        self.t.wait_for(lambda: self.t.x.focused() == self.xid, 10, what="X focus on notepad")

    def place(self, left: int, top: int, width: int, height: int) -> None:
        """Moves and sizes notepad's X window (e.g. off the overlay) and waits
        until Wine's window follows; the X focus stays on notepad."""
        self.t.x.xdotool("windowsize", self.xid, width, height)
        self.t.x.xdotool("windowmove", self.xid, left, top)

        def moved() -> bool:
            win = self.app.window("Notepad")
            if not win:
                return False
            r = win["rect"]
            # Wine's rect includes the frame around the X window's client part.
            return r["left"] <= left < r["right"] and r["top"] <= top < r["bottom"] and \
                r["right"] - r["left"] < width + 40 and r["bottom"] - r["top"] < height + 60
        self.t.wait_for(moved, 10, what=f"notepad at {left},{top} {width}x{height}")
        self.focus()

    def text(self) -> str:
        win = self.app.window("Notepad", children=True)
        edit = find_child(win, lambda c: c["class"].lower() == "edit") if win else None
        return edit["text"] if edit else ""


# ---------------------------------------------------------------- scenario context

def scenario(timeout: float = 180) -> Callable:
    """Optional decorator: a scenario's own hard time limit in seconds (default 180)."""
    def wrap(fn: Callable) -> Callable:
        fn.e2e_timeout = timeout
        return fn
    return wrap


class ScenarioTimeout(Exception):
    pass


class Scenario:
    """What a scenario function gets: its folders, its Wine session and the tools."""

    def __init__(self, bench: "Bench", name: str) -> None:
        self.bench = bench
        self.name = name
        self.dir = RUNS / name
        if self.dir.exists():
            shutil.rmtree(self.dir)
        self.dir.mkdir(parents=True)
        self.prefix = self.dir / "prefix"
        self.env = wine_base_env(bench.display.name)
        self.env["WINEPREFIX"] = str(self.prefix)
        self.inspector = Inspector(bench.inspector_exe, self.env)
        self.x = X(bench.display.name)
        self.apps: list[App] = []
        self.failures: list[str] = []
        self.notes: list[str] = []
        self.screen_size = (0, 0)
        self.own_display: Display | None = None

    def begin(self) -> None:
        """The scenario's own prefix; starts its wineserver and Wine's services
        and proves the inspector runs there."""
        clone_prefix(TEMPLATE, self.prefix)
        self.screen_size = self.inspector.screen()

    # ---- programs
    def app_dir(self, name: str = "app", exe: str = PROGRAM, config: str | bytes | dict | None = None) -> Path:
        """A fresh folder holding a copy of the program (and config.ini if given:
        text is written as is, a dict as a [config] section)."""
        folder = self.dir / name
        folder.mkdir(parents=True, exist_ok=False)
        src = BIN_DIR / exe
        if not src.exists():
            raise Failed(f"{src} is missing: build it first (make build)")
        shutil.copy2(src, folder / exe)
        if config is not None:
            self.write_config(folder, config)
        return folder

    @staticmethod
    def write_config(folder: Path, config: str | bytes | dict) -> Path:
        path = folder / "config.ini"
        if isinstance(config, dict):
            config = "[config]\r\n" + "".join(f"{k}={v}\r\n" for k, v in config.items())
        path.write_bytes(config if isinstance(config, bytes) else config.encode("utf-8"))
        return path

    def system_language(self, folder: Path, language_name: str) -> dict:
        """Makes the programs in `folder` see `language_name` (e.g. "中文(简体，中国)")
        as the system language name, as on a Windows in that display language
        (Wine names every language in English): puts the test VERSION.dll
        beside them and returns the environment to pass to `start`."""
        dll = BIN_DIR / FAKE_VERSION_DLL
        if not dll.exists():
            raise Failed(f"{dll} is missing: build it first (make build)")
        shutil.copy2(dll, folder / "version.dll")
        return {"WINEDLLOVERRIDES": f"{self.env['WINEDLLOVERRIDES']};version=n,b",
                "TAPLUMO_TEST_LANGUAGE_NAME": language_name}

    def start(self, folder: Path, exe: str = PROGRAM, env: dict | None = None, name: str | None = None) -> App:
        """Starts the program in `folder` (its copy there) under this scenario's Wine."""
        return self.start_program(str(folder / exe), [], env=env, name=name)

    def start_program(self, program: str, args: list[str], env: dict | None = None, name: str | None = None) -> App:
        full_env = dict(self.env)
        if env:
            full_env.update(env)
        name = name or f"app{len(self.apps) + 1}"
        # An earlier instance of the same program learns its Windows process id
        # first, so that the two are never mixed up.
        image = Path(program).name if Path(program).suffix else Path(program).name + ".exe"
        for earlier in self.apps:
            if earlier.image == image and earlier._winpid is None and earlier.running():
                earlier.winpid
        app = App(self, Path(program), args, full_env, name)
        self.apps.append(app)
        return app

    def notepad(self) -> Notepad:
        return Notepad(self)

    def use_screen(self, width: int, height: int) -> None:
        """Moves this scenario to an X screen of its own of that size (a second
        Xvfb, ended with the scenario); every program of the scenario ends first."""
        self.restart_wine()
        display = Display((width, height), f"xvfb-{self.name}.log")
        display.start(private=True)
        self.own_display = display
        _run(["xset", "-display", display.name, "r", "rate", "5000"], check=False)
        self.env["DISPLAY"] = display.name
        self.inspector = Inspector(self.bench.inspector_exe, self.env)
        self.x = X(display.name)
        self.screen_size = self.inspector.screen()

    def set_dpi(self, dpi: int) -> None:
        """The display scale Wine reports to DPI-aware programs (LogPixels; 96 is
        100 %); every program of the scenario ends, so the next ones see it."""
        _run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
              "/d", str(dpi), "/f"], env=self.env, timeout=_scaled(60))
        self.restart_wine()

    def restart_wine(self) -> None:
        """Ends every program and the wineserver of this scenario (atoms too)."""
        wineserver_kill(self.env)
        for app in self.apps:
            if app.proc.poll() is None:
                app.proc.kill()
            app.proc.wait()

    # ---- waiting and checking
    def wait_for(self, fn: Callable[[], Any], timeout: float = 20, interval: float = 0.1,
                 what: str | None = None) -> Any:
        """Polls fn until it returns a truthy value and returns that value; fails
        the scenario after `timeout` seconds (scaled by E2E_TIMEOUT_SCALE)."""
        ok, last = poll(fn, timeout, interval)
        if not ok:
            raise Failed(f"timed out after {timeout} s waiting for {what or fn}; last value: {last!r}"[:2000])
        return last

    def stays(self, fn: Callable[[], Any], seconds: float, interval: float = 0.2, what: str | None = None) -> None:
        """Fails if fn ever turns falsy during `seconds` (a condition that must hold, not a sleep)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = fn()
            if not value:
                raise Failed(f"{what or fn} stopped holding: {value!r}")
            time.sleep(interval)

    def check(self, condition: Any, what: str) -> bool:
        """Records a failed expectation and goes on; the scenario fails at its end."""
        if not condition:
            self.failures.append(what)
            self.note(f"check failed: {what}")
        return bool(condition)

    def equal(self, actual: Any, expected: Any, what: str) -> bool:
        return self.check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")

    def note(self, msg: str) -> None:
        self.notes.append(f"{time.strftime('%H:%M:%S')} {msg}")

    # ---- evidence
    def screenshot(self, name: str | None = None) -> Image:
        img = self.x.screenshot()
        if name:
            img.save_png(self.dir / f"{name}.png")
        return img

    def watch(self, folder: Path) -> FileWatch:
        return FileWatch(folder)

    def save_artifacts(self, error: str) -> Path:
        dest = ARTIFACTS / self.name
        if dest.exists():
            shutil.rmtree(dest)
        dest.mkdir(parents=True)
        (dest / "failure.txt").write_text(error + "\n\n" + "\n".join(self.notes) + "\n")
        for label, action in (
            ("screen.png", lambda p: self.x.screenshot().save_png(p)),
            ("windows.json", lambda p: p.write_text(json.dumps(self.inspector.windows(children=True), indent=1,
                                                               ensure_ascii=False))),
            ("xwininfo.txt", lambda p: p.write_text(self.x.run("xwininfo", "-root", "-tree"))),
        ):
            try:
                action(dest / label)
            except Exception as e:  # evidence is best effort; the failure itself is already recorded
                (dest / f"{label}.error").write_text(repr(e))
        for f in self.dir.iterdir():
            if f.is_file():
                shutil.copy2(f, dest / f.name)
            elif f.is_dir() and f.name != "prefix":
                shutil.copytree(f, dest / f.name, ignore=shutil.ignore_patterns("*.exe"))
        return dest

    def cleanup(self, keep_dir: bool) -> None:
        try:
            self.restart_wine()
        finally:
            if self.own_display is not None:
                self.own_display.stop()
            if not keep_dir:
                shutil.rmtree(self.dir, ignore_errors=True)
            else:
                shutil.rmtree(self.prefix, ignore_errors=True)


# ---------------------------------------------------------------- runner

class Result:
    def __init__(self, name: str, ok: bool, seconds: float, message: str = "") -> None:
        self.name, self.ok, self.seconds, self.message = name, ok, seconds, message


class Bench:
    def __init__(self) -> None:
        self.display = Display()
        self.inspector_exe = BIN_DIR / INSPECTOR
        self.results: list[Result] = []

    def setup(self) -> None:
        OUT.mkdir(parents=True, exist_ok=True)
        # Evidence of this run only.
        shutil.rmtree(ARTIFACTS, ignore_errors=True)
        if not self.inspector_exe.exists():
            raise RuntimeError(f"{self.inspector_exe} is missing: build it first (make build)")
        self.display.start()
        log(f"e2e: display {self.display.name}, {SCREEN_W}x{SCREEN_H}")
        with open(OUT / "template.lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            spent = make_template(self.display.name)
        log(f"e2e: template prefix {'made in %.1f s' % spent if spent else 'reused'}")

    def teardown(self) -> None:
        self.display.stop()

    def record(self, r: Result) -> None:
        self.results.append(r)
        line = f"{'PASS' if r.ok else 'FAIL'} {r.name} ({r.seconds:.1f} s)"
        if not r.ok:
            line += ": " + r.message
        log(line)

    # ---- the Wine-side unit tests
    def run_win32_tests(self) -> None:
        exe = BIN_DIR / WIN32_TESTS
        t0 = time.monotonic()
        if not exe.exists():
            self.record(Result(f"win32: {WIN32_TESTS}", False, 0, f"{exe} is missing: build it first (make build)"))
            return
        t = Scenario(self, "win32_tests")
        ok = False
        try:
            t.begin()
            # Raw input reaches a program only while some Wine window has the X focus.
            t.notepad()
            res = _run(["wine", str(exe)], cwd=t.dir, env=t.env, timeout=600, check=False)
            out = res.stdout.decode("utf-8", errors="replace") + res.stderr.decode("utf-8", errors="replace")
            (t.dir / "win32_tests.log").write_text(out)
            ok = self._record_gtest(out, res.returncode, time.monotonic() - t0)
        except subprocess.TimeoutExpired:
            self.record(Result("win32: taplumo_win32_tests.exe", False, time.monotonic() - t0, "timed out"))
        finally:
            if not ok:
                dest = ARTIFACTS / "win32_tests"
                dest.mkdir(parents=True, exist_ok=True)
                if (t.dir / "win32_tests.log").exists():
                    shutil.copy2(t.dir / "win32_tests.log", dest / "win32_tests.log")
            t.cleanup(keep_dir=False)

    def _record_gtest(self, out: str, code: int, seconds: float) -> bool:
        running: str | None = None
        seen = 0
        all_ok = True
        for line in out.splitlines():
            m = re.match(r"\[ RUN      \] (\S+)", line)
            if m:
                running = m.group(1)
                continue
            m = re.match(r"\[ +(OK|FAILED) +\] (\S+) \((\d+) ms\)", line)
            if m:
                seen += 1
                ok = m.group(1) == "OK"
                all_ok &= ok
                self.record(Result(f"win32: {m.group(2)}", ok, int(m.group(3)) / 1000,
                                   "" if ok else "see build/e2e/artifacts/win32_tests/win32_tests.log"))
                running = None
        if running is not None:
            all_ok = False
            self.record(Result(f"win32: {running}", False, 0, f"crashed (exit code {code})"))
        elif code != 0 and all_ok:
            all_ok = False
            self.record(Result("win32: taplumo_win32_tests.exe", False, seconds,
                               f"exit code {code} after {seen} tests"))
        elif seen == 0:
            all_ok = False
            self.record(Result("win32: taplumo_win32_tests.exe", False, seconds, "ran no test"))
        return all_ok

    # ---- scenarios
    def run_scenario(self, module: str, fn: Callable) -> None:
        name = f"{module}.{fn.__name__}"
        t0 = time.monotonic()
        t: Scenario | None = None
        error = ""
        limit = int(_scaled(getattr(fn, "e2e_timeout", 180)))

        def on_alarm(signum, frame):
            raise ScenarioTimeout(f"scenario exceeded its {limit} s limit")

        old = signal.signal(signal.SIGALRM, on_alarm)
        signal.alarm(limit)
        try:
            try:
                t = Scenario(self, name)
                t.begin()
                fn(t)
                if t.failures:
                    error = "; ".join(t.failures)
            except (Failed, ScenarioTimeout, InspectorError) as e:
                error = "; ".join([*(t.failures if t else []), str(e)])
            except Exception:
                error = "; ".join([*(t.failures if t else []), traceback.format_exc().strip()])
            finally:
                signal.alarm(0)
                signal.signal(signal.SIGALRM, old)
            if error and t is not None:
                try:
                    where = t.save_artifacts(error)
                    error += f" [artefacts: {where.relative_to(ROOT)}]"
                except Exception as e:
                    error += f" [artefacts failed: {e!r}]"
        finally:
            # Also on Ctrl+C: no Wine process of the scenario survives it.
            if t is not None:
                try:
                    t.cleanup(keep_dir=bool(error))
                except Exception as e:
                    error = error or f"clean-up failed: {e!r}"
        self.record(Result(name, not error, time.monotonic() - t0, error))


def discover(paths: Iterable[str]) -> list[tuple[str, Callable]]:
    found = []
    files = [Path(p) for p in paths] or sorted(E2E_DIR.glob("test_*.py"))
    sys.path.insert(0, str(E2E_DIR))
    for f in files:
        spec = importlib.util.spec_from_file_location(f.stem, f)
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        fns = [v for k, v in vars(mod).items() if k.startswith("test_") and inspect.isfunction(v)
               and v.__module__ == mod.__name__]
        fns.sort(key=lambda v: v.__code__.co_firstlineno)
        found += [(f.stem, fn) for fn in fns]
    return found


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="Taplumo end-to-end tests under Wine")
    ap.add_argument("modules", nargs="*", help="scenario modules (default: tests/e2e/test_*.py)")
    ap.add_argument("-k", dest="pattern", help="run only scenarios whose name contains this text")
    ap.add_argument("--list", action="store_true", help="list the scenarios and exit")
    args = ap.parse_args(argv)

    scenarios = [(m, fn) for m, fn in discover(args.modules)
                 if not args.pattern or args.pattern in f"{m}.{fn.__name__}"]
    if args.list:
        for m, fn in scenarios:
            print(f"{m}.{fn.__name__}")
        return 0

    # Ctrl+C or a kill of the run still cleans up (finally blocks below).
    signal.signal(signal.SIGTERM, lambda s, f: sys.exit(143))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    t0 = time.monotonic()
    bench = Bench()
    try:
        bench.setup()
        # The Wine-side unit tests run with the whole set, or with -k win32.
        if not args.modules and (not args.pattern or args.pattern in "win32"):
            bench.run_win32_tests()
        for module, fn in scenarios:
            bench.run_scenario(module, fn)
    except KeyboardInterrupt:
        bench.record(Result("e2e run", False, time.monotonic() - t0, "interrupted"))
    except Exception:
        bench.record(Result("e2e setup", False, time.monotonic() - t0, traceback.format_exc().strip()))
    finally:
        bench.teardown()
    passed = sum(r.ok for r in bench.results)
    failed = len(bench.results) - passed
    if not bench.results:
        log("e2e: no scenario ran")
        failed = 1
    log(f"e2e: {time.monotonic() - t0:.1f} s")
    log(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    # Scenario modules `import harness`: let them share this very module.
    sys.modules.setdefault("harness", sys.modules["__main__"])
    sys.exit(main(sys.argv[1:]))
