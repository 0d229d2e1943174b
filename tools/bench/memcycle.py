#!/usr/bin/env python3
"""Whose is the memory a settings-window cycle leaves behind? Under one Wine
session, two programs are cycled the same way: a double-click on their
notification-area icon opens the window, a close request ends it.

1. taplumo.exe and its settings window (closed every other time with its
   Close button, as `make soak` does);
2. tools/bench/dialogcycle.cpp: a minimal Win32 program whose icon opens a
   dialog window of the same kinds of controls;
3. the same, writing twenty settings to an ini file each time its dialog goes
   (as the settings window saves config.ini);
4. the same, with raw input registered, removed while the dialog exists and
   registered again when it goes (as the overlay does).

MEMCYCLE_PROGRAMS=taplumo,dialog,dialog-ini,dialog-rawinput picks some of them;
MEMCYCLE_EXE=path cycles another build of taplumo.exe (a before/after pair).

After MEMCYCLE_WARMUP cycles (default 10) the resident memory (VmRSS) is
read, then after MEMCYCLE_CYCLES more (default 100) again: KiB per cycle for
each. If the minimal program grows the same, the growth is Wine's.
Two readings can differ by several hundred KiB without any growth (Wine's
heaps give free pages back and take them again), so the resident memory is
also read after every cycle: the report gives the least-squares slope of
those readings, their spread, and the slopes of the two parts they are made
of, from /proc/PID/smaps: Wine's Unix-side C heap ([heap]) and the anonymous
memory (the Windows heaps, stacks, DIB sections...).
Writes build/bench/memcycle.md.

    python3 tools/bench/memcycle.py       (after `make build`)
"""

from __future__ import annotations

import os
import shutil
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))

import bench  # noqa: E402
import memmap  # noqa: E402
from wine_session import ProcStat, WineSession  # noqa: E402

DIALOG_SRC = HERE / "dialogcycle.cpp"
DIALOG = bench.OUT / "dialogcycle.exe"
CLOSE_TEXTS = ("Close", "关闭")


def tray_icon_centre(t) -> tuple[int, int]:
    for tray in t.inspector.windows(cls="__winex11_standalone_tray", children=True):
        for icon in tray.get("children", []):
            if icon["class"] == "__winex11_tray_icon":
                r = icon["rect"]
                return (r["left"] + r["right"]) // 2, (r["top"] + r["bottom"]) // 2
    raise RuntimeError("no tray icon found (Wine System Tray)")


def push_buttons(win: dict) -> list[dict]:
    out = []

    def walk(w: dict) -> None:
        for c in w.get("children", []):
            if c.get("kind") == "push":
                out.append(c)
            walk(c)
    walk(win)
    return out


def cycle(t, find, n: int, by_button: bool, after=None) -> None:
    """`n` times: double-click the icon, wait for the window, close it, wait
    until it is gone; then `after()`, if given."""
    for i in range(n):
        x, y = tray_icon_centre(t)
        win = None
        for _ in range(3):
            t.x.xdotool("mousemove", x, y, "click", "--repeat", "2", "--delay", "60", "1")
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and not (win := find()):
                time.sleep(0.1)
            if win:
                break
        if not win:
            raise RuntimeError("the window did not open after three double-clicks on the icon")
        button = next((c for c in push_buttons(win) if c["text"] in CLOSE_TEXTS), None) if by_button and i % 2 \
            else None
        if button:
            t.inspector.click(button["hwnd"])
        else:
            t.inspector.close(win["hwnd"])
        t.wait_for(lambda: not find(), 20, what="the window gone")
        if after:
            after()


def smaps_parts(pid: int) -> tuple[int, int]:
    """Resident KiB of the C heap ([heap]) and of anonymous mappings."""
    parts = memmap.smaps(pid)
    return parts["[heap]"]["rss"], parts["[anonymous]"]["rss"]


def slope(values: list[float]) -> float:
    """Least-squares slope per step of `values` (0 for fewer than two)."""
    n = len(values)
    if n < 2:
        return 0.0
    mx, my = (n - 1) / 2, sum(values) / n
    return sum((i - mx) * (v - my) for i, v in enumerate(values)) / sum((i - mx) ** 2 for i in range(n))


