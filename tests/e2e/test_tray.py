"""The notification-area icon and its menu, About, exit, the interface
language chosen from the system language name, and the classic build's
refusal on a system that is not Chinese.

The icon is clicked where Wine shows it (a 20 x 20 child of the "Wine System
Tray" window). Another process cannot read a popup menu's item texts under
Wine, so the menu is read from Wine's own trace of the items it draws
(WINEDEBUG +menu, in the program's log) and its items are chosen with the
keyboard, as a user would. A Chinese Windows is simulated with the test
VERSION.dll (t.system_language); the default browser is a recording xdg-open
first on PATH, which Wine's winebrowser runs.
"""

from __future__ import annotations

import os
import re
from pathlib import Path

from harness import CLASSIC, IDNO, IDOK, IDYES, ROOT, App, Failed, Scenario, forms, poll

ATOM = "Taplumo"
SIMPLIFIED = "中文(简体，中国)"
TRADITIONAL = "中文(繁體，台灣)"
# A config.ini of any content: not the first run, so no settings window opens by itself.
NOT_FIRST_RUN = {"Layout": 0}

ABOUT_CHINESE = ("1、本软件仅用于显示鼠标与键盘按键\n\n"
                 "2、本软件不会用任何方式保存和发送按键信息\n\n"
                 "3、本程序也有相应的“英文+简体中文”双语版，可自行到百度盘下载")
ABOUT_ENGLISH = ("1.Only show the keyboard and mouse keys on screen" + " " * 13 + "\n\n"
                 "2.Absolutely not save or send the keys to anywhere\n\n"
                 "3.If you need multilanguages version, download it from BaiduDisk)")
ABOUT_CLASSIC = ("1、本软件仅用于显示鼠标与键盘按键\n(Only show the keyboard and mouse keys on screen)" + " " * 10 + "\n\n"
                 "2、本软件不会用任何方式保存和发送按键信息\n(Absolutely not save or send the keys to anywhere)\n\n"
                 "3、本程序也有相应的“英文+简体中文”双语版，可到百度盘下载\n"
                 "(If you need english version, download it from BaiduDisk)")

CHINESE = {
    "title": "键影秀(Taplumo)1.1.1",
    "menu": ["设置(&S)", "隐藏密码输入(&P)", "隐藏输入(&H)", "-", "关于...(&A)", "退出(&X)"],
    "about": ABOUT_CHINESE,
    "question": ("访问软件发布地址？", "发布网址中可能有其它功能版本"),
    "code": "提取码：wt3p",
}
ENGLISH = {
    "title": "Taplumo1.1.1",
    "menu": ["&Settings", "Hide &password typing", "&Hide input", "-", "&About...", "E&xit"],
    "about": ABOUT_ENGLISH,
    "question": ("Goto website", "There are another version software"),
    "code": "Extract Code: wt3p",
}
CLASSIC_CHINESE = {
    "title": "键影秀(Taplumo)1.1.0.0",
    "menu": ["设置(&S)", "-", "关于(&A)...", "退出(&X)"],
    "about": ABOUT_CLASSIC,
    "question": ("访问软件发布地址？", "发布网址中可能有其它功能版本"),
    "code": "提取码：wt3p",
}


def release_address() -> str:
    """The release page the program hands to the browser, as its source states it."""
    header = (ROOT / "settings" / "Language.h").read_text(encoding="utf-8")
    m = re.search(r'ReleasePageAddress\s*=\s*L"([^"]*)"', header)
    if not m:
        raise Failed("settings/Language.h states no ReleasePageAddress")
    return m.group(1)


# ---------------------------------------------------------------- the default browser

class Browser:
    """A recording `xdg-open` first on PATH: Wine's winebrowser runs it with
    the address the program asked the shell to open."""

    def __init__(self, t: Scenario) -> None:
        self.t = t
        self.bin = t.dir / "browser-bin"
        self.bin.mkdir(exist_ok=True)
        self.record = t.dir / "browser.txt"
        script = self.bin / "xdg-open"
        script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.record}"\n')
        os.chmod(script, 0o755)

    def env(self) -> dict:
        return {"PATH": f"{self.bin}:{os.environ.get('PATH', '')}"}

    def opened(self) -> list[str]:
        return self.record.read_text().splitlines() if self.record.exists() else []

    def running(self) -> bool:
        """A winebrowser on its way to the browser."""
        return bool(self.t.inspector.procs("winebrowser.exe"))


