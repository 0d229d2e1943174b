"""Synthetic input on an X display through the XTEST extension (libXtst via
ctypes): the load generator of the benchmarks and the soak run.

One X connection, events paced against a monotonic clock: `Stream` sends key
taps at `keys_per_s` and relative pointer moves at `moves_per_s` for a given
time and tells how many it actually sent (on a busy machine the loop may fall
behind; it never sends bursts to catch up by more than one period).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import math
import time
from dataclasses import dataclass


class XTest:
    """The few Xlib/XTEST calls we need, on one display connection."""

    def __init__(self, display: str) -> None:
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for fn in ("XFlush", "XCloseDisplay"):
            getattr(self._x11, fn).argtypes = [ctypes.c_void_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self._x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self._x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self._x11.XStringToKeysym.restype = ctypes.c_ulong
        self._xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                            ctypes.c_ulong]
        self._xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._dpy = self._x11.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open X display {display}")

    def close(self) -> None:
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def __enter__(self) -> "XTest":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def keycode(self, keysym: str) -> int:
        code = self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(keysym.encode()))
        if not code:
            raise RuntimeError(f"no keycode for {keysym}")
        return code

    def key(self, code: int, down: bool) -> None:
        self._xtst.XTestFakeKeyEvent(self._dpy, code, int(down), 0)

    def tap(self, code: int) -> None:
        self.key(code, True)
        self.key(code, False)
        self._x11.XFlush(self._dpy)

    def button(self, button: int, down: bool) -> None:
        self._xtst.XTestFakeButtonEvent(self._dpy, button, int(down), 0)
        self._x11.XFlush(self._dpy)

    def move_to(self, x: int, y: int) -> None:
        self._xtst.XTestFakeMotionEvent(self._dpy, -1, x, y, 0)
        self._x11.XFlush(self._dpy)

    def move_by(self, dx: int, dy: int) -> None:
        self._xtst.XTestFakeRelativeMotionEvent(self._dpy, dx, dy, 0)
        self._x11.XFlush(self._dpy)

    def sync(self) -> None:
        self._x11.XSync(self._dpy, 0)


@dataclass
class Sent:
    seconds: float = 0.0
    keys: int = 0
    moves: int = 0

    @property
    def key_rate(self) -> float:
        return self.keys / self.seconds if self.seconds else 0.0

    @property
    def move_rate(self) -> float:
        return self.moves / self.seconds if self.seconds else 0.0


# Letters only: they type harmlessly into the focused notepad and light keys
# on every picture layout.
DEFAULT_KEYS = tuple("asdfjklqweruiop")


def stream(x: XTest, seconds: float, keys_per_s: float, moves_per_s: float,
           keys: tuple[str, ...] = DEFAULT_KEYS) -> Sent:
    """Key taps and pointer moves, evenly paced, for `seconds`. The pointer
    walks a small square (net movement zero), so it stays where it started."""
    codes = [x.keycode(k) for k in keys]
    steps = ((4, 0), (0, 4), (-4, 0), (0, -4))
    sent = Sent()
    start = time.monotonic()
    end = start + seconds
    key_period = 1.0 / keys_per_s if keys_per_s > 0 else math.inf
    move_period = 1.0 / moves_per_s if moves_per_s > 0 else math.inf
    next_key = start
    next_move = start
    while True:
        now = time.monotonic()
        if now >= end:
            break
        if now >= next_key:
            x.tap(codes[sent.keys % len(codes)])
            sent.keys += 1
            # Fall behind by at most one period: no catch-up bursts.
            next_key = max(next_key + key_period, now)
        if now >= next_move:
            dx, dy = steps[(sent.moves // 8) % 4]
            x.move_by(dx, dy)
            sent.moves += 1
            next_move = max(next_move + move_period, now)
        wake = min(next_key, next_move, end)
        delay = wake - time.monotonic()
        if delay > 0:
            time.sleep(delay)
    x.sync()
    sent.seconds = time.monotonic() - start
    return sent
