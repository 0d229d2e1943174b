"""The text layouts with real input: the strip of layout 3 fills as keys are
typed and drains oldest first; in layout 4 a caption window opens against the
overlay, keeps still while its key is held, then drifts away, fades and goes.
Hundreds of captions leave no window, GDI object, timer or memory behind, and
with no input nothing of the program runs but the strip's timer.

Keys are typed into a notepad moved to the bottom-right corner, off the
overlay; the overlay sits at (OVERLAY_LEFT, OVERLAY_TOP)."""

from __future__ import annotations

import time

from harness import WS_EX_NOACTIVATE, App, Failed, Scenario, find_child, flags, log, scenario

OVERLAY_LEFT, OVERLAY_TOP = 100, 300
PAD = (740, 560, 270, 180)  # notepad's place: left, top, width, height
CAPTION_LIFE = 2.0  # seconds from a key-up until its caption is freed
STRIP_TICK = 0.3  # seconds between two names leaving the strip
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def rect(w: dict) -> tuple[int, int, int, int]:
    r = w["rect"]
    return r["left"], r["top"], r["right"], r["bottom"]


def size(w: dict) -> tuple[int, int]:
    left, top, right, bottom = rect(w)
    return right - left, bottom - top


def alpha(w: dict) -> int | None:
    return (w["layered"] or {}).get("alpha")


def start_overlay(t: Scenario, name: str, **config) -> tuple[App, dict]:
    """The program with config.ini [config] `config`, its overlay placed at
    (OVERLAY_LEFT, OVERLAY_TOP); returns once its message loop runs."""
    folder = t.app_dir(name, config={"MainFormLeft": OVERLAY_LEFT, "MainFormTop": OVERLAY_TOP, **config})
    app = t.start(folder, name=name)
    ov = app.wait_form("FrmMain", children=True, what=f"the overlay of {name}")
    t.inspector.text(ov["hwnd"])  # answered: start-up is over
    ov = app.form("FrmMain", children=True)
    return app, ov


def overlay_label(ov: dict) -> dict:
    """The label of the text panel that the layout shows (lblShowKeys or lblShowKeys2)."""
    label = find_child(ov, lambda c: c["class"] == "TaplumoLabel" and c["visible"])
    if not label:
        raise Failed(f"no visible label on the overlay: {ov}")
    return label


def captions(app: App) -> list[dict]:
    """The program's caption windows (top-level forms titled "FrmText"), with their label."""
    return [w for w in app.windows(children=True) if w["class"] == "TaplumoForm" and w["text"] == "FrmText"]


def caption_text(w: dict) -> str | None:
    label = find_child(w, lambda c: c["class"] == "TaplumoLabel")
    return label["text"] if label else None


def typing_pad(t: Scenario):
    pad = t.notepad()
    pad.place(*PAD)
    return pad


# ------------------------------------------------------------------ layout 3

def strip_names(text: str) -> list[str] | None:
    """" A B C" -> ["A", "B", "C"]; None when the text is not a strip."""
    if text == "":
        return []
    if not text.startswith(" "):
        return None
    return text[1:].split(" ")


