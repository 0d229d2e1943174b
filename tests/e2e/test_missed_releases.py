"""Releases the overlay never saw: what it shows as held is checked against
what the system holds, and what the system says is up is released.

Under Wine the one way to miss a release is the program's own settings
window, which switches input off while it is open: a key is held, the tray
icon double-clicked (the window opens, input stops), the key let go while the
window is open, the window closed. Moving the X focus away from every Wine
window is no stand-in: Wine replays the releases when a Wine window gets the
focus back. Wine raises no foreground or desktop-switch events by itself;
the inspector raises them (NotifyWinEvent), which shows they reach the
program and that a key really held is never released by them."""

from __future__ import annotations

from harness import App, Failed, Scenario, poll
from test_pictures import KEYS, Bench, Overlay, Rect, rect_of
from test_text_layouts import CAPTION_LIFE, alpha, captions, caption_text, overlay_label, rect, start_overlay, typing_pad
from test_tray import icon_center

A = next(row for row in KEYS if row[0] == "A")
VK_A, VK_LCONTROL = 0x41, 0xA2


def open_settings_by_double_click(t: Scenario, app: App) -> dict:
    x, y = icon_center(t)
    t.x.double_click(1, x, y)
    window = t.wait_for(lambda: app.form("FrmConfig"), 20, what="the settings window after a double-click on the icon")
    # Wine loses a key's release that comes while it is still bringing the
    # window to the front (the system's key state keeps the key down until a
    # Wine window gets the X focus again); once the window is in front it does not.
    t.wait_for(lambda: t.inspector("foreground")["hwnd"] == window["hwnd"], 10, what="the settings window in front")
    return window


def close_settings(t: Scenario, app: App, window: dict, sent: bool = False) -> None:
    """Closes the settings window (`sent`: the close was sent already) and waits until it is gone."""
    if not sent:
        t.inspector.close(window["hwnd"])
    t.wait_for(lambda: not t.inspector.exists(window["hwnd"]), 20, what="the settings window to close")
    t.wait_for(lambda: app.form("FrmMain")["enabled"], 10, what="the overlay enabled again")


def system_lets_go(t: Scenario, vk: int, what: str) -> None:
    """Waits until the system itself (not the program) has seen the release."""
    ok, _ = poll(lambda: not t.inspector("held", vk)["held"], 5)
    if not ok:
        focus = t.x.focused()
        t.note(f"X focus {focus} {t.x.run('xwininfo', '-id', focus)!r}; foreground {t.inspector('foreground')}")
        raise Failed(f"the system did not see the release of {what}")


def lit_inside(view: Overlay, r: Rect) -> bool:
    """Whether the screen shows `r` of the overlay lit, whatever else is."""
    shot = view.t.x.screenshot()
    for y in range(r[1], r[3]):
        start = ((view.top + y) * shot.width + view.left + r[0]) * 3
        if shot.rgb[start:start + (r[2] - r[0]) * 3] != view.lit[y][r[0] * 3:r[2] * 3]:
            return False
    return True


def timers(app: App) -> int:
    return app.diag()["timers"]


def picture_layout(t: Scenario, layout: int) -> None:
    b = Bench(t, layout)
    view, a = b.view, rect_of(A, layout)
    view.expect(frozenset(), f"layout {layout}: idle picture after start-up")
    try:
        b.key_down("a")
        view.expect(frozenset({a}), f"layout {layout}: A held")
        window = open_settings_by_double_click(t, b.app)
        b.key_up("a")
        system_lets_go(t, VK_A, "A")
        t.check(lit_inside(view, a), f"layout {layout}: A still lit while the settings window is open")
        close_settings(t, b.app, window)
        view.expect(frozenset(), f"layout {layout}: A and the double-clicked button unlit after the window closed")

        # A's next press is a press, not taken for the auto-repeat of a key still held.
        b.pad.focus()
        t.x.mousemove(*b.in_edit)
        b.key_down("a")
        view.expect(frozenset({a}), f"layout {layout}: A's next press lights it")
        b.key_up("a")
        view.expect(frozenset(), f"layout {layout}: A's next release")
        t.equal(timers(b.app), 0, f"layout {layout}: timers with nothing held")

        if layout == 0:
            # Events Wine raises only on request: each one reconciles, and a key
            # really held stays lit while the safety net runs.
            for event in ("desktop", "foreground"):
                b.key_down("a")
                view.expect(frozenset({a}), f"A held for the {event} event")
                t.wait_for(lambda: timers(b.app) == 1, 5, what=f"the safety net running while A is held ({event})")
                t.inspector("winevent", event)
                t.stays(lambda: not view.mismatch(frozenset({a})), 1.0,
                        what=f"A lit while it is held after the {event} event")
                b.key_up("a")
                view.expect(frozenset(), f"A released after the {event} event")
                t.wait_for(lambda: timers(b.app) == 0, 5, what="the safety net to stop once nothing is held")
    finally:
        b.release_all()
    t.check(b.app.running(), f"layout {layout}: program still runs")


