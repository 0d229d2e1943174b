"""Where real Windows behaves differently from Wine, reproduced under Wine
(docs/windows-vs-wine.md says which difference each scenario covers).

Keyboard records Windows sends and Wine does not are injected with SendInput
from the inspector: Wine passes the virtual key, scan code and extended flag
of a SendInput call into the raw record unchanged, so the fake Shift presses
(VKey 0xFF) and records without a virtual key (VKey 0) reach the program as
Windows would deliver them. Wine cannot make a record with RI_KEY_E1 (the
escaped Pause sequence): that one is covered by the unit tests
(tests/unit/windows_records_test.cpp) through the whole overlay.
"""

from __future__ import annotations

import re

from harness import IDNO, IDOK, WS_EX_NOACTIVATE, App, Failed, Scenario, find_child, flags, poll
from test_tray import NOT_FIRST_RUN, Menu, drawn_menu, next_box, overlay
from test_tray import start as start_with_menu_trace

KEYEVENTF_EXTENDEDKEY, KEYEVENTF_KEYUP = 1, 2
VK_PAUSE, VK_B = 0x13, 0x42
# (virtual key, scan code, flags) of records that name no key.
NOT_KEYS = [
    (0xFF, 0x2A, KEYEVENTF_EXTENDEDKEY), (0xFF, 0x2A, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP),  # fake left Shift
    (0xFF, 0x36, KEYEVENTF_EXTENDEDKEY), (0xFF, 0x36, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP),  # fake right Shift
    (0xFF, 0xFF, 0),                                                                          # overrun
    (0, 0x59, 0), (0, 0x59, KEYEVENTF_KEYUP),                                                 # no virtual key
]
PAUSE = [(VK_PAUSE, 0x45, 0), (VK_PAUSE, 0x45, KEYEVENTF_KEYUP)]
B_DOWN, B_UP = (VK_B, 0x30, 0), (VK_B, 0x30, KEYEVENTF_KEYUP)


def inject(t: Scenario, records: list[tuple[int, int, int]]) -> None:
    """One SendInput call with every record, in order."""
    t.inspector("keyinput", *[v for r in records for v in r])


def start(t: Scenario, layout: int) -> tuple[App, dict]:
    app = t.start(t.app_dir(f"layout{layout}", config={"Layout": layout, "MainFormLeft": 100, "MainFormTop": 300}),
                  name=f"layout{layout}")
    ov = app.wait_form("FrmMain", children=True, what=f"the overlay in layout {layout}")
    t.inspector.text(ov["hwnd"])  # answered: start-up is over
    return app, app.form("FrmMain", children=True)


def captions(app: App) -> list[dict]:
    return [w for w in app.windows(children=True) if w["class"] == "TaplumoForm" and w["text"] == "FrmText"]


def label_text(w: dict) -> str | None:
    label = find_child(w, lambda c: c["class"] == "TaplumoLabel" and c["visible"])
    return label["text"] if label else None