# ---------------------------------------------------------------- the program

def start(t: Scenario, folder: Path, exe: str = "taplumo.exe", language: str | None = None,
          browser: Browser | None = None, name: str | None = None) -> App:
    """Starts the program with Wine's menu trace on (the drawn menu items reach
    its log), seeing `language` as the system language name when given."""
    env = {"WINEDEBUG": t.env["WINEDEBUG"] + ",+menu"}
    if language is not None:
        env.update(t.system_language(folder, language))
    if browser is not None:
        env.update(browser.env())
    return t.start(folder, exe=exe, env=env, name=name)


def title(app: App) -> str:
    """The application title: the text of the program's (hidden) application window."""
    win = app.window("TaplumoApplication", visible=False)
    return win["text"] if win else ""


def overlay(app: App) -> dict:
    ov = app.wait_form("FrmMain", what=f"the overlay of {app.name}")
    app.t.inspector.text(ov["hwnd"])  # answered: start-up is over, the message loop runs
    return ov


def ini_text(path: Path) -> str:
    data = path.read_bytes()
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("utf-8", errors="replace")


def foreground(t: Scenario) -> int | None:
    return t.inspector("foreground")["hwnd"]


def icon_window(app: App) -> int:
    """The hidden window of the program's icon: it owns the icon's menu."""
    win = app.window("TaplumoTrayIcon", visible=False)
    if not win:
        raise Failed(f"{app.name}: no window of class TaplumoTrayIcon")
    return win["hwnd"]


# ---------------------------------------------------------------- the icon and its menu

def icon_center(t: Scenario) -> tuple[int, int]:
    """Screen point at the middle of the program's icon in Wine's tray window."""
    def find():
        for tray in t.inspector.windows(cls="__winex11_standalone_tray", children=True):
            for icon in tray.get("children", []):
                if icon["class"] == "__winex11_tray_icon" and icon["visible"]:
                    return icon
        return None
    icon = t.wait_for(find, 20, what="the program's icon in the Wine System Tray")
    r = icon["rect"]
    return (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2


def icons_shown(t: Scenario) -> int:
    return sum(1 for tray in t.inspector.windows(cls="__winex11_standalone_tray", children=True)
               for icon in tray.get("children", [])
               if icon["class"] == "__winex11_tray_icon" and icon["visible"])


def popups(app: App) -> list[dict]:
    return app.windows(cls="#32768", visible=True)


_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}


def decode_wine_string(s: str) -> str:
    """A string as Wine's debugstr_w writes it: \\n, \\", \\\\ and \\XXXX (hex) escapes."""
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            if s[i + 1] in _ESCAPES:
                out.append(_ESCAPES[s[i + 1]])
                i += 2
                continue
            out.append(chr(int(s[i + 1:i + 5], 16)))
            i += 5
            continue
        out.append(s[i])
        i += 1
    return "".join(out)


_DRAWN_ITEM = re.compile(r"trace:menu:draw_menu_item \{ ID=0x[0-9a-f]+, "
                         r"(?:(?:State=([^,]*), )?Text=L\"((?:[^\"\\]|\\.)*)\"|fType=sep)")
_DRAWN_RECT = re.compile(r"trace:menu:draw_menu_item rect=\((-?\d+),(-?\d+)\)")


def drawn_menu(log: str, checks: bool = False) -> list[str]:
    """The items of the popup menu as Wine last drew them, top to bottom
    ("-" for a separator), from its +menu trace; with `checks`, a checked
    item's text is followed by " [checked]"."""
    by_top: dict[int, str] = {}
    item: str | None = None
    for line in log.splitlines():
        m = _DRAWN_ITEM.search(line)
        if m:
            if m.group(2) is None:
                item = "-"
            else:
                item = decode_wine_string(m.group(2))
                if checks and "check" in (m.group(1) or ""):
                    item += " [checked]"
            continue
        m = _DRAWN_RECT.search(line)
        if m and item is not None:
            by_top[int(m.group(2))] = item
            item = None
    return [by_top[top] for top in sorted(by_top)]