def measure(t, name: str, stat: ProcStat, find, warmup: int, cycles: int, by_button: bool) -> dict:
    cycle(t, find, warmup, by_button)
    time.sleep(1)
    before = stat.rss_kib()
    started = time.monotonic()
    samples: list[tuple[int, int, int]] = []
    cycle(t, find, cycles, by_button, lambda: samples.append((stat.rss_kib(), *smaps_parts(stat.pid))))
    time.sleep(1)
    after = stat.rss_kib()
    rss = [s[0] for s in samples]
    result = {"name": name, "before": before, "after": after, "cycles": cycles,
              "per_cycle": (after - before) / cycles, "seconds": time.monotonic() - started,
              "slope": slope(rss), "spread": max(rss) - min(rss) if rss else 0,
              "heap_slope": slope([s[1] for s in samples]), "anon_slope": slope([s[2] for s in samples])}
    bench.say(f"{name}: VmRSS {before} -> {after} KiB over {cycles} cycles "
              f"({result['per_cycle']:+.1f} KiB per cycle); per-cycle readings: slope {result['slope']:+.2f} "
              f"KiB per cycle, spread {result['spread']} KiB; [heap] {result['heap_slope']:+.2f}, anonymous "
              f"{result['anon_slope']:+.2f} KiB per cycle")
    return result


def main() -> int:
    bench.OUT.mkdir(parents=True, exist_ok=True)
    bench.build_tool(DIALOG_SRC, DIALOG, ["-luser32", "-lgdi32", "-lcomctl32", "-lshell32"])
    warmup = int(bench.env_float("MEMCYCLE_WARMUP", 10))
    cycles = int(bench.env_float("MEMCYCLE_CYCLES", 100))
    results = []
    programs = [p.strip() for p in os.environ.get("MEMCYCLE_PROGRAMS", "taplumo,dialog,dialog-ini,dialog-rawinput").split(",")]
    with WineSession("memcycle") as t:
        if "taplumo" in programs:
            folder = t.app_dir(name="taplumo", config={"Layout": 0})
            if os.environ.get("MEMCYCLE_EXE"):  # another build of the program, e.g. for a before/after pair
                shutil.copyfile(os.environ["MEMCYCLE_EXE"], folder / "taplumo.exe")
            app = t.start(folder, name="taplumo")
            app.wait_form("FrmMain", what="the overlay")
            results.append(measure(t, "taplumo.exe, settings window", ProcStat(app.proc.pid),
                                   lambda: app.form("FrmConfig", children=True), warmup, cycles, True))
            ov = app.form("FrmMain")
            t.inspector.close(ov["hwnd"])
            app.wait_exit(30)
        variants = {"dialog": ([], ""), "dialog-ini": (["--ini", "C:\\dialogcycle.ini"], ", saving an ini file"),
                    "dialog-rawinput": (["--rawinput"], ", raw input off while it is open")}
        for name, (args, what) in variants.items():
            if name not in programs:
                continue
            dlg = t.start_program(str(DIALOG), args, name=name)
            t.wait_for(lambda: "ready" in dlg.log(), 30, what="dialogcycle ready")
            label = "dialogcycle.exe, minimal dialog" + what
            results.append(measure(t, label, ProcStat(dlg.proc.pid),
                                   lambda: next(iter(dlg.windows(cls="TaplumoCycleDialog", children=True)), None),
                                   warmup, cycles, True))
            for w in dlg.windows(cls="TaplumoCycleMain"):
                t.inspector.close(w["hwnd"])
            dlg.wait_exit(30)
    lines = ["# Memory per settings-window cycle", "", *bench.machine_lines(), "",
             f"Each program cycled {warmup} times to warm up, then {cycles} times measured: a double-click on its "
             "notification-area icon opens the window, a close request (every other time its Close button) ends "
             "it; VmRSS one second after the last cycle. Also read after every measured cycle: the least-squares "
             "slope and the spread (largest minus smallest) of those readings, and the slopes of the C heap "
             "(`[heap]` in smaps: Wine's Unix side, X11, fonts) and of the anonymous memory (the Windows heaps, "
             "DIB sections, stacks).", "",
             "| Program | VmRSS before (KiB) | after (KiB) | KiB per cycle | per-cycle slope | spread (KiB) "
             "| [heap] slope | anonymous slope | seconds |", "|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in results:
        lines.append(f"| {r['name']} | {r['before']} | {r['after']} | {r['per_cycle']:+.1f} | {r['slope']:+.2f} | "
                     f"{r['spread']} | {r['heap_slope']:+.2f} | {r['anon_slope']:+.2f} | {r['seconds']:.0f} |")
    (bench.OUT / "memcycle.md").write_text("\n".join(lines) + "\n")
    bench.say(f"report: {(bench.OUT / 'memcycle.md').relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main())