def test_strip_shows_typed_keys_and_drains_oldest_first(t: Scenario) -> None:
    pad = typing_pad(t)
    app, ov = start_overlay(t, "strip", Layout=3, BGWidth=400)
    t.equal(size(ov), (400, 25), "overlay size in layout 3 (BGWidth 400, default height)")
    label = overlay_label(ov)["hwnd"]
    t.equal(t.inspector.text(label), "", "strip before any key")

    typed = "qwertyuiop"
    names = [c.upper() for c in typed]
    t.x.type(typed)
    typed_at = time.monotonic()
    # Every text the strip shows until it is empty again, with the time it was first seen.
    seen: list[tuple[float, str]] = []

    def drained() -> bool:
        text = t.inspector.text(label)
        if not seen or seen[-1][1] != text:
            seen.append((time.monotonic(), text))
        return text == "" and len(seen) > 1

    t.wait_for(drained, 10 + len(names) * STRIP_TICK, interval=0.02, what="the strip to empty itself")
    t.note("strip: " + ", ".join(f"{s - typed_at:+.2f} s {text!r}" for s, text in seen))
    t.wait_for(lambda: pad.text() == typed, 5, what=f"{typed!r} in notepad")

    # Each text is a run of the typed names: names[start:end]. Names come in at
    # the end and leave at the front, one by one, never out of order.
    runs: list[tuple[int, int, float]] = []
    for at, text in seen:
        got = strip_names(text)
        run = next(((i, j) for i in range(len(names) + 1) for j in range(i, len(names) + 1)
                    if got == names[i:j] and (j > i or got == [])), None) if got is not None else None
        if not t.check(run is not None, f"strip text {text!r} is a run of the typed names {names}"):
            return
        runs.append((*run, at))
    # The empty strip at the end counts as having taken every name.
    runs[-1] = (len(names), len(names), runs[-1][2])
    for (i0, j0, _), (i1, j1, _) in zip(runs, runs[1:]):
        t.check(i1 >= i0 and j1 >= j0, f"names leave at the front and come at the end: {names[i0:j0]} then "
                                      f"{names[i1:j1]}")
    full = [r for r in runs if r[1] == len(names)]
    # After the last key: one name per tick. The poll is much faster than a
    # tick, so nearly every state shows; a stall of Wine may hide a few.
    removals = [i1 - i0 for (i0, _, _), (i1, _, _) in zip(full, full[1:])]
    t.check(len(full) >= len(names) // 2 and removals.count(1) >= len(removals) - 2,
            f"the strip drains one name at a time (names gone between states seen: {removals})")
    if len(full) >= 2:
        k = full[-1][0] - full[0][0]
        spent = full[-1][2] - full[0][2]
        # Ticks may come late, never early: k names need k-1 full periods at least.
        t.check(spent >= (k - 1) * STRIP_TICK * 0.8,
                f"{k} names drained in {spent:.2f} s, not slower than one per {STRIP_TICK} s")

    # A held key keeps its name once the others are gone; its release lets it go.
    t.x.keydown("z")
    try:
        t.wait_for(lambda: t.inspector.text(label) == " Z", 5, what='the strip to show " Z"')
        t.stays(lambda: t.inspector.text(label) == " Z", 4 * STRIP_TICK, what='" Z" while Z is held')
    finally:
        t.x.keyup("z")
    t.wait_for(lambda: t.inspector.text(label) == "", 5, what="the strip to empty after Z's release")
    t.equal(app.diag()["timers"], 1, "timers running with the empty strip (its own)")


# ------------------------------------------------------------------ layout 4

