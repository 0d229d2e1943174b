"""Picture layouts 0, 1 and 2 under real input: with notepad focused, keys,
buttons and the wheel pressed through X light exactly their rectangle of the
lit picture on the overlay, and the idle picture comes back on release.

The screen is compared with the program's own pictures (assets/img*.bmp) pixel
by pixel over the whole overlay: on Xvfb there is no compositor, so the
overlay's alpha is not blended, and pure white is the colour key, so there the
screen shows what lay beneath (a screenshot taken before the program started).
No key is held for long: the bench sets X auto-repeat to start after 5 s.
"""

from __future__ import annotations

import re
import struct
import subprocess
from pathlib import Path
from typing import Callable

from harness import ROOT, Failed, Image, Scenario, find_child, poll

Rect = tuple[int, int, int, int]  # left, top, right, bottom; right and bottom exclusive

ASSETS = ROOT / "assets"
PICTURES = {0: ("imgFull", "imgFullActive"), 1: ("imgMOBA", "imgMOBAActive"), 2: ("imgShot", "imgShotActive")}

# What lights while a key is held, in layouts 0 (full keyboard), 1 (MOBA) and
# 2 (shooter); None: the key is not on that picture. Right-hand keys go by
# keycode ("right ..."). F2 stands for a key outside the clusters: F1 would
# open notepad's help.
KEYS: list[tuple[str, str, Rect | None, Rect | None, Rect | None]] = [
    ("A", "a", (51, 84, 77, 111), (40, 79, 77, 116), (0, 40, 37, 77)),
    ("2", "2", (55, 30, 81, 57), (40, 1, 77, 38), None),
    ("left Ctrl", "Control_L", (1, 138, 41, 165), (1, 79, 38, 116), (39, 118, 76, 155)),
    ("right Ctrl", "right ctrl", (381, 138, 420, 165), (1, 79, 38, 116), (39, 118, 76, 155)),
    ("right Shift", "right shift", (334, 111, 420, 138), None, (78, 118, 131, 155)),
    ("Enter", "Return", (375, 57, 421, 111), None, None),
    ("keypad Enter", "KP_Enter", (590, 111, 615, 165), None, None),
    ("F2", "F2", (78, 4, 104, 30), None, None),
]
TYPED_BY_KEYS = "a2\r\n\r\n"  # what those keys leave in notepad

CAPS_KEY: Rect = (1, 84, 51, 111)  # layout 0 only
CAPS_LED: Rect = (558, 13, 566, 22)
NUM_LED: Rect = (532, 13, 540, 22)

# Mouse: xdotool button, name, then the rectangle in layouts 0, 1 and 2.
# Buttons 8 and 9 arrive as the first and the second extra button.
BUTTONS: list[tuple[int, str, Rect, Rect, Rect]] = [
    (1, "left", (627, 36, 656, 95), (235, 1, 264, 60), (156, 1, 185, 60)),
    (3, "right", (673, 36, 702, 95), (281, 1, 310, 60), (202, 1, 231, 60)),
    (2, "middle", (659, 66, 669, 83), (267, 31, 277, 48), (188, 31, 198, 48)),
    (8, "forward (button 8)", (627, 95, 630, 102), (235, 60, 238, 67), (156, 60, 159, 67)),
    (9, "backward (button 9)", (627, 105, 630, 112), (235, 70, 238, 77), (156, 70, 159, 77)),
]
WHEEL: list[tuple[int, str, Rect, Rect, Rect]] = [
    (4, "wheel up", (656, 57, 670, 65), (264, 22, 278, 30), (185, 22, 199, 30)),
    (5, "wheel down", (656, 85, 670, 93), (264, 50, 278, 58), (185, 50, 199, 58)),
]
# Proves that an event which must light nothing has been handled: events are
# handled in order, so once this button shows lit, the earlier one is done.
SENTINEL_BUTTON = 8

# Notepad goes to the top right, away from the overlay at the bottom left.
NOTEPAD_X, NOTEPAD_Y, NOTEPAD_W, NOTEPAD_H = 600, 40, 400, 300
WAIT = 5  # seconds for the picture to follow an event


