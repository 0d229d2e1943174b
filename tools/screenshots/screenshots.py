#!/usr/bin/env python3
"""`make screenshots`: pictures of taplumo.exe under Wine for the README, into
docs/: each of the five layouts with a few keys (and a mouse button) held,
and the settings window. Each picture is cropped to the program's windows
plus a margin of the screen's black background.

    python3 tools/screenshots/screenshots.py             at 100 % (docs/<name>.png)
    python3 tools/screenshots/screenshots.py --dpi 144   at 150 % (docs/<name>-150.png),
                                                         on a 1920 x 1080 screen

Xvfb has no compositor, so the overlay's transparency is not blended in:
the pictures show it opaque (its colour key, white, is see-through).
"""

from __future__ import annotations

import os
import signal
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bench"))

from wine_session import WineSession  # noqa: E402

import harness  # noqa: E402

DOCS = ROOT / "docs"
MARGIN = 12
# The overlay away from the tray window (top left) and from notepad, which
# moves to the bottom right.
OVERLAY_LEFT, OVERLAY_TOP = 150, 260
NOTEPAD_AT = (760, 640)
# The text layouts a little larger than their defaults, as a streamer sets them.
TEXT_LOOK = {"TextFontSize": 18, "BGWidth": 520, "BGHeight": 36, "TextFontSize2": 18, "BGWidth2": 240,
             "BGHeight2": 36}
NAMES = ["layout-0-keyboard", "layout-1-moba", "layout-2-shooter", "layout-3-strip", "layout-4-captions"]


def say(msg: str) -> None:
    print(f"screenshots: {msg}", flush=True)


def crop(img: harness.Image, left: int, top: int, right: int, bottom: int) -> harness.Image:
    left, top = max(left, 0), max(top, 0)
    right, bottom = min(right, img.width), min(bottom, img.height)
    stride = img.width * 3
    rows = b"".join(img.rgb[y * stride + left * 3:y * stride + right * 3] for y in range(top, bottom))
    return harness.Image(right - left, bottom - top, rows)


def visible_rects(t, app) -> list[dict]:
    return [w["rect"] for w in app.windows(visible=True)
            if w["rect"]["right"] - w["rect"]["left"] > 2 and w["rect"]["bottom"] - w["rect"]["top"] > 2]


def union(rects: list[dict]) -> tuple[int, int, int, int]:
    return (min(r["left"] for r in rects) - MARGIN, min(r["top"] for r in rects) - MARGIN,
            max(r["right"] for r in rects) + MARGIN, max(r["bottom"] for r in rects) + MARGIN)


# Appended to every picture's name at another scale than 100 %.
SUFFIX = ""


def shoot(t, app, name: str, rects: list[dict] | None = None) -> Path:
    img = t.x.screenshot()
    box = union(rects or visible_rects(t, app))
    path = DOCS / f"{name}{SUFFIX}.png"
    crop(img, *box).save_png(path)
    say(f"{path.relative_to(ROOT)} ({box[2] - box[0]}x{box[3] - box[1]})")
    return path


