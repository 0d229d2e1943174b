"""The settings window, driven through its own controls as a user would: it
opens by itself on a first run, moves, fades and resizes the overlay at once,
switches layouts, opens the font and colour dialogs, changes the interface
language, and writes config.ini when it closes (also where writing is
refused), so that the next start comes back where the user left it."""

from __future__ import annotations

import subprocess
from pathlib import Path
from typing import Callable

from harness import IDCANCEL, IDOK, App, Failed, Image, InspectorError, Scenario

OVERLAY = "FrmMain"
SETTINGS = "FrmConfig"
TITLE = {"en": "Taplumo1.1.1", "zh": "键影秀(Taplumo)1.1.1"}
SAVE_ERROR_EN = "Write config.ini error, maybe no rights in current folder"

# The overlay before its first layout, the pictures' sizes and the text
# panels' default size.
HEIGHT_BEFORE_LAYOUT = 260
PICTURE_SIZES = {0: (710, 165), 1: (311, 155), 2: (231, 155)}
PANEL_DEFAULT = (110, 25)
# Outer width of the settings window: left column only, or with one
# text-layout column beside it.
NARROW, WIDE = 480, 645
TRANSPARENCY_MAX = 250

# config.ini after a first run in which the user only picks the single-line
# layout and closes the window; {top} is the screen height minus 260.
FIRST_RUN_SINGLE_LINE = [
    "[config]",
    "MainFormTop={top}",
    "MainFormLeft=0",
    "MainFormTrans=127",
    "TextFontName=Tahoma",
    "TextFontColor=16777215",
    "TextFontSize=14",
    "TextFontStyle=0",
    "BGColor=0",
    "BGWidth=110",
    "BGHeight=25",
    "Layout=3",
]

# Every text of the settings window, Chinese and English.
TEXTS = {
    "caption": ("设置", "Configuration"),
    "grp1": ("主界面设置", "MainUI config"),
    "lbl6": ("竖直方向位置：", "Position Vertical"),
    "lbl7": ("水平方向位置：", "Position Horizontal"),
    "lbl3": ("透明度：", "Transparency:"),
    "lblLBLSelectLanguage": ("UI Language:", "UI Language:"),
    "rg1": ("选择布局", "Select Layout"),
    "rg1 items": (["完全键盘+鼠标", "MOBA游戏", "射击游戏", "极简 单行", "极简 多行"],
                  ["Keyboard+Mouse", "MOBA Game", "Shot Game", "Minimize", "MinMultiLines"]),
    "btn1": ("关闭", "Close"),
    "cbbUILanguage items": (["简体中文", "English"], ["简体中文", "English"]),
    "lbl5": ("极简 单行 布局设置", "Minimize config"),
    "lbl1": ("背板底色：", "BackgroundColor:"),
    "btnSetBGColor": ("设置", "Set"),
    "lbl2": ("背板宽度：", "BackgroundWidth:"),
    "lbl4": ("背板高度：", "BackgroundHeight:"),
    "lbl8": ("设置文字字体", "TextFont:"),
    "btnSetTextFont": ("设置", "Set"),
    "lbl12": ("极简 多行 布局设置", "MinMultiLines config"),
    "lbl9": ("背板底色：", "BackgroundColor:"),
    "btnSetBGColor2": ("设置", "Set"),
    "lbl10": ("背板宽度：", "BackgroundWidth:"),
    "lbl11": ("背板高度：", "BackgroundHeight:"),
    "lbl13": ("设置文字字体", "TextFont:"),
    "btnSetTextFont2": ("设置", "Set"),
    "lbl14": ("消隐方向：", "Hidden:"),
    "cbbDirection items": (["向上", "向下"], ["Up", "Down"]),
    "title": (TITLE["zh"], TITLE["en"]),
}

# Control ids of the common dialogs (Windows' dlgs.h and colordlg.h).
FONT_FACE, FONT_STYLE, FONT_SIZE, FONT_COLOR = 1136, 1137, 1138, 1139
COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_BASIC = 706, 707, 708, 720
FIRST_BASIC_COLOUR = (255, 128, 128)


# ---------------------------------------------------------------- the windows

def descendants(win: dict, pred: Callable[[dict], bool]) -> list[dict]:
    out = []
    for c in win.get("children", []):
        if pred(c):
            out.append(c)
        out += descendants(c, pred)
    return out


def by_place(controls: list[dict]) -> list[dict]:
    """Top to bottom, then left to right."""
    return sorted(controls, key=lambda c: (c["rect"]["top"], c["rect"]["left"]))


def size(w: dict) -> tuple[int, int]:
    r = w["rect"]
    return r["right"] - r["left"], r["bottom"] - r["top"]