class Menu:
    """The popup menu opened by a right-click on the icon."""

    def __init__(self, t: Scenario, app: App) -> None:
        self.t, self.app = t, app
        if popups(app):
            raise Failed(f"{app.name}: a popup menu is open already")
        log_start = len(app.log())
        self.at = icon_center(t)
        t.x.click(3, *self.at)
        self.window = t.wait_for(lambda: next(iter(popups(app)), None), 10,
                                 what=f"the popup menu of {app.name} after a right-click on its icon")
        self._log_start = log_start

    def items(self, expected: list[str]) -> list[str]:
        """The drawn items; waits a little for them to be drawn as `expected`."""
        _, last = poll(lambda: (lambda got: got if got == expected else None)(self._drawn()), 5)
        return last if last is not None else self._drawn()

    def _drawn(self) -> list[str]:
        return drawn_menu(self.app.log()[self._log_start:])

    def choose(self, *keys: str) -> None:
        """Chooses with the keyboard (accelerator letter, or arrows and Return);
        returns once the menu has closed."""
        self.t.x.key(*keys)
        self.t.wait_for(lambda: not popups(self.app), 10, what=f"the menu to close after {keys}")


# ---------------------------------------------------------------- message boxes

def next_box(app: App, after: set[int], what: str) -> dict:
    """The next visible message box of the program, one not in `after`."""
    box = app.t.wait_for(lambda: next((b for b in app.msgboxes() if b["visible"] and b["hwnd"] not in after), None),
                         20, what=what)
    after.add(box["hwnd"])
    return box


def buttons(box: dict) -> list[tuple[int, str]]:
    return [(b["id"], b["text"]) for b in box["buttons"] if b["visible"]]


def no_box_and_no_browser(app: App, browser: Browser) -> bool:
    return (not app.running() or not any(b["visible"] for b in app.msgboxes())) \
        and not browser.opened() and not browser.running()


def about_sequence(t: Scenario, app: App, texts: dict, answer: int, browser: Browser, label: str) -> None:
    """About from the menu: the OK box, the question, then `answer`."""
    seen: set[int] = set()
    menu = Menu(t, app)
    menu.choose("a")
    box = next_box(app, seen, f"{label}: the About box")
    t.equal(box["caption"], texts["title"], f"{label}: About box caption (the title)")
    t.equal(box["texts"], [texts["about"]], f"{label}: About box text")
    t.equal(buttons(box), [(IDOK, "OK")], f"{label}: About box buttons")
    t.check(not box["icon"], f"{label}: About box shows no icon")
    t.inspector.press(box["hwnd"], IDOK)

    question = next_box(app, seen, f"{label}: the question after About")
    t.equal((question["caption"], question["texts"]), (texts["question"][0], [texts["question"][1]]),
            f"{label}: question caption and text")
    t.equal([b[0] for b in buttons(question)], [IDYES, IDNO], f"{label}: question buttons Yes and No")
    t.check(question["icon"], f"{label}: question box shows its (question) icon")
    t.inspector.press(question["hwnd"], answer)

    if answer == IDNO:
        # An answered box returns about 2 s after it disappears: whatever Yes
        # would do shows within that time and more.
        t.stays(lambda: no_box_and_no_browser(app, browser), 4,
                what=f"{label}: after No, no further box and no browser")
        return
    code = next_box(app, seen, f"{label}: the extraction code after Yes")
    t.equal((code["caption"], code["texts"], buttons(code)), (texts["title"], [texts["code"]], [(IDOK, "OK")]),
            f"{label}: extraction code box (caption, text, buttons)")
    t.check(not browser.opened(), f"{label}: the browser waits for the code box to be answered")
    t.inspector.press(code["hwnd"], IDOK)
    opened = t.wait_for(browser.opened, 20, what=f"{label}: the browser to be asked for the release page")
    t.equal(opened, [release_address()], f"{label}: addresses handed to the default browser")


# ---------------------------------------------------------------- scenarios