def shoot_captions(t, app, overlay_hwnd: int, name: str) -> Path:
    """The caption layout in mid-fade. The program is paused (SIGSTOP) so that
    the windows' places and transparency read from Wine match the picture;
    then each caption is dimmed by its transparency relative to the
    overlay's, which is what a compositor would show over a black desktop
    (the overlay itself stays as drawn, like the other pictures)."""
    os.kill(app.proc.pid, signal.SIGSTOP)
    try:
        windows = app.windows(visible=True)
        img = t.x.screenshot()
    finally:
        os.kill(app.proc.pid, signal.SIGCONT)
    overlay = next(w for w in windows if w["hwnd"] == overlay_hwnd)
    base = (overlay.get("layered") or {}).get("alpha", 255)
    captions = [w for w in windows if w["hwnd"] != overlay_hwnd and w.get("layered")]
    pixels = bytearray(img.rgb)
    for w in captions:
        scale = min(1.0, w["layered"]["alpha"] / base)
        r = w["rect"]
        for y in range(max(r["top"], 0), min(r["bottom"], img.height)):
            for x in range(max(r["left"], 0), min(r["right"], img.width)):
                i = (y * img.width + x) * 3
                pixels[i:i + 3] = bytes(int(c * scale) for c in pixels[i:i + 3])
    img = harness.Image(img.width, img.height, bytes(pixels))
    shown = [overlay["rect"]] + [w["rect"] for w in captions if w["layered"]["alpha"] >= base // 8]
    box = union(shown)
    path = DOCS / f"{name}{SUFFIX}.png"
    crop(img, *box).save_png(path)
    say(f"{path.relative_to(ROOT)} ({box[2] - box[0]}x{box[3] - box[1]}), {len(captions)} captions")
    return path


class Held:
    """Keys (X keysyms or keycodes) and mouse buttons held down, released on exit."""

    def __init__(self, t, keys: list, buttons: list[int] = ()) -> None:
        self.t, self.keys, self.buttons = t, keys, list(buttons)

    def __enter__(self) -> "Held":
        for k in self.keys:
            self.t.x.keydown(k)
        for b in self.buttons:
            self.t.x.mousedown(b)
        return self

    def __exit__(self, *exc: object) -> None:
        for b in self.buttons:
            self.t.x.mouseup(b)
        for k in reversed(self.keys):
            self.t.x.keyup(k)


def main(dpi: int) -> int:
    global SUFFIX
    DOCS.mkdir(exist_ok=True)
    with WineSession("screenshots") as t:
        notepad_at, settings_away = NOTEPAD_AT, (1000, 740)
        if dpi != 96:
            SUFFIX = f"-{dpi * 100 // 96}"
            t.use_screen(1920, 1080)
            t.set_dpi(dpi)
            notepad_at, settings_away = (1500, 880), (1900, 1060)
        pad = t.notepad()
        t.x.xdotool("windowmove", pad.xid, *notepad_at)
        pointer = (notepad_at[0] + 150, notepad_at[1] + 80)  # over notepad's text
        for layout, name in enumerate(NAMES):
            folder = t.app_dir(name=f"layout{layout}", config={"Layout": layout, "MainFormLeft": OVERLAY_LEFT,
                                                                "MainFormTop": OVERLAY_TOP, **TEXT_LOOK})
            app = t.start(folder, name=f"taplumo{layout}")
            ov = app.wait_form("FrmMain", what="the overlay")
            t.inspector.text(ov["hwnd"])
            pad.focus()
            t.x.xdotool("mousemove", *pointer)  # (--sync would wait forever if already there)
            if layout in (0, 1, 2):
                keys = {0: ["Shift_L", "t", "p"], 1: ["q", "w"], 2: ["w", "Shift_L"]}[layout]
                with Held(t, keys, buttons=[1]):
                    time.sleep(0.6)  # the overlay draws; well below X auto-repeat
                    shoot(t, app, name)
            elif layout == 3:
                t.x.xdotool("type", "--delay", "40", "Hi Taplumo")
                t.x.key("Return")
                shoot(t, app, name)
            else:
                with Held(t, ["Control_L", "Shift_L"]):
                    for key in ("t", "a", "p"):
                        t.x.key(key)
                        time.sleep(0.05)
                    with Held(t, ["k"]):
                        time.sleep(0.05)
                        shoot_captions(t, app, ov["hwnd"], name)
            if layout == 4:
                # The settings window, opened as a user does: a double-click on the tray icon.
                trays = t.inspector.windows(cls="__winex11_standalone_tray", children=True)
                icon = next(c for tr in trays for c in tr.get("children", []) if c["class"] == "__winex11_tray_icon")
                r = icon["rect"]
                t.x.xdotool("mousemove", (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2,
                            "click", "--repeat", "2", "--delay", "60", "1")
                app.wait_form("FrmConfig", what="the settings window")
                t.x.xdotool("mousemove", *settings_away)
                time.sleep(1.2)  # placed and painted; its demo caption refreshes every second
                shoot(t, app, "settings-window", [app.form("FrmConfig")["rect"]])
            t.inspector.close(ov["hwnd"])
            app.wait_exit(30)
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main(int(sys.argv[2]) if len(sys.argv) == 3 and sys.argv[1] == "--dpi" else 96))
