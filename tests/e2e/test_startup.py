"""Program start-up: the overlay's place and looks, a single instance, the
stored position and transparency, and the instance marker."""

from harness import (IDOK, WS_EX_APPWINDOW, WS_EX_LAYERED, WS_EX_TOOLWINDOW, Scenario, flags,
                     has_taskbar_button)

OVERLAY = "FrmMain"
ATOM = "Taplumo"
HEIGHT_BEFORE_LAYOUT = 260
WIDTH_BEFORE_LAYOUT = 710


def overlay_x_window(t: Scenario, ov: dict) -> dict | None:
    """The X window Wine made for the overlay (same place and size)."""
    r = ov["rect"]
    for w in t.x.tree():
        if (w["res_class"].lower() == "taplumo.exe" and w["x"] == r["left"] and w["y"] == r["top"]
                and w["width"] == r["right"] - r["left"] and w["height"] == r["bottom"] - r["top"]):
            return w
    return None


def idle(t: Scenario, ov: dict) -> None:
    """Returns once the program's thread has answered a sent message: start-up
    is over and the message loop runs."""
    t.inspector.text(ov["hwnd"])


def config_without_settings_window(**values) -> dict:
    # Any existing config.ini means "not the first run": no settings window.
    return {"Layout": 0, **values}


def test_first_start_in_empty_folder(t: Scenario) -> None:
    folder = t.app_dir()
    files = t.watch(folder)
    app = t.start(folder)
    ov = app.wait_form(OVERLAY, what="the overlay")
    idle(t, ov)
    width, height = t.inspector.screen()

    r = ov["rect"]
    t.equal(r["left"], 0, "overlay left")
    t.equal(r["top"], height - HEIGHT_BEFORE_LAYOUT, "overlay top (screen height - 260)")
    t.check(flags(ov) & WS_EX_LAYERED, "overlay is layered")
    t.equal((ov["layered"] or {}).get("alpha"), 127, "overlay alpha")
    t.check((ov["layered"] or {}).get("useAlpha"), "alpha blending is on")
    t.check(ov["transparent"], "overlay has WS_EX_TRANSPARENT (click-through)")
    t.check(ov["topmost"], "overlay is topmost")
    # No taskbar button: a tool window, or owned by a hidden window; and no
    # other window of the program has one either.
    t.check(not flags(ov) & WS_EX_APPWINDOW
            and (flags(ov) & WS_EX_TOOLWINDOW or (ov["owner"] is not None and not ov["ownerVisible"])),
            f"overlay kept off the taskbar (exstyle {ov['exstyle']}, owner {ov['owner']}, "
            f"owner visible {ov.get('ownerVisible')})")
    t.equal([(w["class"], w["text"]) for w in app.windows() if has_taskbar_button(w)], [],
            "windows of the program with a taskbar button")

    # The X side agrees: Wine passes alpha 127 on as the window's opacity, and
    # an owned or tool window is not a taskbar (normal, unowned) window.
    xw = overlay_x_window(t, ov)
    if t.check(xw, "an X window of taplumo.exe at the overlay's place"):
        t.equal(t.x.prop(xw["id"], "_NET_WM_WINDOW_OPACITY"), str(127 * 0x01010101), "X opacity of the overlay")
        transient = t.x.prop(xw["id"], "WM_TRANSIENT_FOR")
        wtype = t.x.prop(xw["id"], "_NET_WM_WINDOW_TYPE") or ""
        state = t.x.prop(xw["id"], "_NET_WM_STATE") or ""
        t.check(transient or "SKIP_TASKBAR" in state or "NORMAL" not in wtype,
                f"X window is kept off a taskbar (transient {transient}, type {wtype}, state {state})")

    # Start-up itself writes nothing: config.ini comes only when the settings
    # window closes.
    t.equal(files.changes(), {"created": [], "modified": [], "deleted": []}, "files written by start-up")
    t.check(app.running(), "program still runs")