def test_caption_opens_against_overlay_stays_while_held_then_drifts_and_fades(t: Scenario) -> None:
    for down in (False, True):
        name = "down" if down else "up"
        if down:
            t.restart_wine()
        pad = typing_pad(t)
        app, ov = start_overlay(t, name, Layout=4, DirectionIsDown=int(down), MainFormTrans=200, BGWidth2=200,
                                BGHeight2=40)
        o_left, o_top, o_right, o_bottom = rect(ov)
        t.equal((o_left, o_top, *size(ov), alpha(ov)), (OVERLAY_LEFT, OVERLAY_TOP, 200, 40, 200),
                f"{name}: overlay left, top, width, height, alpha")
        t.equal(app.diag()["forms"], 1, f"{name}: forms before any key (the overlay)")

        t.x.keydown("a")
        try:
            cap = t.wait_for(lambda: next(iter(captions(app)), None), 5, what=f"{name}: a caption for A")
            t.equal(caption_text(cap), "A", f"{name}: caption text")
            want_top = o_bottom if down else o_top - (o_bottom - o_top)
            t.equal(rect(cap), (o_left, want_top, o_right, want_top + (o_bottom - o_top)),
                    f"{name}: caption rect (overlay {rect(ov)}; touching its {'bottom' if down else 'top'} edge)")
            t.equal(alpha(cap), 200, f"{name}: caption alpha (the overlay's)")
            t.check(cap["visible"] and cap["topmost"], f"{name}: caption visible and topmost")
            t.check(cap["transparent"], f"{name}: caption is click-through (WS_EX_TRANSPARENT)")
            t.check(flags(cap) & WS_EX_NOACTIVATE, f"{name}: caption never takes the focus (WS_EX_NOACTIVATE)")
            # The one timer is the held-input safety net (every 250 ms while a key is held).
            t.equal({k: app.diag()[k] for k in ("forms", "timers")}, {"forms": 2, "timers": 1},
                    f"{name}: forms and timers while A is held")
            held = (rect(cap), alpha(cap))

            def unchanged() -> bool:
                now = captions(app)
                return len(now) == 1 and (rect(now[0]), alpha(now[0])) == held
            t.stays(unchanged, 1.0, what=f"{name}: one caption with the same rect and alpha while A is held")
        finally:
            t.x.keyup("a")
        up_at = time.monotonic()

        samples: list[tuple[float, tuple[int, int, int, int], int | None]] = []
        fading_timers: list[int] = []

        def gone() -> bool:
            now = captions(app)
            if now:
                samples.append((time.monotonic() - up_at, rect(now[0]), alpha(now[0])))
                if len(fading_timers) < 3:
                    fading_timers.append(app.diag()["timers"])
            return not now
        t.wait_for(gone, CAPTION_LIFE + 5, interval=0.02, what=f"{name}: the caption to go after A's release")
        gone_after = time.monotonic() - up_at
        t.note(f"{name}: caption gone {gone_after:.2f} s after the key-up; samples "
               + ", ".join(f"{s:.2f} s top {r[1]} alpha {a}" for s, r, a in samples))

        moved = [s for s in samples if s[1] != held[0]]
        t.check(moved, f"{name}: the caption moved after the key-up")
        tops = [r[1] for _, r, _ in samples]
        steps = [b - a for a, b in zip(tops, tops[1:])]
        t.check(all((st >= 0) if down else (st <= 0) for st in steps) and tops and
                ((tops[-1] > held[0][1]) if down else (tops[-1] < held[0][1])),
                f"{name}: the caption {'sinks' if down else 'rises'} (tops {tops})")
        t.check(all((r[0], r[2] - r[0], r[3] - r[1]) == (o_left, o_right - o_left, o_bottom - o_top)
                    for _, r, _ in samples), f"{name}: left and size stay while it drifts")
        alphas = [a for _, _, a in samples]
        t.check(alphas and all(b <= a for a, b in zip(alphas, alphas[1:])) and min(alphas) < 200,
                f"{name}: alpha falls after the key-up ({alphas})")
        t.check(2 in fading_timers, f"{name}: fade and self-destruct timers run while it fades ({fading_timers})")
        # Freed 2 s after the key-up: not before (the key-up reaches the
        # program after xdotool sent it), and not much later.
        t.check(CAPTION_LIFE - 0.2 <= gone_after <= CAPTION_LIFE + 2.5,
                f"{name}: caption freed {gone_after:.2f} s after the key-up (expected about {CAPTION_LIFE} s)")
        t.equal({k: app.diag()[k] for k in ("forms", "timers")}, {"forms": 1, "timers": 0},
                f"{name}: forms and timers once the caption is gone")

        if down:
            continue
        # Ctrl+C: the modifier word on the overlay, the letter alone in the caption.
        label = overlay_label(ov)["hwnd"]
        ctrl = t.x.keycode("Control_L")
        t.x.keydown(ctrl)
        try:
            t.wait_for(lambda: t.inspector.text(label) == " Ctrl", 5, what='" Ctrl" on the overlay')
            t.x.keydown("c")
            try:
                caps = t.wait_for(lambda: captions(app), 5, what="a caption for C")
                t.equal([caption_text(c) for c in caps], ["C"], "captions while Ctrl+C is held")
                t.equal(t.inspector.text(label), " Ctrl", "overlay label while Ctrl+C is held")
            finally:
                t.x.keyup("c")
        finally:
            t.x.keyup(ctrl)
        t.wait_for(lambda: t.inspector.text(label) == " ", 5, what="the word Ctrl to leave the overlay")
        t.wait_for(lambda: not captions(app), CAPTION_LIFE + 5, what="the caption of C to go")
        t.check("c" not in pad.text(), f"Ctrl+C typed no letter into notepad ({pad.text()!r})")


# ------------------------------------------------------------------ no leaks

def top_levels(app: App) -> int:
    return len(app.windows())


def x_windows(t: Scenario) -> int:
    """The X windows Wine keeps for taplumo.exe's top-level windows."""
    return sum(1 for w in t.x.tree() if w["res_class"].lower() == "taplumo.exe")