def load_bmp(path: Path) -> Image:
    """An uncompressed 24-bit BMP as an RGB image, top row first."""
    data = path.read_bytes()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bpp, compression = struct.unpack_from("<iiHHI", data, 18)
    if data[:2] != b"BM" or bpp != 24 or compression != 0:
        raise Failed(f"{path}: not an uncompressed 24-bit BMP")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Image(width, abs(height), b"".join(rows))


def on_screen(picture: Image, beneath: Image, left: int, top: int) -> list[bytes]:
    """The rows of `picture` as the overlay at (left, top) shows it: pure white
    is see-through, every other pixel exact."""
    rows = []
    for y in range(picture.height):
        row = bytearray(picture.rgb[y * picture.width * 3:(y + 1) * picture.width * 3])
        under = (top + y) * beneath.width * 3 + left * 3
        for i in range(0, len(row), 3):
            if row[i:i + 3] == b"\xff\xff\xff":
                row[i:i + 3] = beneath.rgb[under + i:under + i + 3]
        rows.append(bytes(row))
    return rows


class Overlay:
    """The overlay's picture on screen against the lit and idle pictures."""

    def __init__(self, t: Scenario, layout: int, rect: dict, beneath: Image, known: list[Rect],
                 folder: Path = ASSETS) -> None:
        self.t = t
        self.known = known  # every rectangle of the layout's tables, to name where a difference is
        self.left, self.top = rect["left"], rect["top"]
        idle, lit = (load_bmp(folder / f"{name}.bmp") for name in PICTURES[layout])
        self.width, self.height = idle.width, idle.height
        t.equal((rect["right"] - self.left, rect["bottom"] - self.top), (self.width, self.height),
                f"overlay size in layout {layout}")
        self.idle = on_screen(idle, beneath, self.left, self.top)
        self.lit = on_screen(lit, beneath, self.left, self.top)
        self.shown: frozenset[Rect] = frozenset()  # what is lit now

    def differs_inside(self, r: Rect) -> bool:
        """Whether lighting `r` changes any pixel (else a check of it could not fail)."""
        return any(self.idle[y][r[0] * 3:r[2] * 3] != self.lit[y][r[0] * 3:r[2] * 3] for y in range(r[1], r[3]))

    def expected(self, lit: frozenset[Rect]) -> list[bytes]:
        rows = [bytearray(row) for row in self.idle]
        for left, top, right, bottom in lit:
            for y in range(top, bottom):
                rows[y][left * 3:right * 3] = self.lit[y][left * 3:right * 3]
        return [bytes(row) for row in rows]

    def mismatch(self, lit: frozenset[Rect]) -> str:
        """'' when the screen shows exactly `lit` lit and the rest idle, else what differs."""
        shot = self.t.x.screenshot()
        bad: list[tuple[int, int]] = []
        for y, want in enumerate(self.expected(lit)):
            start = ((self.top + y) * shot.width + self.left) * 3
            got = shot.rgb[start:start + self.width * 3]
            if got != want:
                bad += [(x, y) for x in range(self.width) if got[x * 3:x * 3 + 3] != want[x * 3:x * 3 + 3]]
        if not bad:
            return ""
        xs, ys = [p[0] for p in bad], [p[1] for p in bad]
        x, y = bad[0]
        known_there = [r for r in self.known if r[0] <= x < r[2] and r[1] <= y < r[3]]
        return (f"{len(bad)} pixels differ within ({min(xs)}, {min(ys)}, {max(xs) + 1}, {max(ys) + 1}); "
                f"first at ({x}, {y}): screen {shot.pixel(self.left + x, self.top + y)}, "
                f"expected {self.expected(lit)[y][x * 3:x * 3 + 3].hex()} (table rectangles there: {known_there})")

    def expect(self, lit: frozenset[Rect], what: str) -> bool:
        """Waits until exactly `lit` shows lit; records a failed check if it never does."""
        ok, _ = poll(lambda: not self.mismatch(lit), WAIT, interval=0.05)
        if not ok:
            self.t.check(False, f"{what}: expected lit {sorted(lit)}; {self.mismatch(lit)}")
        self.shown = lit
        return ok