def test_second_start_shows_box_and_leaves_first_alone(t: Scenario) -> None:
    folder = t.app_dir(config=config_without_settings_window())
    first = t.start(folder, name="first")
    ov = first.wait_form(OVERLAY, what="the first overlay")
    idle(t, ov)
    before = first.windows()

    second = t.start(folder, name="second")
    box = second.wait_msgbox()
    t.equal(box["caption"], "提示", "box caption")
    t.equal(box["texts"], ["程序已经运行"], "box text")
    t.equal([(b["id"], b["visible"]) for b in box["buttons"]], [(IDOK, True)], "box buttons (OK only)")
    t.check(not box["icon"], "box shows no icon")
    others = [w for w in second.windows(visible=True) if w["hwnd"] != box["hwnd"]]
    t.equal(others, [], "visible windows of the second instance besides the box")
    t.equal(first.windows(), before, "first instance's windows while the box is up")

    t.inspector.press(box["hwnd"], IDOK)
    t.equal(second.wait_exit(15), 0, "exit code of the second instance")
    t.check(first.running(), "first instance still runs")
    t.equal(first.windows(), before, "first instance's windows after the box")
    t.check(t.inspector.atom_exists(ATOM), 'atom "Taplumo" still there')


def test_stored_position_and_transparency_are_clamped(t: Scenario) -> None:
    width, height = t.inspector.screen()
    right_edge = width - WIDTH_BEFORE_LAYOUT
    bottom = height - HEIGHT_BEFORE_LAYOUT
    # (stored values, expected left, top, alpha)
    cases = [
        ({"MainFormTop": -5, "MainFormLeft": "0x20", "MainFormTrans": 300}, 32, bottom, 127),
        ({"MainFormTop": 100, "MainFormLeft": "$20", "MainFormTrans": -1}, 32, 100, 255),
        ({"MainFormTop": bottom, "MainFormLeft": right_edge, "MainFormTrans": 400}, right_edge, bottom, 144),
        ({"MainFormTop": bottom + 1, "MainFormLeft": right_edge + 1, "MainFormTrans": 126}, 0, bottom, 127),
        ({"MainFormTop": 0, "MainFormLeft": -1, "MainFormTrans": 127}, 0, 0, 127),
        ({"MainFormTop": 7, "MainFormLeft": 9, "MainFormTrans": 255}, 9, 7, 255),
    ]
    for i, (stored, left, top, alpha) in enumerate(cases):
        folder = t.app_dir(f"case{i}", config=config_without_settings_window(**stored))
        files = t.watch(folder)
        app = t.start(folder, name=f"case{i}")
        ov = app.wait_form(OVERLAY, what=f"the overlay for {stored}")
        idle(t, ov)
        got = (ov["rect"]["left"], ov["rect"]["top"], (ov["layered"] or {}).get("alpha"))
        t.equal(got, (left, top, alpha), f"left, top, alpha for {stored}")
        t.check(files.unchanged(), f"config.ini left as it was for {stored}: {files.changes()}")
        t.restart_wine()


def test_killed_instance_leaves_atom_that_next_start_takes_over(t: Scenario) -> None:
    folder = t.app_dir(config=config_without_settings_window())
    first = t.start(folder, name="first")
    first.wait_form(OVERLAY, what="the first overlay")
    t.check(t.inspector.atom_exists(ATOM), 'atom "Taplumo" while the program runs')
    first_pid = first.winpid

    first.kill()
    t.wait_for(lambda: all(p["pid"] != first_pid for p in t.inspector.procs()), 20,
               what="the killed process to leave the Wine session")
    t.check(t.inspector.atom_exists(ATOM), 'atom "Taplumo" left behind by the killed instance')

    second = t.start(folder, name="second")
    ov = second.wait_form(OVERLAY, what="the overlay of the start after the kill")
    idle(t, ov)
    t.equal(second.msgboxes(), [], "message boxes of the start after the kill")
    t.check(t.inspector.atom_exists(ATOM), 'atom "Taplumo" held by the new instance')

    # A normal exit (the overlay closes) removes the atom ...
    t.inspector.close(ov["hwnd"])
    t.equal(second.wait_exit(20), 0, "exit code after closing the overlay")
    t.check(not t.inspector.atom_exists(ATOM), 'atom "Taplumo" gone after a normal exit')

    # ... and the program can be started again at once.
    third = t.start(folder, name="third")
    ov3 = third.wait_form(OVERLAY, what="the overlay of the start after a normal exit")
    idle(t, ov3)
    t.equal(third.msgboxes(), [], "message boxes of the start after a normal exit")