def alpha(w: dict) -> int | None:
    return (w["layered"] or {}).get("alpha")


class Settings:
    """One look at the settings window; its controls found by their kind and
    their place in the design, so the same in both languages:
    the left column holds the layout list, the multi-line column the
    direction list, the single-line column neither."""

    def __init__(self, win: dict) -> None:
        self.win = win
        panels = [c for c in win["children"] if c["class"] == "TaplumoPanel"]
        self.left = next(p for p in panels if descendants(p, lambda c: c["class"] == "TaplumoRadioGroup"))
        rights = [p for p in panels if p is not self.left]
        self.captions = next(p for p in rights if descendants(p, lambda c: c["class"] == "ComboBox"))
        self.strip = next(p for p in rights if p is not self.captions)
        self.position_v, self.position_h, self.transparency = self._bars(self.left)
        self.layouts = descendants(self.left, lambda c: c["class"] == "TaplumoRadioGroup")[0]
        self.radios = sorted(descendants(self.layouts, lambda c: c.get("kind") == "radio"), key=lambda c: c["id"])
        (self.close_button,) = self._buttons(self.left)
        (self.language,) = descendants(self.left, lambda c: c["class"] == "ComboBox")
        self.strip_width, self.strip_height = self._bars(self.strip)
        self.strip_color, self.strip_font = self._buttons(self.strip)
        self.captions_width, self.captions_height = self._bars(self.captions)
        self.captions_color, self.captions_font = self._buttons(self.captions)
        (self.direction,) = descendants(self.captions, lambda c: c["class"] == "ComboBox")

    @staticmethod
    def _bars(panel: dict) -> list[dict]:
        return by_place(descendants(panel, lambda c: c["class"] == "msctls_trackbar32"))

    @staticmethod
    def _buttons(panel: dict) -> list[dict]:
        return by_place(descendants(panel, lambda c: c.get("kind") == "push"))

    @staticmethod
    def _labels(panel: dict) -> list[str]:
        return [c["text"] for c in by_place(descendants(panel, lambda c: c["class"] == "TaplumoLabel"))]

    @property
    def hwnd(self) -> int:
        return self.win["hwnd"]

    def width(self) -> int:
        return size(self.win)[0]

    def checked_layout(self) -> list[int]:
        return [i for i, r in enumerate(self.radios) if r["checked"]]

    def visible_columns(self) -> list[str]:
        return [name for name, p in (("single-line", self.strip), ("multi-line", self.captions)) if p["visible"]]

    def texts(self, title: str) -> dict:
        """The texts of TEXTS as the window shows them now."""
        lbl6, lbl7, lbl3, language_label = self._labels(self.left)
        lbl5, lbl1, lbl2, lbl4, lbl8 = self._labels(self.strip)
        lbl12, lbl9, lbl10, lbl11, lbl13, lbl14 = self._labels(self.captions)
        group = next(c for c in self.left["children"] if c.get("kind") == "group")
        return {
            "caption": self.win["text"], "grp1": group["text"], "lbl6": lbl6, "lbl7": lbl7, "lbl3": lbl3,
            "lblLBLSelectLanguage": language_label, "rg1": self.layouts["text"],
            "rg1 items": [r["text"] for r in self.radios], "btn1": self.close_button["text"],
            "cbbUILanguage items": self.language["items"],
            "lbl5": lbl5, "lbl1": lbl1, "btnSetBGColor": self.strip_color["text"], "lbl2": lbl2, "lbl4": lbl4,
            "lbl8": lbl8, "btnSetTextFont": self.strip_font["text"],
            "lbl12": lbl12, "lbl9": lbl9, "btnSetBGColor2": self.captions_color["text"], "lbl10": lbl10,
            "lbl11": lbl11, "lbl13": lbl13, "btnSetTextFont2": self.captions_font["text"], "lbl14": lbl14,
            "cbbDirection items": self.direction["items"], "title": title,
        }