@scenario(timeout=420)
def test_500_captions_leave_no_window_gdi_object_timer_or_memory_behind(t: Scenario) -> None:
    pad = typing_pad(t)
    app, ov = start_overlay(t, "captions", Layout=4)

    def settled() -> dict | None:
        d = app.diag()
        return d if d["forms"] == 1 and d["timers"] == 0 and not captions(app) else None

    def burst(text: str) -> int:
        """Types `text` fast; the number of live forms right after it."""
        t.x.xdotool("type", "--delay", "10", text)
        return app.diag()["forms"]

    bursts, per_burst = 10, 50
    # Warm-up, one burst as big as the others: the first captions make what
    # lives on (window class, caches, the heap's high-water mark).
    typed = (LETTERS * 2)[:per_burst]
    burst(typed)
    t.wait_for(settled, 30, what="every caption of the warm-up to be freed")
    base_windows, base_x, base_diag, base_rss = top_levels(app), x_windows(t), app.diag(), app.rss_kb()
    t.note(f"baseline: {base_windows} top-level windows ({base_x} X windows), diag {base_diag}, "
           f"VmRSS {base_rss} kB")

    rss: list[int] = []
    peaks: list[int] = []
    started = time.monotonic()
    for b in range(bursts):
        text = "".join(LETTERS[(b * per_burst + i) % 26] for i in range(per_burst))
        typed += text
        peaks.append(burst(text) - 1)
        t.wait_for(settled, 60, what=f"every caption of burst {b + 1} to be freed")
        rss.append(app.rss_kb())
    t.note(f"{bursts * per_burst} captions in {time.monotonic() - started:.1f} s; live captions right after "
           f"each burst {peaks}; VmRSS after each burst {rss} kB")
    t.wait_for(lambda: pad.text() == typed, 10, what=f"all {len(typed)} typed letters in notepad")
    t.check(min(peaks) > 0, f"every burst left captions fading right after it ({peaks})")

    t.equal(top_levels(app), base_windows, "top-level windows of the process after 500 captions")
    t.equal(x_windows(t), base_x, "X windows of taplumo.exe after 500 captions")
    t.equal(app.diag(), base_diag, "GDI objects, timers and forms after 500 captions")
    grown = rss[-1] - base_rss
    t.note(f"VmRSS {base_rss} kB -> {rss[-1]} kB ({grown:+d} kB)")
    t.check(grown <= RSS_MARGIN_KB, f"resident memory grew {grown} kB over 500 captions "
                                    f"(margin {RSS_MARGIN_KB} kB; {base_rss} -> {rss})")
    half = rss[bursts // 2 - 1]
    t.check(rss[-1] - half <= RSS_MARGIN_KB // 2,
            f"no steady growth: the second 250 captions added {rss[-1] - half} kB (after each burst {rss})")
    log(f"  500 captions: top-level windows {base_windows} -> {top_levels(app)}, X windows {base_x} -> "
        f"{x_windows(t)}, diag {base_diag} -> {app.diag()}, VmRSS {base_rss} kB -> {rss[-1]} kB "
        f"({grown:+d} kB; after each burst {rss}); live captions right after each burst {peaks}")


# Resident memory may differ by this much after the 500 captions are gone
# (pages the heaps keep; measured: +44 to +88 kB, nearly all of it in the
# first burst). A leak of half a kB per caption would already show.
RSS_MARGIN_KB = 256


# ------------------------------------------------------------------ idle cost

def test_no_timer_runs_without_input_but_the_strip_timer(t: Scenario) -> None:
    typing_pad(t)
    t.x.mousemove(PAD[0] + PAD[2] // 2, PAD[1] + PAD[3] // 2)  # wheel steps go to notepad
    for layout, idle_timers in ((0, 0), (1, 0), (2, 0), (3, 1), (4, 0)):
        name = f"layout{layout}"
        app, ov = start_overlay(t, name, Layout=layout)
        t.equal(app.diag()["timers"], idle_timers, f"{name}: timers before any input")
        left, top, right, bottom = rect(ov)

        def overlay_pixels() -> bytes:
            img = t.screenshot()
            return b"".join(img.rgb[(y * img.width + left) * 3:(y * img.width + right) * 3] for y in range(top, bottom))

        if layout <= 2:
            # The input does reach the picture: A lights up while held.
            idle_picture = overlay_pixels()
            t.x.keydown("a")
            try:
                t.wait_for(lambda: overlay_pixels() != idle_picture, 5, what=f"{name}: A lit on the picture")
            finally:
                t.x.keyup("a")
        # Two keys, a digit released after another key went down (a flash in
        # layout 0), Ctrl+C and wheel steps both ways.
        t.x.type("ab")
        t.x.keydown("2")
        t.x.key("q")
        t.x.keyup("2")
        t.x.key("ctrl+c")
        t.x.click(4)
        t.x.click(5)
        right_after = app.diag()
        if layout == 3:
            t.check(t.inspector.text(overlay_label(ov)["hwnd"]) != "", f"{name}: the keys reached the strip")
        if layout == 4:
            t.check(right_after["forms"] > 1, f"{name}: captions open right after the keys ({right_after})")

        quiet = t.wait_for(lambda: (d := app.diag())["timers"] == idle_timers and d["forms"] == 1 and d, 15,
                           what=f"{name}: {idle_timers} timer(s) and no caption once the input stopped")
        t.note(f"{name}: right after the input {right_after}, quiet {quiet}")
        t.stays(lambda: app.diag()["timers"] == idle_timers, 1.5, what=f"{name}: {idle_timers} timer(s) with no input")
        if layout == 3:
            t.equal(t.inspector.text(overlay_label(ov)["hwnd"]), "", f"{name}: the strip is empty")
        t.inspector.close(ov["hwnd"])
        t.equal(app.wait_exit(20), 0, f"{name}: exit code after closing the overlay")