def scaled_rect(r: Rect | None, dpi: int) -> Rect | None:
    """A rectangle of the tables (96-DPI units) in pixels at `dpi`, each edge
    rounded as the program rounds (halves away from zero)."""
    return None if r is None else tuple((v * dpi + 48) // 96 for v in r)  # type: ignore[return-value]


def rect_of(row: tuple, layout: int, dpi: int = 96) -> Rect | None:
    return scaled_rect(row[2 + layout], dpi)


class Bench:
    """Notepad placed away from the overlay and focused, the program in one
    layout over it, and the pointer on notepad (buttons reach the program
    only over a Wine window)."""

    def __init__(self, t: Scenario, layout: int, dpi: int = 96, pictures: Path = ASSETS) -> None:
        self.t, self.layout, self.dpi = t, layout, dpi
        self.pad = t.notepad()
        t.x.xdotool("windowsize", self.pad.xid, NOTEPAD_W, NOTEPAD_H)
        t.x.xdotool("windowmove", self.pad.xid, NOTEPAD_X, NOTEPAD_Y)
        win = t.wait_for(lambda: self._moved_notepad(), 10, what="notepad moved to the top right")
        self.pad.focus()
        edit = find_child(win, lambda c: c["class"].lower() == "edit")["rect"]
        # In the edit box: buttons only move the caret. On the empty right end of
        # the menu bar (just above the edit box) the right button opens no menu.
        self.in_edit = ((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
        self.on_menu_bar = (edit["right"] - 15, edit["top"] - 8)
        t.x.mousemove(*self.in_edit)
        beneath = t.screenshot()

        self.app = t.start(t.app_dir(f"layout{layout}", config={"Layout": layout}))
        ov = self.app.wait_form("FrmMain", what="the overlay")
        t.inspector.text(ov["hwnd"])  # start-up is over once a sent message is answered
        self.view = Overlay(t, layout, ov["rect"], beneath, self.rects(), folder=pictures)
        for r in self.view.known:
            t.check(self.view.differs_inside(r), f"lit and idle pictures differ inside {r}")
        self.held_keys: list[str | int] = []
        self.held_buttons: list[int] = []

    def _moved_notepad(self) -> dict | None:
        win = self.pad.app.window("Notepad", children=True)
        return win if win and win["rect"]["left"] >= NOTEPAD_X - 10 and win["rect"]["top"] < 100 else None

    def rects(self) -> list[Rect]:
        rows = [*KEYS, *BUTTONS, *WHEEL]
        found = [rect_of(row, self.layout, self.dpi) for row in rows]
        caps = [scaled_rect(CAPS_KEY, self.dpi), scaled_rect(CAPS_LED, self.dpi)]
        return [r for r in found if r] + (caps if self.layout == 0 else [])

    # ---- input
    def xkey(self, key: str) -> str | int:
        return self.t.x.right(key.split()[1]) if key.startswith("right ") else key

    def key_down(self, key: str) -> None:
        self.held_keys.append(self.xkey(key))
        self.t.x.keydown(self.held_keys[-1])

    def key_up(self, key: str) -> None:
        self.held_keys.remove(self.xkey(key))
        self.t.x.keyup(self.xkey(key))

    def button_down(self, button: int) -> None:
        self.held_buttons.append(button)
        self.t.x.mousedown(button)

    def button_up(self, button: int) -> None:
        self.held_buttons.remove(button)
        self.t.x.mouseup(button)

    def release_all(self) -> None:
        for key in reversed(self.held_keys):
            self.t.x.keyup(key)
        for button in reversed(self.held_buttons):
            self.t.x.mouseup(button)
        self.held_keys, self.held_buttons = [], []

    # ---- checks
    def step(self, action: Callable[[], None], lit: set[Rect], what: str) -> None:
        """Runs `action` and checks that the picture then shows exactly `lit`.
        When nothing is to change, the sentinel button proves the event was handled."""
        before = self.view.shown
        action()
        lit_now = frozenset(lit)
        if lit_now != before:
            self.view.expect(lit_now, what)
            return
        sentinel = next(rect_of(b, self.layout, self.dpi) for b in BUTTONS if b[0] == SENTINEL_BUTTON)
        self.button_down(SENTINEL_BUTTON)
        self.view.expect(before | {sentinel}, f"{what} (only the sentinel button lit)")
        self.button_up(SENTINEL_BUTTON)
        self.view.expect(before, f"{what}, sentinel released")


def caps_lock_on(t: Scenario) -> bool:
    m = re.search(r"Caps Lock:\s+(on|off)", t.x.run("xset", "q"))
    return bool(m and m.group(1) == "on")


def check_layout(t: Scenario, layout: int, dpi: int = 96, pictures: Path = ASSETS) -> None:
    """Every key, button, wheel step and lock of the layout lights exactly its
    rectangle; at another `dpi` the rectangles scaled and the pictures those
    of `pictures` (drawn for that scale)."""
    if caps_lock_on(t):
        t.note("CapsLock was on before the scenario: turned off")
        t.x.key("Caps_Lock")
    b = Bench(t, layout, dpi, pictures)
    view = b.view
    view.expect(frozenset(), "idle picture after start-up")
    try:
        # Keys, one held at a time.
        for row in KEYS:
            name, key, rect = row[0], row[1], rect_of(row, layout, dpi)
            b.step(lambda: b.key_down(key), {rect} if rect else set(), f"{name} held")
            b.step(lambda: b.key_up(key), set(), f"{name} released")

        # CapsLock: the key lights while held; in layout 0 the indicator follows the lock.
        key, led = (scaled_rect(CAPS_KEY, dpi), scaled_rect(CAPS_LED, dpi)) if layout == 0 else (None, None)
        for turn, on in (("on", True), ("off", False)):
            b.step(lambda: b.key_down("Caps_Lock"), {r for r in (key, led if on else None) if r},
                   f"CapsLock held (turning it {turn})")
            b.step(lambda: b.key_up("Caps_Lock"), {r for r in (led if on else None,) if r},
                   f"CapsLock released (lock {turn})")
            t.equal(caps_lock_on(t), on, f"X lock state after turning CapsLock {turn}")

        # The keys still reached notepad.
        _, text = poll(lambda: b.pad.text() == TYPED_BY_KEYS, WAIT)
        text = b.pad.text()
        t.equal(text, TYPED_BY_KEYS, "text typed into notepad while the overlay showed the keys")

        # Buttons, one held at a time.
        for row in BUTTONS:
            button, name, rect = row[0], row[1], rect_of(row, layout, dpi)
            where = b.on_menu_bar if button == 3 else b.in_edit
            t.x.mousemove(*where)
            b.step(lambda: b.button_down(button), {rect}, f"{name} button held")
            b.step(lambda: b.button_up(button), set(), f"{name} button released")
            if where != b.in_edit:
                t.x.mousemove(*b.in_edit)

        # The wheel: each step lights its segment until a one-shot 50 ms timer,
        # too short to catch one step, so the wheel keeps turning until a
        # screenshot shows the segment lit; then the flash ends by itself.
        for row in WHEEL:
            button, name, rect = row[0], row[1], rect_of(row, layout, dpi)
            turning = subprocess.Popen(
                ["xdotool", "click", "--repeat", "2000", "--delay", "10", str(button)],
                env=dict(t.env), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                view.expect(frozenset({rect}), f"{name} while the wheel turns")
            finally:
                turning.terminate()
                turning.wait(10)
                t.x.mouseup(button)  # in case it stopped between a press and its release
            view.expect(frozenset(), f"{name} flash over after the wheel stopped")

        t.equal([w["class"] for w in b.pad.app.windows(visible=True) if w["class"] == "#32768"], [],
                "popup menus open in notepad after the clicks")
        t.equal(b.pad.text(), TYPED_BY_KEYS, "notepad text after the clicks and the wheel")
        t.check(b.app.running(), "program still runs")
    finally:
        b.release_all()
        if caps_lock_on(t):
            t.x.key("Caps_Lock")


def test_full_keyboard_lights_keys_buttons_wheel_and_caps_lock(t: Scenario) -> None:
    check_layout(t, 0)


def test_moba_cluster_lights_its_keys_buttons_and_wheel(t: Scenario) -> None:
    check_layout(t, 1)


def test_shooter_cluster_lights_its_keys_buttons_and_wheel(t: Scenario) -> None:
    check_layout(t, 2)