class Session:
    """The program of one scenario: its overlay (known by its handle from the
    first look on, so a caption window is never taken for it) and its
    settings window."""

    def __init__(self, t: Scenario, app: App) -> None:
        self.t = t
        self.app = app
        self.overlay_hwnd = app.wait_form(OVERLAY, what="the overlay")["hwnd"]

    def overlay(self, children: bool = False) -> dict:
        found = [w for w in self.app.windows(children=children) if w["hwnd"] == self.overlay_hwnd]
        if not found:
            raise Failed("the overlay window is gone")
        return found[0]

    def settings(self) -> Settings | None:
        win = self.app.form(SETTINGS, children=True)
        if not win:
            return None
        try:
            return Settings(win)
        except (StopIteration, ValueError) as e:
            # Being built or torn down: its controls are not all there.
            raise InspectorError(f"the settings window without all its controls: {e!r}") from None

    def wait_settings(self, what: str = "the settings window") -> Settings:
        def look() -> Settings | None:
            if not self.app.running():
                raise Failed(f"the program ended (exit code {self.app.proc.returncode}) before {what} showed")
            return self.settings()
        return self.t.wait_for(look, 20, what=what)

    def title(self) -> str:
        return self.app.windows(cls="TaplumoApplication")[0]["text"]

    def wait_overlay(self, pred: Callable[[dict], bool], what: str) -> dict:
        return self.t.wait_for(lambda: (lambda ov: ov if pred(ov) else None)(self.overlay()), 10, what=what)

    def wait_closed(self) -> dict:
        """Waits until the settings window is gone and the overlay takes input
        again (enabled); returns the overlay."""
        self.t.wait_for(lambda: self.app.form(SETTINGS) is None, 20, what="the settings window to go")
        return self.wait_overlay(lambda ov: ov["enabled"] and ov["visible"], "the overlay enabled and shown again")

    # ---- controls, as a user moves them
    def drag(self, bar: dict, pos: int) -> None:
        self.t.inspector.trackbar(bar["hwnd"], pos)

    def pick_layout(self, index: int) -> Settings:
        self.t.inspector.radio(self.settings().radios[index]["hwnd"])
        return self.t.wait_for(lambda: (lambda s: s if s.checked_layout() == [index] else None)(self.settings()), 10,
                               what=f"layout {index} checked")

    def overlay_label(self) -> dict:
        """The label of the text panel the overlay shows (layouts 3 and 4)."""
        ov = self.overlay(children=True)
        panels = [c for c in ov["children"] if c["class"] == "TaplumoPanel" and c["visible"]]
        if len(panels) != 1:
            raise Failed(f"the overlay shows {len(panels)} text panels")
        return panels[0]["children"][0]


def read_config(folder: Path) -> list[str] | str:
    """config.ini's lines (the program writes it UTF-16 with FF FE), or what is wrong with it."""
    path = folder / "config.ini"
    if not path.exists():
        return "no config.ini"
    data = path.read_bytes()
    if not data.startswith(b"\xff\xfe"):
        return f"config.ini does not start with FF FE: {data[:40]!r}"
    return [line for line in data[2:].decode("utf-16-le").split("\r\n") if line]


def first_run_single_line(height: int) -> list[str]:
    return [line.format(top=height - HEIGHT_BEFORE_LAYOUT) for line in FIRST_RUN_SINGLE_LINE]


def region(img: Image, rect: dict) -> bytes:
    out = b""
    for y in range(rect["top"], rect["bottom"]):
        out += img.rgb[(y * img.width + rect["left"]) * 3:(y * img.width + rect["right"]) * 3]
    return out


def dialogs(app: App) -> list[dict]:
    """The program's visible common dialogs (font, colour) and message boxes."""
    return app.windows(cls="#32770", visible=True, children=True)


def open_dialog(t: Scenario, app: App, button: dict) -> dict:
    # The dialog is modal: the click is posted, then the dialog is looked for.
    t.inspector.click(button["hwnd"], post=True)
    return t.wait_for(lambda: next(iter(dialogs(app)), None), 15, what=f"a dialog from the {button['text']} button")


def control(dialog: dict, ident: int) -> dict:
    found = descendants(dialog, lambda c: c["id"] == ident)
    if not found:
        raise Failed(f"no control {ident} in the dialog {dialog['text']!r}")
    return found[0]


def count(img: Image, color: tuple[int, int, int], w: dict) -> int:
    r = w["rect"]
    return img.count(color, r["left"], r["top"], r["right"], r["bottom"])


def rgb_edits(dialog: dict) -> list[str]:
    return [control(dialog, i)["text"] for i in (COLOR_RED, COLOR_GREEN, COLOR_BLUE)]


def pick_first_basic_colour(t: Scenario, app: App, dialog: dict) -> None:
    """Clicks the first of the colour dialog's basic colours (255, 128, 128)."""
    grid = control(dialog, COLOR_BASIC)["rect"]
    t.x.xdotool("mousemove", grid["left"] + 8, grid["top"] + 8, "click", 1)
    t.wait_for(lambda: [rgb_edits(d) for d in dialogs(app)] == [[str(c) for c in FIRST_BASIC_COLOUR]], 10,
               what="the first basic colour chosen in the colour dialog")


