"""The password guard and the pause, seen on the screen.

pwfields.exe (tools/pwfields) has an ordinary edit, an ES_PASSWORD edit and a
custom control whose accessible object (WM_GETOBJECT, asked from taplumo's
process) has the MSAA state "protected". With the X focus on it, typing into
the ordinary edit shows in layouts 0, 3 and 4; a click into a password field
followed at once by typing shows nothing, not even the first key (the
overlay's pixels in layout 0, the strip's text in layout 3, the caption
windows and the modifier words in layout 4); back in the ordinary edit input
shows again. pwfields raises EVENT_OBJECT_FOCUS for its fields in layouts 0
and 4 and none in layout 3; Wine 8 was seen to raise that event itself when a
click moves the focus inside a program, so both runs also get Wine's own
(the key-down check of the focused window is proved by the unit tests).

The pause item of the tray menu hides keys and mouse and shows the paused
icon; chosen again, everything shows as before.
"""

from __future__ import annotations


import test_pictures as pictures
import test_text_layouts as text_layouts
import test_tray as tray
from harness import BIN_DIR, Failed, Scenario, find_child, poll

FIELDS_EXE = "pwfields.exe"
ES_PASSWORD = 0x20
# The overlay at the bottom left, the fields above it.
OVERLAY_LEFT, OVERLAY_TOP = 0, 560
SENTINEL = pictures.SENTINEL_BUTTON
A_KEY = pictures.KEYS[0][2]  # "A" in layout 0


