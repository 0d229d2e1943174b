#!/usr/bin/env python3
"""`make screenshots`: pictures of taplumo.exe under Wine for the README and
the user guides, into docs/: each of the five layouts with a few keys (and a
mouse button) held, the settings window in English and in Chinese, and the
overlay with its tray menu in both languages. Each picture is cropped to the
program's windows plus a margin of the screen's black background.

The Chinese interface: the test VERSION.dll (tools/fakeversion) makes the
program see a Simplified Chinese system, and Debian's fonts-wqy-microhei
(tools/deps.sh) gives Wine a font with the Chinese characters.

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
# The system language name that makes the program speak Chinese.
CHINESE = "中文(简体，中国)"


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


def tray_icon(t) -> tuple[int, int]:
    trays = t.inspector.windows(cls="__winex11_standalone_tray", children=True)
    icon = next(c for tr in trays for c in tr.get("children", []) if c["class"] == "__winex11_tray_icon")
    r = icon["rect"]
    return (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2


def shoot_settings(t, app, name: str, away: tuple[int, int] = (1000, 740)) -> Path:
    """The settings window, opened as a user does: a double-click on the tray
    icon; the pointer then goes `away` from it."""
    t.x.xdotool("mousemove", *tray_icon(t), "click", "--repeat", "2", "--delay", "60", "1")
    app.wait_form("FrmConfig", what="the settings window")
    t.x.xdotool("mousemove", *away)
    time.sleep(1.2)  # placed and painted; its demo caption refreshes every second
    return shoot(t, app, name, [app.form("FrmConfig")["rect"]])


def link_chinese_font(t) -> None:
    """Wine's menus draw with Tahoma, which has no Chinese characters: link it
    (and the dialog font) to the Chinese font, as a Chinese Windows links its
    interface fonts to its own Chinese ones."""
    key = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"
    for face in ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2"):
        harness._run(["wine", "reg", "add", key, "/v", face, "/t", "REG_MULTI_SZ", "/d",
                      "wqy-microhei.ttc,WenQuanYi Micro Hei", "/f"], env=t.env, timeout=60)


def shoot_in_chinese(t, pad) -> None:
    """The settings window and the overlay with its tray menu in Chinese, and
    the overlay with its tray menu in English."""
    link_chinese_font(t)
    for language, suffix in ((CHINESE, "zh-CN"), (None, "en")):
        folder = t.app_dir(name=f"tray-{suffix}", config={"Layout": 3, "MainFormLeft": 0, "MainFormTop": 150,
                                                           **TEXT_LOOK})
        env = t.system_language(folder, language) if language else None
        app = t.start(folder, env=env, name=f"taplumo-{suffix}")
        ov = app.wait_form("FrmMain", what="the overlay")
        t.inspector.text(ov["hwnd"])
        if language:
            shoot_settings(t, app, f"settings-window-{suffix}")
            cfg = app.form("FrmConfig")
            t.inspector.close(cfg["hwnd"])
            t.wait_for(lambda: not app.form("FrmConfig", visible=False), 20, what="the settings window closed")
        # The strip empties one name every 300 ms: the menu opens right after
        # the last key.
        icon = tray_icon(t)
        pad.focus()
        t.x.xdotool("mousemove", *icon)
        t.x.xdotool("type", "--delay", "20", "Hi Taplumo")
        t.x.xdotool("click", "3")
        menu = t.wait_for(lambda: next(iter(app.windows(cls="#32768", visible=True)), None), 10,
                          what="the tray menu")
        time.sleep(0.15)  # drawn
        overlay = next(w for w in app.windows(visible=True) if w["hwnd"] == ov["hwnd"])
        shoot(t, app, f"overlay-tray-menu-{suffix}", [overlay["rect"], menu["rect"]])
        t.x.key("Escape")
        ok, _ = harness.poll(lambda: not app.windows(cls="#32768", visible=True), 3)
        if not ok:  # a click elsewhere closes it too
            t.x.xdotool("mousemove", 600, 20, "click", "1")
            t.wait_for(lambda: not app.windows(cls="#32768", visible=True), 10, what="the tray menu closed")
        t.inspector.close(ov["hwnd"])
        app.wait_exit(30)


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
                shoot_settings(t, app, "settings-window", settings_away)
            t.inspector.close(ov["hwnd"])
            app.wait_exit(30)
        if dpi == 96:
            shoot_in_chinese(t, pad)
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main(int(sys.argv[2]) if len(sys.argv) == 3 and sys.argv[1] == "--dpi" else 96))
