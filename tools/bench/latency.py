"""Key-to-pixel latency on an X display: an XTEST key press, then the first
changed pixel of a screen area (the program's window) read back with
XGetImage, polled as fast as the X server answers.

    with Screen(display) as s:
        ms = s.press_latency(x, keycode, (left, top, width, height))
"""

from __future__ import annotations

import ctypes
import ctypes.util
import statistics
import time


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class Screen:
    """Reads rectangles of the root window of one X display."""

    def __init__(self, display: str) -> None:
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self._x11
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._dpy = x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open X display {display}")
        self._root = x.XDefaultRootWindow(self._dpy)

    def close(self) -> None:
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def __enter__(self) -> "Screen":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def grab(self, area: tuple[int, int, int, int]) -> bytes:
        left, top, width, height = area
        img = self._x11.XGetImage(self._dpy, self._root, left, top, width, height, ALL_PLANES, ZPIXMAP)
        if not img:
            raise RuntimeError(f"XGetImage failed for {area}")
        try:
            return ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
        finally:
            self._x11.XFree(img.contents.data)
            self._x11.XFree(img)

    def wait_still(self, area: tuple[int, int, int, int], quiet: float = 0.35, timeout: float = 4.0) -> bool:
        """Waits until `area` has not changed for `quiet` seconds (a strip ageing,
        a caption drifting): a press then changes it by itself alone."""
        start = time.monotonic()
        last = self.grab(area)
        still_since = time.monotonic()
        while time.monotonic() - start < timeout:
            time.sleep(0.03)
            now = self.grab(area)
            if now != last:
                last, still_since = now, time.monotonic()
            elif time.monotonic() - still_since >= quiet:
                return True
        return False

    def press_latency(self, xtest, code: int, area: tuple[int, int, int, int], timeout: float = 0.5) -> float | None:
        """Milliseconds from sending the press of `code` to the first change in
        `area`; None when nothing changed within `timeout`. The key stays down."""
        before = self.grab(area)
        start = time.monotonic()
        xtest.key(code, True)
        xtest.sync()
        while time.monotonic() - start < timeout:
            if self.grab(area) != before:
                return (time.monotonic() - start) * 1000.0
        return None


def clip(area: tuple[int, int, int, int], screen_w: int, screen_h: int) -> tuple[int, int, int, int]:
    left, top, width, height = area
    right, bottom = min(left + width, screen_w), min(top + height, screen_h)
    left, top = max(left, 0), max(top, 0)
    return left, top, max(1, right - left), max(1, bottom - top)


def percentile(values: list[float], p: float) -> float:
    """Nearest-rank percentile (p in 0..100)."""
    ordered = sorted(values)
    rank = max(1, min(len(ordered), int(-(-p * len(ordered) // 100))))
    return ordered[rank - 1]


def summary(values: list[float]) -> dict:
    if not values:
        return {"n": 0}
    return {"n": len(values), "p50": percentile(values, 50), "p95": percentile(values, 95),
            "mean": statistics.fmean(values)}