class Fields:
    """pwfields.exe with the X focus; its three fields by name."""

    def __init__(self, t: Scenario, focus_events: bool = True) -> None:
        self.t = t
        exe = BIN_DIR / FIELDS_EXE
        if not exe.exists():
            raise Failed(f"{exe} is missing: build it first (make build)")
        self.app = t.start_program(str(exe), [] if focus_events else ["--no-focus-events"], name="pwfields")
        self.xid = t.wait_for(lambda: next((w for w in t.x.search("^Password fields") if t.x.mapped(w)), None), 30,
                              what="the pwfields X window")
        t.x.focus_through_root(self.xid)
        t.wait_for(lambda: t.x.focused() == self.xid, 10, what="X focus on pwfields")
        win = t.wait_for(lambda: self.app.window("TaplumoTestFields", children=True), 10, what="the fields window")
        self.top = win["hwnd"]
        style = lambda c: int(c["style"], 16)  # noqa: E731
        self.children = {
            "ordinary": find_child(win, lambda c: c["class"] == "Edit" and not style(c) & ES_PASSWORD),
            "password": find_child(win, lambda c: c["class"] == "Edit" and style(c) & ES_PASSWORD),
            "protected": find_child(win, lambda c: c["class"] == "TaplumoTestSecret"),
        }
        for name, child in self.children.items():
            if not child:
                raise Failed(f"pwfields has no {name} field: {win}")

    def center(self, name: str) -> tuple[int, int]:
        r = self.children[name]["rect"]
        return (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2

    def click(self, name: str) -> None:
        self.t.x.click(1, *self.center(name))

    def click_and_wait(self, name: str) -> None:
        """Clicks into a field and waits until it has the focus: a key typed
        right after a click waits a moment for the focus to follow the click,
        and counts as typed where the focus was if it comes later."""
        self.click(name)
        self.t.wait_for(lambda: self.focused() == name, 10, what=f"the focus in the {name} field")

    def text(self, name: str) -> str:
        return self.t.inspector.text(self.children[name]["hwnd"])

    def focused(self) -> str | None:
        """The field with the keyboard focus (pwfields puts its name in its title bar)."""
        title = self.t.inspector.text(self.top)
        return title.split(": ", 1)[1] if ": " in title else None


def start_taplumo(t: Scenario, layout: int, name: str):
    folder = t.app_dir(name, config={"Layout": layout, "MainFormLeft": OVERLAY_LEFT, "MainFormTop": OVERLAY_TOP})
    app = t.start(folder, name=name)
    ov = app.wait_form("FrmMain", children=True, what=f"the overlay of {name}")
    t.inspector.text(ov["hwnd"])  # answered: start-up is over
    return app, app.form("FrmMain", children=True)


PASSWORD_FIELDS = ("password", "protected")


def test_password_fields_show_nothing_in_the_picture_layout(t: Scenario) -> None:
    fields = Fields(t, focus_events=True)
    fields.click("ordinary")
    beneath = t.screenshot()
    app, ov = start_taplumo(t, 0, "layout0")
    sentinel = next(pictures.rect_of(b, 0) for b in pictures.BUTTONS if b[0] == SENTINEL)
    view = pictures.Overlay(t, 0, ov["rect"], beneath, [A_KEY, sentinel])
    t.check(view.expect(frozenset(), "idle at start"), "the overlay shows its idle picture")

    def held_a_shows(where: str) -> None:
        fields.click_and_wait("ordinary")
        t.x.keydown("a")
        view.expect(frozenset({A_KEY}), f"A held in the {where}")
        t.x.keyup("a")
        view.expect(frozenset(), f"A released in the {where}")

    held_a_shows("ordinary edit")
    for name in PASSWORD_FIELDS:
        fields.click(name)
        t.x.keydown("a")  # at once: the very first key after the click
        # The sentinel button (the mouse still shows) proves the key was handled.
        t.x.mousedown(SENTINEL)
        view.expect(frozenset({sentinel}), f"A held in the {name} field: only the sentinel button lit")
        t.x.mouseup(SENTINEL)
        t.x.keyup("a")
        view.expect(frozenset(), f"after the {name} field")
        held_a_shows(f"ordinary edit after the {name} field")
    t.check("a" in fields.text("ordinary"), f"the keys reached the ordinary edit: {fields.text('ordinary')!r}")
    t.check("*" in fields.text("protected"), f"the keys reached the protected field: {fields.text('protected')!r}")
    t.check(app.running(), "taplumo runs")


def test_password_fields_leave_the_strip_alone_without_focus_events(t: Scenario) -> None:
    # A key held down keeps its name on the strip once the others have drained:
    # the last key typed in each field is held while the strip is watched.
    fields = Fields(t, focus_events=False)
    app, ov = start_taplumo(t, 3, "layout3")
    label = text_layouts.overlay_label(ov)["hwnd"]
    seen: list[str] = []

    def names() -> list[str]:
        text = t.inspector.text(label)
        if not seen or seen[-1] != text:
            seen.append(text)
        return text_layouts.strip_names(text) or []

    def held_shows(key: str) -> None:
        t.x.keydown(key)
        t.wait_for(lambda: key.upper() in names(), 10, what=f"{key.upper()} held, on the strip")
        t.x.keyup(key)

    fields.click_and_wait("ordinary")
    t.x.type("a")
    held_shows("b")
    for name, (first, last) in zip(PASSWORD_FIELDS, ("qz", "jx")):
        fields.click(name)
        t.x.type(first)  # at once after the click
        t.x.keydown(last)
        try:
            t.stays(lambda: not {first.upper(), last.upper()} & set(names()), 1.5,
                    what=f"keys of the {name} field kept off the strip")
        finally:
            t.x.keyup(last)
    fields.click_and_wait("ordinary")
    held_shows("c")
    shown = {n for text in seen for n in (text_layouts.strip_names(text) or [])}
    t.equal(sorted(shown & {"Q", "Z", "J", "X"}), [], f"keys of the password fields on the strip (texts {seen})")
    t.check(fields.text("ordinary").startswith("ab"), f"ordinary edit text {fields.text('ordinary')!r}")
    t.check(fields.text("protected") == "**",
            f"the protected field got its two keys: {fields.text('protected')!r}")


def test_password_fields_open_no_caption_and_no_modifier_word(t: Scenario) -> None:
    fields = Fields(t, focus_events=True)
    app, ov = start_taplumo(t, 4, "layout4")
    words = text_layouts.overlay_label(ov)["hwnd"]
    seen: set[str] = set()

    def look() -> list[dict]:
        caps = text_layouts.captions(app)
        seen.update(text_layouts.caption_text(c) or "" for c in caps)
        return caps

    fields.click_and_wait("ordinary")
    t.x.keydown("a")
    t.wait_for(lambda: "A" in {text_layouts.caption_text(c) for c in look()}, 10, what="a caption for A")
    t.x.keyup("a")
    for name, key in zip(PASSWORD_FIELDS, ("q", "j")):
        fields.click(name)
        t.x.keydown(key)
        t.x.keydown("Shift_L")
        t.stays(lambda: not (seen & {"Q", "J"}) and "Shift" not in t.inspector.text(words) and look() is not None,
                1.0, what=f"no caption and no modifier word for keys held in the {name} field")
        t.x.keyup("Shift_L")
        t.x.keyup(key)
    fields.click_and_wait("ordinary")
    t.x.keydown("Shift_L")
    t.wait_for(lambda: "Shift" in t.inspector.text(words), 10, what="the modifier word back in the ordinary edit")
    t.x.keyup("Shift_L")
    t.x.keydown("c")
    t.wait_for(lambda: "C" in {text_layouts.caption_text(c) for c in look()}, 10, what="a caption for C")
    t.x.keyup("c")
    t.equal(sorted(seen & {"Q", "J"}), [], "captions of keys typed into password fields")


def nothing_shown(t: Scenario, view: pictures.Overlay, when: str) -> bool:
    mismatch = view.mismatch(frozenset())
    if mismatch:
        t.note(f"{when}: {mismatch}")
    return not mismatch


def face_changes(icon: bytes, now: bytes) -> tuple[int, int]:
    """How many of the dark keycap-face pixels of `icon` (the opaque part of
    the program icon, which the pause badge covers in part) `now` shows
    otherwise, of how many."""
    faces = [i for i in range(0, len(icon), 3) if max(icon[i:i + 3]) < 100]
    return sum(1 for i in faces if now[i:i + 3] != icon[i:i + 3]), len(faces)


def icon_pixels(t: Scenario) -> bytes:
    x, y = tray.icon_center(t)
    shot = t.x.screenshot()
    return b"".join(shot.rgb[((y - 8 + dy) * shot.width + x - 8) * 3:((y - 8 + dy) * shot.width + x + 8) * 3]
                    for dy in range(16))


def test_pause_item_hides_keys_and_mouse_and_shows_the_paused_icon(t: Scenario) -> None:
    pad = t.notepad()
    pad.place(600, 40, 400, 300)
    edit = find_child(pad.app.window("Notepad", children=True), lambda c: c["class"].lower() == "edit")["rect"]
    t.x.mousemove((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    beneath = t.screenshot()
    folder = t.app_dir("pause", config={"Layout": 0, "MainFormLeft": OVERLAY_LEFT, "MainFormTop": OVERLAY_TOP})
    app = tray.start(t, folder, name="pause")
    ov = tray.overlay(app)
    left = next(pictures.rect_of(b, 0) for b in pictures.BUTTONS if b[0] == 1)
    view = pictures.Overlay(t, 0, ov["rect"], beneath, [A_KEY, left])
    view.expect(frozenset(), "idle at start")
    icon = t.wait_for(lambda: icon_pixels(t), 10, what="the tray icon")

    def menu_as_drawn(expected: list[str]) -> None:
        menu = tray.Menu(t, app)
        _, got = poll(lambda: (lambda d: d if d == expected else None)(
            tray.drawn_menu(app.log()[menu._log_start:], checks=True)), 5)
        t.equal(got or tray.drawn_menu(app.log()[menu._log_start:], checks=True), expected, "menu items as drawn")
        menu.choose("h")

    menu_as_drawn(["&Settings", "Hide &password typing [checked]", "&Hide input", "-", "&About...", "E&xit"])
    # The badge covers some 49 of the 72 keycap-face pixels at the tray's size.
    paused = t.wait_for(lambda: (lambda n: n if n[0] >= 30 else None)(face_changes(icon, icon_pixels(t))), 10,
                        what="the paused icon")
    t.note(f"paused icon: keycap-face pixels changed, of all: {paused}")
    pad.focus()
    t.x.mousemove((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    t.x.keydown("a")
    t.x.mousedown(1)
    try:
        t.stays(lambda: nothing_shown(t, view, "while paused"), 1.5, what="nothing shows while paused")
    finally:
        t.x.mouseup(1)
        t.x.keyup("a")

    menu_as_drawn(["&Settings", "Hide &password typing [checked]", "&Hide input [checked]", "-", "&About...",
                   "E&xit"])
    pad.focus()
    t.x.mousemove((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    t.x.keydown("a")
    view.expect(frozenset({A_KEY}), "A held after the pause")
    t.x.mousedown(1)
    view.expect(frozenset({A_KEY, left}), "A and the left button held after the pause")
    t.x.mouseup(1)
    t.x.keyup("a")
    view.expect(frozenset(), "released")
    # Wine's tray window paints the new icon over the old one without clearing
    # it, so the badge stays visible where the program icon is see-through or
    # soft-edged: the icon is back when its keycap faces are back.
    changes: list[tuple[int, int]] = []
    # Soft-edged face pixels over the old badge stay tinted (some 11 of 72).
    back, _ = poll(lambda: changes.append(face_changes(icon, icon_pixels(t))) or changes[-1][0] <= 15, 10)
    t.check(back, f"the program icon back: keycap-face pixels changed, of all: {changes[-1]}")
    t.check(not (folder / "config.ini").read_text(errors="replace").count("Pause"), "the pause is not saved")