def test_interface_language_title_menu_and_about(t: Scenario) -> None:
    browser = Browser(t)
    # (system language name seen by the program, texts, answer to the question)
    cases = [
        (SIMPLIFIED, CHINESE, IDYES),
        (TRADITIONAL, ENGLISH, IDNO),  # Chinese, but not Simplified: English
        (None, ENGLISH, IDYES),        # plain Wine: "English"
    ]
    for i, (language, texts, answer) in enumerate(cases):
        label = language or "Wine's own language name"
        folder = t.app_dir(f"case{i}", config=NOT_FIRST_RUN)
        app = start(t, folder, language=language, browser=browser, name=f"case{i}")
        overlay(app)
        t.equal(title(app), texts["title"], f"{label}: application title")

        menu = Menu(t, app)
        t.equal(menu.items(texts["menu"]), texts["menu"], f"{label}: menu items as drawn")
        r = menu.window["rect"]
        t.equal((r["left"], r["top"]), menu.at, f"{label}: menu opens at the cursor")
        t.equal(foreground(t), icon_window(app), f"{label}: the icon's window is in the foreground with its menu")
        menu.choose("Escape")

        about_sequence(t, app, texts, answer, browser, label)
        t.check(app.running(), f"{label}: program runs on after About")
        t.restart_wine()
        browser.record.unlink(missing_ok=True)


def test_settings_item_and_double_click_open_one_settings_window(t: Scenario) -> None:
    folder = t.app_dir(config=NOT_FIRST_RUN)
    app = start(t, folder)
    overlay(app)
    x, y = icon_center(t)

    def settings_windows() -> list[dict]:
        return forms(app.windows(), "FrmConfig")

    # The menu opens when the right button is released, not when it goes down.
    t.x.mousemove(x, y)
    t.x.mousedown(3)
    try:
        t.stays(lambda: not popups(app), 1, what="no menu while the right button is down")
    finally:
        t.x.mouseup(3)
    t.wait_for(lambda: popups(app), 10, what="the menu after the right button is released")
    t.x.key("Escape")
    t.wait_for(lambda: not popups(app), 10, what="the menu to close on Escape")
    t.equal(settings_windows(), [], "settings windows after the menu was dismissed")

    # A double-click on the icon opens the settings window.
    t.x.double_click(1, x, y)
    first = t.wait_for(settings_windows, 20, what="the settings window after a double-click")
    t.equal(first[0]["text"], "Configuration", "settings window caption")
    t.check(not app.form("FrmMain")["enabled"], "overlay disabled while the settings window is open")

    # The settings item while it is open: no second window, the open one comes forward.
    menu = Menu(t, app)
    t.equal(foreground(t), icon_window(app), "the icon's window is in the foreground with the menu")
    menu.choose("s")
    t.wait_for(lambda: foreground(t) == first[0]["hwnd"], 10, what="the open settings window to come forward")
    t.equal([w["hwnd"] for w in settings_windows()], [first[0]["hwnd"]], "settings windows after the settings item")

    # Closed, then the settings item (first item, chosen with the arrows) opens a new one.
    t.inspector.close(first[0]["hwnd"])
    t.wait_for(lambda: not settings_windows(), 20, what="the settings window to close")
    t.wait_for(lambda: app.form("FrmMain")["enabled"], 10, what="the overlay to be enabled again")
    Menu(t, app).choose("Down", "Return")
    second = t.wait_for(settings_windows, 20, what="the settings window from the settings item")

    # A double-click while it is open: still one window.
    t.x.double_click(1, x, y)
    t.wait_for(lambda: foreground(t) == second[0]["hwnd"], 10, what="the settings window in front after a double-click")
    t.equal([w["hwnd"] for w in settings_windows()], [second[0]["hwnd"]], "settings windows after a double-click")
    t.check(app.running(), "program still runs")


