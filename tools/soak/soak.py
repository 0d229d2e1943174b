#!/usr/bin/env python3
"""`make soak`: taplumo.exe under Wine for SOAK_MINUTES (default 30) of mixed
synthetic input in all five layouts, switched the way a user does it — a
double-click on the notification-area icon opens the settings window, a click
on a layout's radio button switches, the Close button (or the title bar's
close, every other time) ends the window — with extra open/close cycles of
the settings window in between.

Every SOAK_SAMPLE_SECONDS (default 5) it samples the program's top-level
window count (inspector `count`), its own counts of GDI objects, running
timers and forms (inspector `diag`) and its resident memory (VmRSS). At the
end of each round through the layouts, back in layout 0 with the input
paused until every caption has faded, it takes a checkpoint. The checkpoint
at the end must be within a small margin of the first one taken after the
first minute (counts: SOAK_COUNT_MARGIN, default 0; memory: SOAK_RSS_MARGIN
percent, default 10). Writes build/soak/report.md and build/soak/samples.csv
and exits 1 when a check fails.

Other knobs: SOAK_BURST_SECONDS (input per layout, default 8), SOAK_KEYS_PER_S
(default 20), SOAK_MOVES_PER_S (default 500), E2E_TIMEOUT_SCALE.
"""

from __future__ import annotations

import csv
import datetime
import os
import random
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bench"))

import xinput  # noqa: E402
from wine_session import ProcStat, WineSession  # noqa: E402

OUT = ROOT / "build" / "soak"
LAYOUTS = 5
# After the last key a caption closes 2 s after its key is released, then
# fades; a checkpoint waits (polling the program's own diagnostics) until no
# timer runs and the window count holds, at most this long.
SETTLE_TIMEOUT_SECONDS = 30.0
BASELINE_AFTER_SECONDS = 60.0
CLOSE_TEXTS = ("Close", "关闭")

# Keys typed into the focused notepad; the BackSpaces take back every
# character, so the text stays short however long the run. CapsLock goes
# twice (its light on the full keyboard), the arrows come back to where
# they started.
KEYS = ("a", "s", "d", "f", "space", "j", "k", "l", *["BackSpace"] * 8, "Caps_Lock", "Caps_Lock", "Left", "Right",
        "Shift_L", "1", "2", "BackSpace", "BackSpace")


def env_float(name: str, default: float) -> float:
    value = os.environ.get(name, "")
    return float(value) if value else default


def say(msg: str) -> None:
    print(f"soak {time.strftime('%H:%M:%S')}: {msg}", flush=True)


@dataclass
class Sample:
    seconds: float
    layout: int
    windows: int
    gdi: int
    timers: int
    forms: int
    rss_kib: int
    checkpoint: bool = False


@dataclass
class Tally:
    keys: int = 0
    moves: int = 0
    clicks: int = 0
    wheel: int = 0
    switches: int = 0
    settings_cycles: int = 0
    closed_by_button: int = 0
    closed_by_title_bar: int = 0
    errors: list[str] = field(default_factory=list)


class Served:
    """One inspector process answering a command per line (`inspector serve`):
    far cheaper than starting one per sample."""

    def __init__(self, t) -> None:
        self.proc = subprocess.Popen(["wine", str(t.bench.inspector_exe), "serve"], env=t.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, encoding="utf-8", bufsize=1)
        self.lock = threading.Lock()

    def ask(self, line: str) -> dict:
        import json
        with self.lock:
            assert self.proc.stdin and self.proc.stdout
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            answer = json.loads(self.proc.stdout.readline())
        if isinstance(answer, dict) and "error" in answer:
            raise RuntimeError(f"inspector {line}: {answer['error']}")
        return answer

    def close(self) -> None:
        try:
            if self.proc.stdin:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.close()
            self.proc.wait(10)
        except Exception:
            self.proc.kill()