def choose_font(t: Scenario, app: App, dialog: dict, style: str, points: str, color: str,
                face: str | None = None) -> str:
    """Picks entries of the font dialog's lists as a user would; returns the face shown."""
    def pick(ident: int, text: str) -> None:
        box = control(next(iter(dialogs(app)), dialog), ident)
        if text not in box["items"]:
            raise Failed(f"no {text!r} in the font dialog's list {ident}: {box['items'][:20]}")
        t.inspector.combo(box["hwnd"], box["items"].index(text))
    if face is not None:
        faces = control(dialog, FONT_FACE)["items"]
        pick(FONT_FACE, face if face in faces else faces[0])
    pick(FONT_STYLE, style)
    pick(FONT_SIZE, points)
    pick(FONT_COLOR, color)
    return control(dialogs(app)[0], FONT_FACE)["text"]


def tray_double_click(t: Scenario) -> None:
    """Double-clicks the program's icon in Wine's own tray window."""
    def icon() -> dict | None:
        for tray in t.inspector.windows(exe="explorer.exe", cls="__winex11_standalone_tray", children=True):
            icons = descendants(tray, lambda c: c["class"] == "__winex11_tray_icon" and c["visible"])
            if icons:
                return icons[0]
        return None
    r = t.wait_for(icon, 15, what="the tray icon")["rect"]
    # One xdotool call, without --sync: waiting for the pointer to arrive on
    # the tray window once hung.
    t.x.xdotool("mousemove", (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2,
                "click", "--repeat", 2, "--delay", 80, 1)


def check_shows_typed_keys(t: Scenario, s: Session) -> None:
    """Layout 3: keys typed in notepad appear on the overlay's strip."""
    label = s.overlay_label()
    t.wait_for(lambda: t.inspector.text(label["hwnd"]) != "ABC123", 5, what="the sample to leave the strip")
    pad = t.notepad()
    t.x.type("qwertyuiop")
    seen = t.wait_for(lambda: (lambda text: text if "Q" in text.split() or "P" in text.split() else None)(
        t.inspector.text(label["hwnd"])), 10, what="typed keys on the strip")
    t.note(f"strip while typing: {seen!r}")
    t.wait_for(lambda: pad.text() == "qwertyuiop", 10, what="the typed keys in notepad too")


# ---------------------------------------------------------------- scenarios

def test_first_run_opens_settings_and_bars_move_and_fade_overlay(t: Scenario) -> None:
    width, height = t.inspector.screen()
    folder = t.app_dir()
    files = t.watch(folder)
    app = t.start(folder)
    s = Session(t, app)
    cfg = s.wait_settings("the settings window, opened by itself on a first run")
    ov = s.overlay()

    t.equal(cfg.win["text"], "Configuration", "caption of the settings window on an English system")
    t.check(cfg.win["topmost"], "the settings window stays on top")
    t.equal(cfg.width(), NARROW, "outer width with the full-keyboard layout")
    r = cfg.win["rect"]
    t.check(abs((r["left"] + r["right"]) - width) <= 2 and abs((r["top"] + r["bottom"]) - height) <= 2,
            f"the settings window is centred on the screen: {r}")
    t.equal(cfg.visible_columns(), [], "text-layout columns shown with the full-keyboard layout")
    t.check(not ov["enabled"], "the overlay is disabled while the settings window is open")
    t.check(ov["visible"], "the overlay stays visible")
    t.equal(cfg.checked_layout(), [0], "checked layout")
    t.equal(cfg.language["cursel"], 1, "language list shows English")
    # The overlay was placed before its first layout (260 high) and has the
    # full keyboard's height now.
    t.equal((cfg.position_v["pos"], cfg.position_v["min"], cfg.position_v["max"]),
            (height - HEIGHT_BEFORE_LAYOUT, 0, height - PICTURE_SIZES[0][1]),
            "vertical bar: overlay top (H-260), range 0..H-165")
    t.equal((cfg.position_h["pos"], cfg.position_h["max"]), (0, width - PICTURE_SIZES[0][0]),
            "horizontal bar: overlay left, maximum W-710")
    t.equal((cfg.transparency["pos"], cfg.transparency["max"]), (255 - 127, TRANSPARENCY_MAX),
            "transparency bar: 255 - opacity, maximum 250")

    # Every move of a bar acts on the overlay at once.
    for what, bar, pos, expect in (
        ("vertical position", cfg.position_v, 100, lambda ov: ov["rect"]["top"] == 100),
        ("horizontal position", cfg.position_h, 37, lambda ov: ov["rect"]["left"] == 37),
        ("transparency", cfg.transparency, 60, lambda ov: alpha(ov) == 195),
        ("transparency at its right end", cfg.transparency, TRANSPARENCY_MAX, lambda ov: alpha(ov) == 5),
        ("transparency at its left end", cfg.transparency, 0, lambda ov: alpha(ov) == 255),
        ("transparency", cfg.transparency, 100, lambda ov: alpha(ov) == 155),
    ):
        s.drag(bar, pos)
        s.wait_overlay(expect, f"the overlay after moving the {what} bar to {pos}")
    ov = s.overlay()
    t.equal((ov["rect"]["left"], ov["rect"]["top"]) + size(ov), (37, 100) + PICTURE_SIZES[0],
            "overlay place and size after the bars")
    t.check(not ov["enabled"], "the overlay is still disabled")
    # Wine hands the opacity on to X.
    xw = next((w for w in t.x.tree() if w["res_class"].lower() == "taplumo.exe"
               and (w["x"], w["y"], w["width"], w["height"]) == (37, 100) + PICTURE_SIZES[0]), None)
    if t.check(xw, "the overlay's X window"):
        t.equal(t.x.prop(xw["id"], "_NET_WM_WINDOW_OPACITY"), str(155 * 0x01010101), "X opacity of the overlay")
    t.equal(files.changes(), {"created": [], "modified": [], "deleted": []},
            "nothing is written while the settings window is open")


def test_layouts_switch_overlay_and_window_and_panel_bars_resize(t: Scenario) -> None:
    width, height = t.inspector.screen()
    app = t.start(t.app_dir())
    s = Session(t, app)
    s.wait_settings()

    # Each layout: the overlay's size, the window's width and its one
    # visible text-layout column; the position bars follow the new size.
    for layout, (w, h), window_width, columns in (
        (1, PICTURE_SIZES[1], NARROW, []),
        (2, PICTURE_SIZES[2], NARROW, []),
        (3, PANEL_DEFAULT, WIDE, ["single-line"]),
        (4, PANEL_DEFAULT, WIDE, ["multi-line"]),
        (0, PICTURE_SIZES[0], NARROW, []),
        (3, PANEL_DEFAULT, WIDE, ["single-line"]),
    ):
        cfg = s.pick_layout(layout)
        ov = s.wait_overlay(lambda ov: size(ov) == (w, h), f"the overlay at {w}x{h} for layout {layout}")
        cfg = t.wait_for(lambda: (lambda c: c if c.width() == window_width else None)(s.settings()), 10,
                         what=f"settings window {window_width} wide for layout {layout}")
        t.equal(cfg.visible_columns(), columns, f"text-layout columns shown for layout {layout}")
        for name in cfg.visible_columns():
            p = cfg.strip if name == "single-line" else cfg.captions
            t.check(cfg.win["rect"]["left"] < p["rect"]["left"] and p["rect"]["right"] <= cfg.win["rect"]["right"],
                    f"the {name} column lies inside the window for layout {layout}: {p['rect']} in {cfg.win['rect']}")
        t.equal((cfg.position_h["max"], cfg.position_v["max"]), (width - w, height - h),
                f"position bars' maxima for layout {layout}")
        t.equal((ov["rect"]["left"], ov["rect"]["top"]), (0, height - HEIGHT_BEFORE_LAYOUT),
                f"overlay place for layout {layout}")
        t.check(not ov["enabled"], f"overlay disabled in layout {layout}")

    # The single-line panel's bars resize the overlay; a right-aligned
    # overlay that grows is pulled back to end at the screen's edge.
    cfg = s.settings()
    s.drag(cfg.position_h, width - PANEL_DEFAULT[0])
    s.wait_overlay(lambda ov: ov["rect"]["right"] == width, "the overlay at the right edge")
    s.drag(cfg.strip_width, 300)
    ov = s.wait_overlay(lambda ov: size(ov) == (300, 25), "the overlay 300 wide")
    t.equal(ov["rect"]["right"], width, "a grown right-aligned overlay still ends at the screen's edge")
    s.drag(cfg.strip_height, 60)
    ov = s.wait_overlay(lambda ov: size(ov) == (300, 60), "the overlay 60 high")
    cfg = s.settings()
    t.equal((cfg.position_h["pos"], cfg.position_h["max"]), (width - 300, width - 300), "horizontal bar re-synced")
    t.equal(cfg.position_v["max"], height - 60, "vertical bar's maximum re-synced")
    t.equal((cfg.strip_width["min"], cfg.strip_width["max"], cfg.strip_height["min"], cfg.strip_height["max"]),
            (PANEL_DEFAULT[0], width, PANEL_DEFAULT[1], height), "ranges of the single-line panel bars")

    # The same for the multi-line panel.
    cfg = s.pick_layout(4)
    s.wait_overlay(lambda ov: size(ov) == PANEL_DEFAULT, "the overlay back to the default panel size")
    s.drag(cfg.captions_width, 250)
    s.drag(cfg.captions_height, 40)
    ov = s.wait_overlay(lambda ov: size(ov) == (250, 40), "the overlay 250x40 from the multi-line bars")
    t.equal(s.overlay_label()["text"], "Ctrl Alt Shift", "sample on the multi-line panel")


def test_font_and_colour_dialogs_open_and_cancel_changes_nothing(t: Scenario) -> None:
    _, height = t.inspector.screen()
    folder = t.app_dir()
    app = t.start(folder)
    s = Session(t, app)
    s.wait_settings()

    for layout, color_button, font_button in ((3, "strip_color", "strip_font"), (4, "captions_color", "captions_font")):
        cfg = s.pick_layout(layout)
        s.wait_overlay(lambda ov: size(ov) == PANEL_DEFAULT, f"layout {layout} on the overlay")
        ov = s.overlay()
        before = t.wait_for(lambda: (lambda img: img if count(img, (255, 255, 255), ov) else None)(t.screenshot()),
                            10, what=f"the sample's white text on the overlay in layout {layout}")
        look = region(before, ov["rect"])
        for kind, button in (("colour", getattr(cfg, color_button)), ("font", getattr(cfg, font_button))):
            dlg = open_dialog(t, app, button)
            t.equal(dlg["owner"], cfg.hwnd, f"the {kind} dialog of layout {layout} is owned by the settings window")
            t.wait_for(lambda: not s.settings().win["enabled"], 10,
                       what=f"the settings window disabled under the {kind} dialog")
            # It starts from what the overlay shows; the user picks something
            # else in it, then cancels.
            if kind == "colour":
                t.equal(rgb_edits(dlg), ["0", "0", "0"], f"the colour dialog starts from the panel's black ({layout})")
                pick_first_basic_colour(t, app, dlg)
            else:
                t.equal(control(dlg, FONT_COLOR)["text"], "White",
                        f"the font dialog starts from the label's white (layout {layout})")
                choose_font(t, app, dlg, style="Bold", points="12", color="Maroon")
            t.inspector.press(dlg["hwnd"], IDCANCEL)
            t.wait_for(lambda: not dialogs(app), 15, what=f"the {kind} dialog to close")
            t.wait_for(lambda: s.settings().win["enabled"], 10, what="the settings window enabled again")
            ov2 = s.overlay()
            t.equal((ov2["rect"], alpha(ov2)), (ov["rect"], alpha(ov)), f"overlay after cancelling the {kind} dialog")
            # The overlay looks exactly as before (no compositor: the pixels are its own).
            t.wait_for(lambda: region(t.screenshot(), ov["rect"]) == look, 10,
                       what=f"the overlay's pixels unchanged after cancelling the {kind} dialog (layout {layout})")

    # Back to the single-line layout: the same choices answered with OK do
    # restyle the strip, and closing saves them beside what was cancelled.
    cfg = s.pick_layout(3)
    pick_first_basic_colour(t, app, open_dialog(t, app, cfg.strip_color))
    t.inspector.press(dialogs(app)[0]["hwnd"], IDOK)
    t.wait_for(lambda: not dialogs(app), 15, what="the colour dialog to close")
    ov = s.overlay()
    t.wait_for(lambda: count(t.screenshot(), FIRST_BASIC_COLOUR, ov) > size(ov)[0] * size(ov)[1] // 2, 10,
               what="the strip panel in the chosen colour")
    face = choose_font(t, app, open_dialog(t, app, cfg.strip_font), face="DejaVu Sans", style="Bold", points="12",
                       color="Maroon")
    t.inspector.press(dialogs(app)[0]["hwnd"], IDOK)
    t.wait_for(lambda: not dialogs(app), 15, what="the font dialog to close")
    t.wait_for(lambda: count(t.screenshot(), (128, 0, 0), ov), 10, what="the strip's text in maroon")

    t.inspector.click(s.settings().close_button["hwnd"], post=True)
    s.wait_closed()
    expected = first_run_single_line(height)
    for old, new in (("TextFontName=Tahoma", f"TextFontName={face}"), ("TextFontColor=16777215", "TextFontColor=128"),
                     ("TextFontSize=14", "TextFontSize=12"), ("TextFontStyle=0", "TextFontStyle=1"),
                     ("BGColor=0", f"BGColor={0x8080FF}")):
        expected[expected.index(old)] = new
    t.equal(read_config(folder), expected, "config.ini: the cancelled dialogs changed nothing, their OK did")


# Windows DLLs that only the settings window, its dialogs or accessibility
# questions need; winspool.drv comes with the font dialog's DLL. (ole32 is
# not one: COM is initialised at start, for the shell.)
ON_DEMAND_DLLS = {"comctl32.dll", "comdlg32.dll", "winspool.drv", "oleacc.dll", "oleaut32.dll"}


def loaded_on_demand_dlls(app: App) -> set[str]:
    """Which of ON_DEMAND_DLLS the program's process has mapped (under Wine
    the Linux process is the Windows one)."""
    with open(f"/proc/{app.proc.pid}/maps") as f:
        names = {Path(line.split()[-1]).name.lower() for line in f if "/" in line}
    return names & ON_DEMAND_DLLS


def test_an_overlay_alone_loads_no_dialog_libraries_until_they_are_used(t: Scenario) -> None:
    app = t.start(t.app_dir(config={"Layout": 0}))
    s = Session(t, app)
    pad = t.notepad()
    pad.place(200, 100, 400, 300)  # clear of Wine's tray window in the top left corner
    pad.focus()
    t.x.type("qwerty")
    t.wait_for(lambda: pad.text() == "qwerty", 10, what="the typed keys in notepad")
    t.inspector.text(s.overlay_hwnd)  # the overlay's thread is past the keys
    t.equal(loaded_on_demand_dlls(app), set(), "on-demand DLLs loaded by the overlay showing typed keys")

    tray_double_click(t)
    cfg = s.wait_settings()
    # Its controls bring comctl32; the click on Wine's tray window may have
    # made the password guard ask accessibility about it (oleacc).
    loaded = loaded_on_demand_dlls(app)
    t.check("comctl32.dll" in loaded, f"comctl32 loaded with the settings window ({sorted(loaded)})")
    t.equal(sorted(loaded & {"comdlg32.dll", "winspool.drv"}), [], "the dialogs' DLLs before any dialog opened")
    cfg = s.pick_layout(3)
    dlg = open_dialog(t, app, cfg.strip_font)
    t.equal(control(dlg, FONT_COLOR)["text"], "White", "the font dialog opened from the strip's look")
    t.check({"comdlg32.dll", "winspool.drv"} <= loaded_on_demand_dlls(app), "the font dialog's DLLs loaded with it")
    t.inspector.press(dlg["hwnd"], IDCANCEL)
    t.wait_for(lambda: not dialogs(app), 15, what="the font dialog to close")
    t.inspector.close(s.settings().hwnd)
    s.wait_closed()
    t.check(app.running(), "the program runs on")


def test_closing_saves_config_like_the_first_run_example(t: Scenario) -> None:
    _, height = t.inspector.screen()
    for how in ("Close button", "window close (WM_CLOSE)"):
        folder = t.app_dir("app-" + how.split()[0].lower())
        app = t.start(folder, name=how.split()[0].lower())
        s = Session(t, app)
        s.wait_settings()
        cfg = s.pick_layout(3)
        t.check(not (folder / "config.ini").exists(), f"no config.ini before closing ({how})")
        if how == "Close button":
            t.inspector.click(cfg.close_button["hwnd"], post=True)
        else:
            t.inspector.close(cfg.hwnd)
        ov = s.wait_closed()
        t.equal(read_config(folder), first_run_single_line(height), f"config.ini after closing with the {how}")
        t.equal(size(ov), PANEL_DEFAULT, f"overlay size after closing with the {how}")
        t.equal(alpha(ov), 127, f"overlay opacity after closing with the {how}")
        t.check(ov["topmost"] and ov["transparent"], f"overlay topmost and click-through after the {how}")
        if how == "Close button":
            check_shows_typed_keys(t, s)
        t.check(app.running(), f"program runs on after closing with the {how}")
        t.restart_wine()


def test_refused_write_shows_message_and_program_goes_on(t: Scenario) -> None:
    folder = t.app_dir()
    subprocess.run(["chattr", "+i", str(folder)], check=True)
    try:
        app = t.start(folder)
        s = Session(t, app)
        for opened_by, close in (("first run", "Close button"), ("tray double-click", "window close")):
            cfg = s.wait_settings(f"the settings window ({opened_by})")
            t.check(not s.overlay()["enabled"], f"overlay disabled while the settings window is open ({opened_by})")
            s.pick_layout(3)
            if close == "Close button":
                t.inspector.click(cfg.close_button["hwnd"], post=True)
            else:
                t.inspector.close(cfg.hwnd)
            box = app.wait_msgbox()
            t.equal(box["caption"], TITLE["en"], f"caption of the save error ({close})")
            t.equal(box["texts"], [SAVE_ERROR_EN], f"text of the save error ({close})")
            t.equal([b["id"] for b in box["buttons"] if b["visible"]], [IDOK], f"save error has OK only ({close})")
            t.inspector.press(box["hwnd"], IDOK)
            ov = s.wait_closed()
            t.equal(size(ov), PANEL_DEFAULT, f"overlay shows the single-line layout after the failed save ({close})")
            t.check(app.running(), f"the program goes on after the failed save ({close})")
            t.check(not (folder / "config.ini").exists(), f"no config.ini in the refused folder ({close})")
            if opened_by == "first run":
                # The tray icon still answers: a double-click opens the settings again.
                tray_double_click(t)
    finally:
        subprocess.run(["chattr", "-i", str(folder)], check=False)


def test_restart_comes_back_where_the_user_left(t: Scenario) -> None:
    width, height = t.inspector.screen()
    folder = t.app_dir()
    app = t.start(folder, name="first")
    s = Session(t, app)
    cfg = s.wait_settings()
    s.drag(cfg.position_v, 300)
    s.drag(cfg.position_h, 40)
    s.drag(cfg.transparency, 50)
    cfg = s.pick_layout(3)
    s.drag(cfg.strip_width, 200)
    s.drag(cfg.strip_height, 40)
    s.wait_overlay(lambda ov: size(ov) == (200, 40), "the overlay 200x40")
    t.inspector.click(s.settings().close_button["hwnd"], post=True)
    before = s.wait_closed()
    t.equal((before["rect"]["left"], before["rect"]["top"], alpha(before)) + size(before), (40, 300, 205, 200, 40),
            "overlay when the settings window closed")
    # A normal exit, then a new start in the same folder.
    t.inspector.close(s.overlay_hwnd)
    t.equal(app.wait_exit(20), 0, "exit code")

    again = t.start(folder, name="second")
    s2 = Session(t, again)
    t.wait_for(lambda: (lambda ov: ov if size(ov) == (200, 40) else None)(s2.overlay()), 10,
               what="the single-line layout at its stored size")
    ov = s2.overlay()
    t.equal((ov["rect"]["left"], ov["rect"]["top"], alpha(ov)) + size(ov), (40, 300, 205, 200, 40),
            "overlay after the restart: left, top, opacity, size")
    t.check(ov["enabled"], "overlay enabled (no settings window on a later start)")
    t.equal(again.form(SETTINGS), None, "no settings window opens by itself when config.ini exists")
    # The settings window, opened from the tray, shows the same.
    tray_double_click(t)
    cfg = s2.wait_settings("the settings window from the tray")
    t.equal(cfg.checked_layout(), [3], "layout checked after the restart")
    t.equal([b["pos"] for b in (cfg.position_v, cfg.position_h, cfg.transparency, cfg.strip_width,
                                cfg.strip_height)], [300, 40, 50, 200, 40],
            "bars after the restart: vertical, horizontal, transparency, width, height")
    t.equal((cfg.width(), cfg.visible_columns()), (WIDE, ["single-line"]), "window width and column after the restart")


def test_language_switch_changes_texts_at_once(t: Scenario) -> None:
    app = t.start(t.app_dir())
    s = Session(t, app)
    s.wait_settings()
    s.pick_layout(3)

    def shown(lang: str) -> Settings | None:
        c = s.settings()
        return c if c and c.win["text"] == TEXTS["caption"][lang == "en"] else None

    for index, lang, panel_width in ((0, "zh", 200), (1, "en", 210)):
        s.drag(s.settings().strip_width, panel_width)
        s.wait_overlay(lambda ov: size(ov) == (panel_width, 25), f"the overlay {panel_width} wide")
        t.inspector.combo(s.settings().language["hwnd"], index)
        cfg = t.wait_for(lambda: shown(lang), 10, what=f"the caption in {lang}")
        want = {k: v[lang == "en"] for k, v in TEXTS.items()}
        t.equal(cfg.texts(s.title()), want, f"texts of the settings window and the title in {lang}")
        t.equal(cfg.checked_layout(), [3], f"layout still checked after switching to {lang}")
        t.equal((cfg.direction["cursel"], cfg.language["cursel"]), (0, index), f"lists' entries in {lang}")
        t.equal((cfg.width(), cfg.visible_columns()), (WIDE, ["single-line"]), f"window after switching to {lang}")
        # The layout is applied again: without config.ini the panel goes
        # back to its default size (the bar keeps its place).
        s.wait_overlay(lambda ov: size(ov) == PANEL_DEFAULT, f"the single-line layout applied again ({lang})")
        t.equal(s.settings().strip_width["pos"], panel_width, f"width bar after switching to {lang}")
