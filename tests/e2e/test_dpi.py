"""The overlay and the settings window at 150 % and 200 % display scale.

Wine reports the scale of `LogPixels` in the prefix to a per-monitor aware
program and stretches nothing itself, so what reaches the screen is what the
program drew for that scale. The overlay's pictures are compared pixel by
pixel with the ones the program's own drawing code makes for that scale
(`artgen --dpi`), on a screen big enough for them.
"""

from __future__ import annotations

import subprocess

from harness import CLASSIC, IDOK, ROOT, Failed, Scenario, find_child
from test_pictures import CAPS_KEY, CAPS_LED, KEYS, Overlay, Rect, check_layout
from test_settings import NARROW, SETTINGS, Session, choose_font, dialogs, open_dialog, read_config, size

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


def ink_rows(img, r: tuple[int, int, int, int], ink: tuple[int, int, int]) -> int:
    """How many rows of the rectangle hold a pixel of the colour `ink`."""
    left, top, right, bottom = r
    return sum(1 for y in range(top, bottom) if any(img.pixel(x, y) == ink for x in range(left, right)))


def text_layouts_at(t: Scenario, dpi: int) -> tuple[int, int]:
    """Starts layouts 3 and 4 at `dpi` and checks their sizes and places;
    returns the ink height of the strip's and a caption's text."""
    t.set_dpi(dpi)
    pad = t.notepad()
    pad.place(1200, 40, 600, 400)
    pad.focus()
    inks = []
    for layout, config, panel in ((3, {"BGWidth": 400, "BGHeight": 40}, (400, 40)),
                                  (4, {"BGWidth2": 200, "BGHeight2": 40}, (200, 40))):
        folder = t.app_dir(f"layout{layout}-{dpi}",
                           config={"Layout": layout, "MainFormLeft": 100, "MainFormTop": 300, **config})
        app = t.start(folder, name=f"layout{layout}-{dpi}")
        ov = app.wait_form("FrmMain", what=f"the overlay in layout {layout}")
        t.inspector.text(ov["hwnd"])
        ov = app.form("FrmMain")
        want = (scaled(100, dpi), scaled(300, dpi), scaled(100, dpi) + scaled(panel[0], dpi),
                scaled(300, dpi) + scaled(panel[1], dpi))
        r = ov["rect"]
        t.equal((r["left"], r["top"], r["right"], r["bottom"]), want, f"overlay in layout {layout} at {dpi} DPI")
        pad.focus()
        t.x.keydown("w")
        try:
            if layout == 3:
                where = want
                t.wait_for(lambda: t.inspector.text(find_child(app.form("FrmMain", children=True), lambda c: c[
                    "class"] == "TaplumoLabel" and c["visible"])["hwnd"]) == " W", 10, what="the strip shows W")
            else:
                cap = t.wait_for(lambda: next((w for w in app.windows(children=True)
                                               if w["class"] == "TaplumoForm" and w["text"] == "FrmText"), None),
                                 10, what="a caption for W")
                c = cap["rect"]
                where = (c["left"], c["top"], c["right"], c["bottom"])
                height = want[3] - want[1]
                t.equal(where, (want[0], want[1] - height, want[2], want[1]),
                        f"caption against the overlay's top edge at {dpi} DPI")
            shot = t.wait_for(lambda: (lambda s: s if ink_rows(s, where, (255, 255, 255)) else None)(t.screenshot()),
                              10, what=f"the text of layout {layout} on screen")
            inks.append(ink_rows(shot, where, (255, 255, 255)))
        finally:
            t.x.keyup("w")
        app.kill()
    return inks[0], inks[1]


def test_strip_and_captions_scale_their_size_place_and_font(t: Scenario) -> None:
    t.use_screen(1920, 1080)
    strip96, caption96 = text_layouts_at(t, 96)
    strip144, caption144 = text_layouts_at(t, 144)
    t.note(f"text ink height: strip {strip96} -> {strip144}, caption {caption96} -> {caption144}")
    for what, before, after in (("strip", strip96, strip144), ("caption", caption96, caption144)):
        t.check(before > 5 and 1.3 <= after / before <= 1.7,
                f"{what} text 1.5 times as tall at 144 DPI: {before} -> {after} rows")


def test_classic_build_stays_at_96_dpi_sizes_at_150_percent(t: Scenario) -> None:
    """taplumo-classic declares no DPI awareness: at 150 % Wine shows it at
    its 96-DPI pixel sizes (Windows would stretch it as a bitmap)."""
    t.use_screen(1920, 1080)
    t.set_dpi(144)
    beneath = t.screenshot()
    folder = t.app_dir("classic", exe=CLASSIC, config={"Layout": 0, "MainFormLeft": LEFT, "MainFormTop": TOP})
    app = t.start(folder, exe=CLASSIC, env=t.system_language(folder, "中文(简体，中国)"))
    ov = app.wait_form("FrmMain", what="the classic overlay")
    t.inspector.text(ov["hwnd"])
    ov = app.form("FrmMain")
    r = ov["rect"]
    t.equal((r["left"], r["top"], r["right"] - r["left"], r["bottom"] - r["top"]), (LEFT, TOP) + FULL,
            "classic overlay place and size in pixels")
    view = Overlay(t, 0, r, beneath, [])
    view.expect(frozenset(), "the classic overlay shows the 96-DPI picture of assets/")


def test_font_dialog_speaks_the_same_points_at_150_percent(t: Scenario) -> None:
    """The font dialog measures points at the system's DPI: the points chosen
    there are the points stored (Wine's dialog preselects no size for the
    strip's font, at 96 DPI neither, so the size it opens at is not checked)."""
    t.use_screen(1920, 1080)
    t.set_dpi(144)
    folder = t.app_dir()
    app = t.start(folder)
    s = Session(t, app)
    s.wait_settings()
    cfg = s.pick_layout(3)
    dialog = open_dialog(t, app, cfg.strip_font)
    choose_font(t, app, dialog, style="Regular", points="12", color="White")
    t.inspector.press(dialogs(app)[0]["hwnd"], IDOK)
    t.wait_for(lambda: not dialogs(app), 15, what="the font dialog to close")
    t.inspector.click(s.settings().close_button["hwnd"], post=True)
    s.wait_closed()
    lines = read_config(folder)
    t.check(isinstance(lines, list) and "TextFontSize=12" in lines, f"config.ini keeps the points: {lines}")


def test_every_key_button_wheel_and_lock_lights_its_scaled_rectangle_at_150_percent(t: Scenario) -> None:
    t.use_screen(1920, 1080)
    t.set_dpi(144)
    art = pictures_at(t, 144)
    for layout in (0, 1, 2):
        if layout:
            t.restart_wine()
        check_layout(t, layout, 144, art)