def test_a_key_let_go_while_the_settings_window_is_open_is_released_in_the_full_keyboard(t: Scenario) -> None:
    picture_layout(t, 0)


def test_a_key_let_go_while_the_settings_window_is_open_is_released_in_the_moba_cluster(t: Scenario) -> None:
    picture_layout(t, 1)


def test_a_key_let_go_while_the_settings_window_is_open_is_released_in_the_shooter_cluster(t: Scenario) -> None:
    picture_layout(t, 2)


def test_a_caption_and_ctrl_let_go_while_the_settings_window_is_open_are_released(t: Scenario) -> None:
    pad = typing_pad(t)
    app, ov = start_overlay(t, "captions", Layout=4)
    label = overlay_label(ov)["hwnd"]
    ctrl = t.x.keycode("Control_L")
    held: list[str | int] = []
    try:
        for key in ("a", ctrl):
            t.x.keydown(key)
            held.append(key)
        cap = t.wait_for(lambda: next(iter(captions(app)), None), 5, what="a caption for A")
        t.equal(caption_text(cap), "A", "caption text")
        t.wait_for(lambda: t.inspector.text(label) == " Ctrl", 5, what='" Ctrl" on the overlay')
        window = open_settings_by_double_click(t, app)
        for key in reversed(held):
            t.x.keyup(key)
        held.clear()
        system_lets_go(t, VK_A, "A")
        system_lets_go(t, VK_LCONTROL, "left Ctrl")

        def a_caption() -> dict | None:
            return next((c for c in captions(app) if c["hwnd"] == cap["hwnd"]), None)
        still = (rect(cap), alpha(cap))
        t.stays(lambda: (c := a_caption()) and (rect(c), alpha(c)) == still, 0.5,
                what="A's caption keeps still while the settings window is open")
        # The caption's fade starts as the window closes; watch it from then on.
        t.inspector.close(window["hwnd"])
        samples: list[tuple[tuple[int, int, int, int], int | None]] = []

        def gone() -> bool:
            c = a_caption()
            if c:
                samples.append((rect(c), alpha(c)))
            return c is None
        t.wait_for(gone, CAPTION_LIFE + 8, interval=0.02, what="A's caption to go once the window closed")
        close_settings(t, app, window, sent=True)
    finally:
        for key in reversed(held):
            t.x.keyup(key)
    t.note(f"A's caption after the window closed: {samples}")
    # A Wine stall while the window closes (about 2 s) can outlast the caption's
    # whole fade; it is freed only by the end of its fade, so gone is released too.
    t.check(not samples or any(s != still for s in samples),
            f"A's caption drifted or faded before it went ({samples})")
    t.check("Ctrl" not in t.inspector.text(label), f"no Ctrl word on the overlay ({t.inspector.text(label)!r})")
    t.wait_for(lambda: timers(app) == 0, 10, what="no timer once the caption is gone")

    # A's next press opens a caption again.
    pad.focus()
    t.x.keydown("a")
    try:
        t.wait_for(lambda: any(caption_text(c) == "A" and c["visible"] and c["hwnd"] != cap["hwnd"]
                               for c in captions(app)), 5, what="a caption for A's next press")
    finally:
        t.x.keyup("a")
    t.check(app.running(), "program still runs")