def test_exit_ends_program_frees_atom_and_saves_open_settings(t: Scenario) -> None:
    folder = t.app_dir(config=NOT_FIRST_RUN)
    app = start(t, folder, name="first")
    overlay(app)
    t.check(t.inspector.atom_exists(ATOM), 'atom "Taplumo" while the program runs')
    # Exit is the fifth item: the separator is skipped.
    Menu(t, app).choose("Down", "Down", "Down", "Down", "Down", "Return")
    t.equal(app.wait_exit(20), 0, "exit code after Exit")
    t.check(not t.inspector.atom_exists(ATOM), 'atom "Taplumo" gone after Exit')
    t.wait_for(lambda: icons_shown(t) == 0, 10, what="the icon to leave the notification area")

    # A new start works at once; in an empty folder it is a first run with
    # the settings window open, and Exit then still saves the settings.
    empty = t.app_dir("empty")
    files = t.watch(empty)
    again = start(t, empty, name="again")
    overlay(again)
    t.wait_for(lambda: again.form("FrmConfig"), 20, what="the settings window of the first run")
    t.equal(again.msgboxes(), [], "message boxes of the start right after Exit")
    t.equal(files.changes()["created"], [], "files before Exit")
    Menu(t, again).choose("x")
    t.equal(again.wait_exit(20), 0, "exit code after Exit with the settings window open")
    t.equal(files.changes()["created"], ["config.ini"], "files created by Exit with the settings window open")
    saved = ini_text(empty / "config.ini")
    t.check("[config]" in saved and "MainFormTop=" in saved, f"config.ini holds the settings: {saved[:200]!r}")
    t.check(not t.inspector.atom_exists(ATOM), 'atom "Taplumo" gone after the second Exit')


def test_classic_refuses_a_system_that_is_not_chinese(t: Scenario) -> None:
    browser = Browser(t)
    for answer in (IDYES, IDNO):
        label = "Yes" if answer == IDYES else "No"
        folder = t.app_dir(f"classic-{label}", exe=CLASSIC, config=NOT_FIRST_RUN)
        app = start(t, folder, exe=CLASSIC, browser=browser, name=f"classic-{label}")
        seen: set[int] = set()
        question = next_box(app, seen, f"{label}: the question of the classic build")
        t.equal(question["texts"], ["The OS language is not Simplified Chinese, find the English version?"],
                f"{label}: question text")
        t.equal([b[0] for b in buttons(question)], [IDYES, IDNO], f"{label}: question buttons Yes and No")
        t.equal(app.form("FrmMain"), None, f"{label}: no overlay shown with the question")
        t.inspector.press(question["hwnd"], answer)
        if answer == IDYES:
            code = next_box(app, seen, "Yes: the code box")
            t.equal(code["texts"], ["Code:wt3p"], "Yes: code box text")
            t.equal(app.form("FrmMain"), None, "Yes: no overlay shown with the code box")
            t.inspector.press(code["hwnd"], IDOK)
            opened = t.wait_for(browser.opened, 20, what="Yes: the browser to be asked for the release page")
            t.equal(opened, [release_address()], "Yes: addresses handed to the default browser")
        t.equal(app.wait_exit(20), 0, f"{label}: exit code of the refusing classic build")
        if answer == IDNO:
            t.stays(lambda: not browser.opened() and not browser.running(), 3, what="No: no browser")
        # Ended without a trace: the next start runs into no instance marker.
        t.check(not t.inspector.atom_exists(ATOM), f'{label}: atom "Taplumo" gone')
        browser.record.unlink(missing_ok=True)


def test_classic_on_chinese_systems_title_menu_and_about(t: Scenario) -> None:
    browser = Browser(t)
    for i, language in enumerate((SIMPLIFIED, TRADITIONAL)):
        folder = t.app_dir(f"classic{i}", exe=CLASSIC, config=NOT_FIRST_RUN)
        app = start(t, folder, exe=CLASSIC, language=language, browser=browser, name=f"classic{i}")
        overlay(app)
        t.equal(app.msgboxes(), [], f"{language}: no question at start-up")
        t.equal(title(app), CLASSIC_CHINESE["title"], f"{language}: title with the file version")
        menu = Menu(t, app)
        t.equal(menu.items(CLASSIC_CHINESE["menu"]), CLASSIC_CHINESE["menu"], f"{language}: menu items as drawn")
        menu.choose("Escape")
        if language == SIMPLIFIED:
            about_sequence(t, app, CLASSIC_CHINESE, IDNO, browser, f"classic, {language}")
        Menu(t, app).choose("x")
        t.equal(app.wait_exit(20), 0, f"{language}: exit code after Exit")