def test_records_that_name_no_key_show_nothing_and_pause_shows_as_pause(t: Scenario) -> None:
    t.notepad()  # raw input reaches the program while a Wine window has the focus

    # Layout 3: the strip never gets an empty entry. (The strip drops its
    # oldest name every 300 ms, so what it shows is only watched here.)
    app, ov = start(t, 3)
    label = find_child(ov, lambda c: c["class"] == "TaplumoLabel" and c["visible"])
    if not label:
        raise Failed(f"no strip label on the overlay: {ov}")
    inject(t, NOT_KEYS + PAUSE + NOT_KEYS + [B_DOWN, B_UP])
    seen: list[str] = []

    def b_shown() -> bool:
        text = t.inspector.text(label["hwnd"])
        if not seen or seen[-1] != text:
            seen.append(text)
        return text.endswith("B")
    t.wait_for(b_shown, 5, interval=0.02, what="B on the strip")
    names = [name for text in seen for name in text[1:].split(" ") if text]
    t.check(all(text == "" or text.startswith(" ") for text in seen) and set(names) <= {"PauseBreak", "B"},
            f"the strip shows only PauseBreak and B, never an empty name: {seen}")
    t.restart_wine()

    # Layout 4: Pause and B held: one caption each, named, and no other
    # (an empty one would open for a record that names no key).
    t.notepad()
    app, _ = start(t, 4)
    inject(t, NOT_KEYS + PAUSE[:1] + NOT_KEYS + [B_DOWN])
    try:
        t.wait_for(lambda: len(captions(app)) >= 2, 5, what="the captions of Pause and B")
        t.equal(sorted((label_text(c) or "").strip() for c in captions(app)), ["B", "PauseBreak"],
                "captions while Pause and B are held after the records that name no key")
    finally:
        inject(t, PAUSE[1:] + [B_UP])
    t.restart_wine()

    # Layout 0: nothing lights for them; B lights alone.
    t.notepad()
    app, ov = start(t, 0)
    r = ov["rect"]
    box = (r["left"], r["top"], r["right"], r["bottom"])
    before = t.screenshot()
    inject(t, NOT_KEYS + [B_DOWN])
    try:
        def changed() -> list[tuple[int, int]] | None:
            shot = t.x.screenshot()
            diff = [(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])
                    if shot.pixel(x, y) != before.pixel(x, y)]
            return diff or None
        diff = t.wait_for(changed, 5, interval=0.1, what="B lit on the picture")
        xs, ys = [p[0] for p in diff], [p[1] for p in diff]
        width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        t.check(width <= 40 and height <= 40,
                f"only one key lit (changed area {width} x {height} at {min(xs) - box[0]}, {min(ys) - box[1]})")
    finally:
        inject(t, [B_UP])


# A drawn menu item and its rectangle in the menu, from Wine's +menu trace.
_DRAWN = re.compile(r'draw_menu_item \{ ID=0x[0-9a-f]+, Text=L"([^"]*)"\s*\}\n[^\n]*draw_menu_item '
                    r'rect=\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)')
# The icon's callback message (WM_APP + 1) and the mouse messages it carries.
TRAY_CALLBACK, WM_RBUTTONUP, WM_LBUTTONDBLCLK = 0x8001, 0x0205, 0x0203


