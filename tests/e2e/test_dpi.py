"""The overlay and the settings window at 150 % and 200 % display scale.

Wine reports the scale of `LogPixels` in the prefix to a per-monitor aware
program and stretches nothing itself, so what reaches the screen is what the
program drew for that scale. The overlay's pictures are compared pixel by
pixel with the ones the program's own drawing code makes for that scale
(`artgen --dpi`), on a screen big enough for them.
"""

from __future__ import annotations

import subprocess

from harness import ROOT, Failed, Scenario
from test_pictures import CAPS_KEY, CAPS_LED, KEYS, Overlay, Rect
from test_settings import NARROW, SETTINGS, Session, read_config, size

ARTGEN = ROOT / "build" / "headless" / "artgen"
# Where the user leaves the overlay, in 96-DPI units (the unit of config.ini).
LEFT, TOP = 20, 400
FULL = (710, 165)
# The full keyboard's colours other than the see-through white.
FULL_INK = {(0, 255, 0), (0, 250, 0), (255, 130, 0), (177, 206, 255), (250, 250, 250)}


def scaled(v: int, dpi: int) -> int:
    """96-DPI units -> pixels, rounded as the program rounds (halves away from zero)."""
    n = v * dpi
    return (n + 48) // 96 if n >= 0 else -((-n + 48) // 96)


def scaled_rect(r: Rect, dpi: int) -> Rect:
    return tuple(scaled(v, dpi) for v in r)  # type: ignore[return-value]


def pictures_at(t: Scenario, dpi: int):
    if not ARTGEN.exists():
        raise Failed(f"{ARTGEN} is missing: build it first (make build)")
    folder = t.dir / f"art-{dpi}"
    subprocess.run([str(ARTGEN), "--dpi", str(dpi), str(folder)], check=True, stdout=subprocess.DEVNULL)
    return folder


def check_scale(t: Scenario, dpi: int, screen: tuple[int, int]) -> None:
    t.use_screen(*screen)
    t.set_dpi(dpi)
    width, height = t.inspector.screen()
    t.equal((width, height), screen, "screen size as the aware inspector sees it")
    art = pictures_at(t, dpi)

    pad = t.notepad()
    pad.place(width - 700, 40, 600, 400)
    pad.focus()
    beneath = t.screenshot()

    # A first run: the settings window opens by itself.
    folder = t.app_dir()
    app = t.start(folder, name="first")
    s = Session(t, app)
    cfg = s.wait_settings()
    t.equal(size(cfg.win)[0], scaled(NARROW, dpi), "outer width of the settings window")
    # Its controls keep their places in 96-DPI units, scaled.
    bars = [cfg.position_h, cfg.position_v, cfg.transparency]
    for bar in bars:
        t.check(bar["rect"]["right"] - bar["rect"]["left"] >= scaled(249, dpi) - 1,
                f"track bar as wide as 249 units at {dpi} DPI: {bar['rect']}")
    # The bars and the overlay speak 96-DPI units: the screen is width*96/dpi wide.
    t.equal(cfg.position_h["max"], (width * 96 + dpi // 2) // dpi - FULL[0],
            "horizontal bar: the screen's width in 96-DPI units less 710")
    s.drag(cfg.position_h, LEFT)
    s.drag(cfg.position_v, TOP)
    s.wait_overlay(lambda ov: (ov["rect"]["left"], ov["rect"]["top"]) == (scaled(LEFT, dpi), scaled(TOP, dpi)),
                   "the overlay at the bars' place, scaled")
    t.inspector.click(s.settings().close_button["hwnd"], post=True)
    ov = s.wait_closed()
    t.equal(size(ov), (scaled(FULL[0], dpi), scaled(FULL[1], dpi)), "overlay size in layout 0")
    lines = read_config(folder)
    t.check(isinstance(lines, list) and f"MainFormLeft={LEFT}" in lines and f"MainFormTop={TOP}" in lines,
            f"config.ini keeps the place in 96-DPI units: {lines}")

    # The picture: exactly the one drawn for this scale, only artwork colours.
    known = [scaled_rect(r, dpi) for r in [row[2] for row in KEYS if row[2]] + [CAPS_KEY, CAPS_LED]]
    view = Overlay(t, 0, ov["rect"], beneath, known, folder=art)
    view.expect(frozenset(), f"idle full keyboard at {dpi} DPI")
    shot = t.screenshot(f"overlay-{dpi}")
    blended = []
    r = ov["rect"]
    for y in range(r["top"], r["bottom"]):
        for x in range(r["left"], r["right"]):
            c = shot.pixel(x, y)
            if c not in FULL_INK and c != beneath.pixel(x, y):
                blended.append((x, y, c))
    t.equal(blended[:5], [], f"overlay pixels that are neither artwork colours nor see-through ({len(blended)})")

    # A key lights exactly its scaled rectangle.
    pad.focus()
    a_rect = scaled_rect(KEYS[0][2], dpi)
    t.check(view.differs_inside(a_rect), "lit and idle pictures differ inside A")
    t.x.keydown("a")
    try:
        view.expect(frozenset({a_rect}), f"A held at {dpi} DPI")
    finally:
        t.x.keyup("a")
    view.expect(frozenset(), f"A released at {dpi} DPI")

    # A restart comes back where the user left the overlay.
    t.inspector.close(s.overlay_hwnd)
    t.equal(app.wait_exit(20), 0, "exit code")
    again = Session(t, t.start(folder, name="second"))
    ov = again.wait_overlay(lambda o: size(o) == (scaled(FULL[0], dpi), scaled(FULL[1], dpi)),
                            "the overlay after the restart")
    t.equal((ov["rect"]["left"], ov["rect"]["top"]), (scaled(LEFT, dpi), scaled(TOP, dpi)),
            "overlay place after the restart")
    t.equal(again.app.form(SETTINGS), None, "no settings window on a later start")


def test_overlay_and_settings_at_150_percent(t: Scenario) -> None:
    check_scale(t, 144, (1920, 1080))


def test_overlay_and_settings_at_200_percent(t: Scenario) -> None:
    check_scale(t, 192, (2560, 1600))