class Soak:
    def __init__(self, t, minutes: float) -> None:
        self.t = t
        self.minutes = minutes
        self.burst = env_float("SOAK_BURST_SECONDS", 8)
        self.keys_per_s = env_float("SOAK_KEYS_PER_S", 20)
        self.moves_per_s = env_float("SOAK_MOVES_PER_S", 500)
        self.sample_every = env_float("SOAK_SAMPLE_SECONDS", 5)
        self.samples: list[Sample] = []
        self.tally = Tally()
        self.layout = 0
        self.start = time.monotonic()
        self.rng = random.Random(1)
        self.app = None
        self.stat: ProcStat | None = None
        self.served: Served | None = None
        self.stop = threading.Event()

    # ---- measuring
    def sample(self, checkpoint: bool = False) -> Sample:
        assert self.app and self.served and self.stat
        pid = self.app.winpid
        count = self.served.ask(f"count --pid {pid}")["count"]
        diag = self.served.ask(f"diag {pid}")
        s = Sample(time.monotonic() - self.start, self.layout, count, diag["gdi"], diag["timers"], diag["forms"],
                   self.stat.rss_kib(), checkpoint)
        self.samples.append(s)
        return s

    def sampler(self) -> None:
        while not self.stop.wait(self.sample_every):
            try:
                self.sample()
            except Exception as e:  # the program may be busy with a window going away: next time
                self.tally.errors.append(f"sample at {time.monotonic() - self.start:.0f} s: {e}")

    # ---- the user's actions
    def tray_icon_centre(self) -> tuple[int, int]:
        trays = self.t.inspector.windows(cls="__winex11_standalone_tray", children=True)
        for tray in trays:
            for icon in tray.get("children", []):
                if icon["class"] == "__winex11_tray_icon":
                    r = icon["rect"]
                    return (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2
        raise RuntimeError("no tray icon found (Wine System Tray)")

    def open_settings(self) -> dict:
        x, y = self.tray_icon_centre()
        for _ in range(3):
            self.t.x.xdotool("mousemove", x, y, "click", "--repeat", "2", "--delay", "60", "1")
            found = self._poll_form(10)
            if found:
                self.tally.settings_cycles += 1
                return found
        raise RuntimeError("the settings window did not open after three double-clicks on the tray icon")

    def _poll_form(self, seconds: float) -> dict | None:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.app.form("FrmConfig", children=True)
            if found:
                return found
            time.sleep(0.2)
        return None

    @staticmethod
    def children(win: dict, kind: str) -> list[dict]:
        out = []

        def walk(w: dict) -> None:
            for c in w.get("children", []):
                if c.get("kind") == kind:
                    out.append(c)
                walk(c)
        walk(win)
        return out

    def switch_layout(self, cfg: dict, layout: int) -> None:
        radios = sorted(self.children(cfg, "radio"), key=lambda c: c["rect"]["top"])
        if len(radios) != LAYOUTS:
            raise RuntimeError(f"the settings window has {len(radios)} layout radio buttons")
        self.t.inspector.radio(radios[layout]["hwnd"])
        self.t.wait_for(lambda: self.radio_checked(layout), 10, what=f"layout {layout} checked")
        self.layout = layout
        self.tally.switches += 1

    def radio_checked(self, layout: int) -> bool:
        cfg = self.app.form("FrmConfig", children=True)
        if not cfg:
            return False
        radios = sorted(self.children(cfg, "radio"), key=lambda c: c["rect"]["top"])
        return bool(radios[layout].get("checked"))

    def close_settings(self, cfg: dict) -> None:
        if self.tally.settings_cycles % 2:
            button = next(c for c in self.children(cfg, "push") if c["text"] in CLOSE_TEXTS)
            self.t.inspector.click(button["hwnd"])
            self.tally.closed_by_button += 1
        else:
            self.t.inspector.close(cfg["hwnd"])
            self.tally.closed_by_title_bar += 1
        self.t.wait_for(lambda: not self.app.form("FrmConfig", visible=False), 20,
                        what="the settings window gone")

    def burst_of_input(self, x: xinput.XTest, seconds: float) -> None:
        """Keys and pointer moves, with a click or a wheel step now and then."""
        self.pad.focus()
        x.move_to(360, 300)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            sent = xinput.stream(x, min(1.0, end - time.monotonic()), self.keys_per_s, self.moves_per_s, KEYS)
            self.tally.keys += sent.keys
            self.tally.moves += sent.moves
            roll = self.rng.random()
            if roll < 0.4:
                x.button(1, True)
                x.button(1, False)
                self.tally.clicks += 1
            elif roll < 0.8:
                wheel = 4 if self.rng.random() < 0.5 else 5
                x.button(wheel, True)
                x.button(wheel, False)
                self.tally.wheel += 1

    def checkpoint(self) -> Sample:
        """Layout 0 at rest: captions faded and flashes over, which the
        program's diagnostics tell (no timer running, the same windows twice)."""
        self.wait_at_rest()
        boxes = self.t.inspector.msgboxes(pid=self.app.winpid)
        if boxes:
            self.tally.errors.append(f"message box at {time.monotonic() - self.start:.0f} s: {boxes}")
            raise RuntimeError(f"the program shows a message box: {boxes}")
        s = self.sample(checkpoint=True)
        say(f"checkpoint: windows {s.windows}, gdi {s.gdi}, timers {s.timers}, forms {s.forms}, "
            f"VmRSS {s.rss_kib / 1024:.1f} MiB")
        return s

    def wait_at_rest(self) -> None:
        deadline = time.monotonic() + SETTLE_TIMEOUT_SECONDS
        last = None
        while True:
            pid = self.app.winpid
            diag = self.served.ask(f"diag {pid}")
            windows = self.served.ask(f"count --pid {pid}")["count"]
            state = (diag.get("timers"), windows)
            if diag.get("timers") == 0 and state == last:
                return
            if time.monotonic() >= deadline:
                self.tally.errors.append(f"not at rest after {SETTLE_TIMEOUT_SECONDS:g} s: {diag}, {windows} windows")
                raise RuntimeError(f"the program did not come to rest (timers still running?): {diag}, "
                                   f"{windows} windows")
            last = state
            time.sleep(0.25)

    def run(self) -> None:
        t = self.t
        self.pad = t.notepad()
        folder = t.app_dir(config={"Layout": 0})
        self.app = t.start(folder, name="taplumo")
        ov = self.app.wait_form("FrmMain", what="the overlay")
        t.inspector.text(ov["hwnd"])
        self.stat = ProcStat(self.app.proc.pid)
        self.served = Served(t)
        self.start = time.monotonic()
        self.sample(checkpoint=False)
        sampler = threading.Thread(target=self.sampler, daemon=True)
        sampler.start()
        deadline = self.start + self.minutes * 60
        try:
            with xinput.XTest(t.bench.display.name) as x:
                round_no = 0
                while True:
                    round_no += 1
                    for layout in (1, 2, 3, 4, 0):
                        cfg = self.open_settings()
                        self.switch_layout(cfg, layout)
                        self.close_settings(self.app.form("FrmConfig", children=True) or cfg)
                        self.burst_of_input(x, self.burst)
                        # An open/close with no change, now and then.
                        if layout in (2, 4):
                            cfg = self.open_settings()
                            self.close_settings(cfg)
                            self.burst_of_input(x, 1.0)
                        if not self.app.running():
                            raise RuntimeError(f"the program ended (exit code {self.app.proc.returncode})")
                    self.checkpoint()
                    say(f"round {round_no} done, {(time.monotonic() - self.start) / 60:.1f} of "
                        f"{self.minutes:g} min")
                    if time.monotonic() >= deadline:
                        break
        finally:
            self.stop.set()
            sampler.join(30)
            self.served.close()


def verdict(soak: Soak) -> tuple[bool, list[str]]:
    count_margin = int(env_float("SOAK_COUNT_MARGIN", 0))
    rss_margin = env_float("SOAK_RSS_MARGIN", 10)
    checkpoints = [s for s in soak.samples if s.checkpoint]
    notes: list[str] = []
    later = [s for s in checkpoints if s.seconds >= BASELINE_AFTER_SECONDS]
    if len(later) < 2:
        return False, [f"too short: {len(later)} checkpoint(s) after the first minute, 2 needed "
                       "(raise SOAK_MINUTES)"]
    base, last = later[0], later[-1]
    ok = True
    for name in ("windows", "gdi", "timers", "forms"):
        b, e = getattr(base, name), getattr(last, name)
        good = e <= b + count_margin
        ok &= good
        notes.append(f"{name}: {b} after {base.seconds / 60:.1f} min, {e} at the end "
                     f"({'within' if good else 'BEYOND'} +{count_margin})")
    limit = base.rss_kib * (1 + rss_margin / 100)
    good = last.rss_kib <= limit
    ok &= good
    notes.append(f"VmRSS: {base.rss_kib / 1024:.1f} MiB after {base.seconds / 60:.1f} min, {last.rss_kib / 1024:.1f} "
                 f"MiB at the end ({(last.rss_kib - base.rss_kib) / 1024:+.1f} MiB, "
                 f"{'within' if good else 'BEYOND'} +{rss_margin:g}%)")
    if soak.tally.errors:
        notes.append(f"{len(soak.tally.errors)} sampling error(s); first: {soak.tally.errors[0]}")
    return ok, notes


def write_report(soak: Soak, ok: bool, notes: list[str], failure: str) -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    with open(OUT / "samples.csv", "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["seconds", "layout", "windows", "gdi", "timers", "forms", "vmrss_kib", "checkpoint"])
        for s in soak.samples:
            w.writerow([f"{s.seconds:.1f}", s.layout, s.windows, s.gdi, s.timers, s.forms, s.rss_kib,
                        int(s.checkpoint)])
    n = soak.tally
    elapsed = soak.samples[-1].seconds if soak.samples else 0.0
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip()
    lines = [
        "# Soak run",
        "",
        f"{datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}, commit {commit or '?'}: "
        f"**{'PASSED' if ok and not failure else 'FAILED'}**",
        "",
        f"taplumo.exe under Wine on Xvfb for {elapsed / 60:.1f} min (asked: {soak.minutes:g}), Wine's notepad "
        "holding the focus. Layouts switched through the settings window (double-click on the tray icon, the "
        "layout's radio button, then the Close button or the title bar's close), each followed by "
        f"{soak.burst:g} s of input from our XTEST client (`tools/bench/xinput.py`): keys at "
        f"{soak.keys_per_s:g}/s, pointer moves at {soak.moves_per_s:g}/s, a click or a wheel step about every "
        "second.",
        "",
        f"Done: {n.switches} layout switches, {n.settings_cycles} settings windows opened and closed "
        f"({n.closed_by_button} by the Close button, {n.closed_by_title_bar} by the title bar's close), "
        f"{n.keys} key taps, {n.moves} pointer moves, {n.clicks} clicks, {n.wheel} wheel steps.",
        "",
        "## Verdict",
        "",
        *[f"- {note}" for note in notes],
        *([f"- run stopped: {failure}"] if failure else []),
        "",
        "## Checkpoints (layout 0, input paused until captions faded)",
        "",
        "| min | windows | GDI objects | timers | forms | VmRSS (MiB) |",
        "|---:|---:|---:|---:|---:|---:|",
        *[f"| {s.seconds / 60:.1f} | {s.windows} | {s.gdi} | {s.timers} | {s.forms} | {s.rss_kib / 1024:.1f} |"
          for s in soak.samples if s.checkpoint],
        "",
        f"## All samples (every {soak.sample_every:g} s, during input too): range per layout",
        "",
        "| layout | samples | windows | GDI objects | timers | forms | VmRSS (MiB) |",
        "|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for layout in range(LAYOUTS):
        ss = [s for s in soak.samples if s.layout == layout]
        if not ss:
            continue

        def rng(attr: str, scale: float = 1.0, fmt: str = "{:.0f}") -> str:
            values = [getattr(s, attr) / scale for s in ss]
            return f"{fmt.format(min(values))}–{fmt.format(max(values))}"
        lines.append(f"| {layout} | {len(ss)} | {rng('windows')} | {rng('gdi')} | {rng('timers')} | {rng('forms')} | "
                     f"{rng('rss_kib', 1024, '{:.1f}')} |")
    lines += ["", "Every sample: `build/soak/samples.csv`."]
    (OUT / "report.md").write_text("\n".join(lines) + "\n")


def main() -> int:
    minutes = env_float("SOAK_MINUTES", 30)
    say(f"{minutes:g} minutes")
    failure = ""
    with WineSession("soak") as t:
        soak = Soak(t, minutes)
        try:
            soak.run()
        except Exception as e:
            failure = f"{type(e).__name__}: {e}"
            say(f"stopped: {failure}")
            try:
                OUT.mkdir(parents=True, exist_ok=True)
                t.screenshot().save_png(OUT / "failure.png")
            except Exception as shot_error:  # evidence is best effort
                say(f"no screenshot: {shot_error}")
    ok, notes = verdict(soak)
    write_report(soak, ok, notes, failure)
    for note in notes:
        say(note)
    passed = ok and not failure
    say(f"{'passed' if passed else 'FAILED'}; report: {(OUT / 'report.md').relative_to(ROOT)}")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