def test_the_program_never_keeps_the_focus(t: Scenario) -> None:
    """After the tray menu, About and the settings window, the foreground is
    not a window of the program: it is back on the window that had it.

    A real click on the icon first gives the foreground to the notification
    area (Wine's tray window here, the taskbar on Windows), so that is where it
    goes back after such a click. To see it go back to the user's program, the
    icon's own messages are also posted to the program while notepad has the
    foreground, as the notification area passes them on."""
    pad = t.notepad()
    app = start_with_menu_trace(t, t.app_dir(config=NOT_FIRST_RUN))
    ov = overlay(app)
    t.check(flags(ov) & WS_EX_NOACTIVATE, f"overlay has WS_EX_NOACTIVATE ({ov['exstyle']})")
    icon_window = app.window("TaplumoTrayIcon", visible=False)
    if not icon_window:
        raise Failed("no window of class TaplumoTrayIcon")

    def notepad_in_front() -> dict:
        pad.focus()
        return t.wait_for(lambda: (lambda f: f if f["class"] == "Notepad" else None)(t.inspector("foreground")), 10,
                          what="notepad in the foreground")

    def back(what: str, allowed: set[int]) -> None:
        ok, _ = poll(lambda: t.inspector("foreground")["hwnd"] in allowed, 10)
        now = t.inspector("foreground")
        t.check(now["pid"] != app.winpid, f"{what}: the foreground is not the program's ({now})")
        t.check(ok, f"{what}: the foreground is back where it was ({now}; expected one of {sorted(allowed)})")

    def icon_message(mouse: int) -> None:
        t.inspector("post", icon_window["hwnd"], TRAY_CALLBACK, 1, mouse)

    def open_menu() -> None:
        icon_message(WM_RBUTTONUP)
        t.wait_for(lambda: app.windows(cls="#32768", visible=True), 10, what="the menu")
        fg = t.inspector("foreground")
        t.check(fg["pid"] == app.winpid, f"the program is in the foreground with the menu ({fg})")

    # Here the menu is worked with the mouse; the scenario below works every
    # menu with the keyboard while notepad holds the X focus.
    def choose(item: str | None) -> None:
        menu = app.windows(cls="#32768", visible=True)[0]["rect"]
        if item is None:
            t.x.click(1, 900, 100)  # outside the menu, on no window: dismissed
        else:
            rects = [m for m in _DRAWN.finditer(app.log()) if m.group(1) == item]
            if not rects:
                raise Failed(f"the menu item {item!r} was not drawn")
            left, top, right, bottom = (int(v) for v in rects[-1].group(2, 3, 4, 5))
            t.x.click(1, menu["left"] + 3 + (left + right) // 2, menu["top"] + 3 + (top + bottom) // 2)
        t.wait_for(lambda: not app.windows(cls="#32768", visible=True), 10, what=f"the menu to close ({item})")

    # The menu, dismissed.
    user = notepad_in_front()
    open_menu()
    choose(None)
    back("menu dismissed", {user["hwnd"]})

    # About: its boxes answered, No to the question.
    user = notepad_in_front()
    open_menu()
    choose("&About...")
    seen: set[int] = set()
    t.inspector.press(next_box(app, seen, "the About box")["hwnd"], IDOK)
    t.inspector.press(next_box(app, seen, "the question after About")["hwnd"], IDNO)
    t.wait_for(lambda: not any(b["visible"] for b in app.msgboxes()), 10, what="the boxes to close")
    back("About answered", {user["hwnd"]})

    # The settings window from a double-click, and from the menu; closed each time.
    for how in ("double-click", "menu"):
        user = notepad_in_front()
        if how == "menu":
            open_menu()
            choose("&Settings")
        else:
            icon_message(WM_LBUTTONDBLCLK)
        window = t.wait_for(lambda: app.form("FrmConfig"), 20, what=f"the settings window ({how})")
        t.wait_for(lambda: t.inspector("foreground")["hwnd"] == window["hwnd"], 10,
                   what=f"the settings window in the foreground while open ({how})")
        t.inspector.close(window["hwnd"])
        t.wait_for(lambda: not app.form("FrmConfig"), 20, what=f"the settings window to close ({how})")
        if how == "menu":
            back(f"settings window ({how}) closed", {user["hwnd"]})
        else:  # nothing remembered: the system chooses, never one of the program's windows
            ok, now = poll(lambda: (lambda f: f if f["pid"] != app.winpid else None)(t.inspector("foreground")), 10)
            t.check(ok, f"settings window ({how}) closed: the foreground is not the program's ({now})")

    # A real right-click on the icon: the foreground goes back to the notification area.
    user = notepad_in_front()
    trays = {w["hwnd"] for w in t.inspector.windows(cls="__winex11_standalone_tray")}
    Menu(t, app)
    choose(None)
    back("menu from a click on the icon dismissed", trays | {user["hwnd"]})


def test_the_icon_window_owns_the_menu_and_the_keyboard_reaches_every_menu(t: Scenario) -> None:
    """The icon's own window owns the menu and is the foreground window while
    it is open; the overlay is never the active or foreground window. Every
    menu, opened again and again while notepad holds the X focus, is worked
    with the keyboard as typed on the X display (xdotool): arrows, Return,
    accelerators and Escape, also after About's boxes and after the settings
    window; a click elsewhere closes it too. No key typed into a menu reaches
    notepad."""
    pad = t.notepad()
    app = start_with_menu_trace(t, t.app_dir(config=NOT_FIRST_RUN))
    ov = overlay(app)
    icon_window = app.window("TaplumoTrayIcon", visible=False)
    if not icon_window:
        raise Failed("no window of class TaplumoTrayIcon")
    icon = icon_window["hwnd"]

    def overlay_left_alone(what: str) -> None:
        fg, state = t.inspector("foreground"), t.inspector("thread", ov["hwnd"])
        t.check(fg["hwnd"] != ov["hwnd"] and state["active"] != ov["hwnd"],
                f"{what}: the overlay is neither the foreground nor the active window ({fg}, {state})")

    def open_menu(how: str, label: str) -> tuple[dict, int]:
        pad.focus()  # notepad holds the X focus and the foreground
        log_start = len(app.log())
        if how == "click":
            Menu(t, app)
        else:
            t.inspector("post", icon, TRAY_CALLBACK, 1, WM_RBUTTONUP)
        menu = t.wait_for(lambda: next(iter(app.windows(cls="#32768", visible=True)), None), 10,
                          what=f"{label}: the menu")
        state, fg = t.inspector("thread", icon), t.inspector("foreground")
        # Windows names the menu's owner; Wine names the menu's own window, owned by it.
        owner = menu["owner"] if state["menuOwner"] == menu["hwnd"] else state["menuOwner"]
        t.equal((owner, state["active"], fg["hwnd"], state["inMenu"]), (icon, icon, icon, True),
                f"{label}: menu owner, active window and foreground window are the icon's window, in menu mode")
        overlay_left_alone(f"{label}, menu open")
        return menu, log_start

    def closed(label: str) -> None:
        t.wait_for(lambda: not app.windows(cls="#32768", visible=True), 10, what=f"{label}: the menu to close")
        overlay_left_alone(f"{label}, menu closed")

    def drawn(log_start: int, expected: list[str]) -> list[str]:
        _, got = poll(lambda: (lambda d: d if d == expected else None)(
            drawn_menu(app.log()[log_start:], checks=True)), 5)
        return got or drawn_menu(app.log()[log_start:], checks=True)

    items = ["&Settings", "Hide &password typing [checked]", "&Hide input", "-", "&About...", "E&xit"]
    paused = items[:2] + ["&Hide input [checked]"] + items[3:]

    # (how the menu opens, keys typed into it, what the menu shows when it opens)
    for how, keys, shown in [
        ("click", ["Escape"], items),
        ("post", ["Down", "Down", "Down", "Return"], items),  # Hide input
        ("click", ["h"], paused),                             # Hide input again
    ]:
        label = f"menu from a {how}, keys {' '.join(keys)}"
        _, log_start = open_menu(how, label)
        t.equal(drawn(log_start, shown), shown, f"{label}: items as drawn")
        t.x.key(*keys)
        closed(label)

    # The key that chose the item still held when the menu closes: the icon's
    # window stays on the display, with the X focus, until it is released, so
    # the release reaches the system (hidden at once, it would leave the X
    # focus to no window and the key held for good).
    def icon_shown() -> bool:
        win = app.window("TaplumoTrayIcon", visible=False)
        return bool(win and win["visible"])
    open_menu("click", "Return held")
    t.x.key("Down", "Down", "Down")
    t.x.keydown("Return")
    try:
        closed("Return held")
        t.check(icon_shown(), "the icon's window is on the display while Return is held")
    finally:
        t.x.keyup("Return")
    t.wait_for(lambda: not icon_shown(), 10, what="the icon's window to hide once Return is up")
    t.equal(t.inspector("held", 0x0D)["held"], False, "Return held for the system after its release")
    _, log_start = open_menu("post", "Hide input again")
    t.equal(drawn(log_start, paused), paused, "Hide input again: items as drawn")
    t.x.key("h")
    closed("Hide input again")

    # About with the keyboard; its boxes answered.
    open_menu("post", "About")
    t.x.key("a")
    closed("About")
    seen: set[int] = set()
    t.inspector.press(next_box(app, seen, "the About box")["hwnd"], IDOK)
    t.inspector.press(next_box(app, seen, "the question after About")["hwnd"], IDNO)
    t.wait_for(lambda: not any(b["visible"] for b in app.msgboxes()), 10, what="About's boxes to close")
    overlay_left_alone("About answered")

    # After About: arrows over the separator to About's neighbour and back, then Escape.
    _, log_start = open_menu("click", "after About")
    t.equal(drawn(log_start, items), items, "after About: items as drawn")
    t.x.key("Up", "Up", "Down", "Escape")
    closed("after About")

    # The settings window from the menu, with the keyboard; closed.
    open_menu("post", "settings")
    t.x.key("Down", "Return")
    closed("settings")
    window = t.wait_for(lambda: app.form("FrmConfig"), 20, what="the settings window from the menu")
    t.inspector.close(window["hwnd"])
    t.wait_for(lambda: not app.form("FrmConfig"), 20, what="the settings window to close")
    overlay_left_alone("settings window closed")

    # After the settings window: the keyboard still reaches the menu; a click elsewhere closes it.
    open_menu("click", "after the settings window")
    t.x.key("Escape")
    closed("after the settings window")
    open_menu("post", "click elsewhere")
    t.x.click(1, 900, 100)  # outside the menu, on no window
    closed("click elsewhere")
    t.equal(pad.text(), "", "notepad's text: no key typed into a menu reached it")
