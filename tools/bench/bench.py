#!/usr/bin/env python3
"""`make bench`: the cost of the input path, measured twice.

1. Headless, with Google Benchmark (build/headless/taplumo_bench, sources in
   bench/): per-event cost of decoding and routing a key event and a
   movement-only mouse record in each layout, allocations per event, and a
   full layout switch.
2. Under Wine on Xvfb: the real taplumo.exe's CPU time and resident memory
   while a steady stream of synthetic input runs for a fixed time in each
   layout (keys at 20/s, relative pointer moves at 1000/s, sent through XTEST
   by tools/bench/xinput.py). Beside it, in the same Wine session and under the
   same input, runs tools/bench/rawsink.cpp: a program that registers raw
   input the same way and only reads and counts the records. It is the floor
   any raw-input program pays under Wine, and its count is the rate of
   records that actually reached Windows programs.

Writes build/bench/report.md (and the raw data beside it).

Knobs (environment):
  BENCH_SECONDS=20       measured seconds of input per layout under Wine
  BENCH_LAYOUTS=0,1,2,3,4
  BENCH_KEYS_PER_S=20    BENCH_MOVES_PER_S=1000
  BENCH_MIN_TIME=        Google Benchmark's --benchmark_min_time (seconds)
  BENCH_SKIP_WINE=1      only the headless benchmarks
  BENCH_COMPARE='cmd'    a further program (shell command) started on the same
                         display for each layout and measured the same way
                         (CPU and memory summed over its process group)
  E2E_TIMEOUT_SCALE as for the end-to-end tests.
"""

from __future__ import annotations

import datetime
import json
import os
import platform
import re
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
OUT = ROOT / "build" / "bench"
GBENCH = ROOT / "build" / "headless" / "taplumo_bench"
RAWSINK_SRC = HERE / "rawsink.cpp"
RAWSINK = OUT / "rawsink.exe"
MINGW_CXX = "x86_64-w64-mingw32-g++-posix"

LAYOUT_NAMES = ["full keyboard + mouse", "MOBA keys + mouse", "shooter keys + mouse", "single-line strip",
                "fading captions"]


def env_float(name: str, default: float) -> float:
    value = os.environ.get(name, "")
    return float(value) if value else default


def say(msg: str) -> None:
    print(f"bench: {msg}", flush=True)


# ---------------------------------------------------------------- headless

def run_google_benchmark() -> dict:
    if not GBENCH.exists():
        raise SystemExit(f"{GBENCH} is missing: build/headless has no benchmark program (libbenchmark-dev?)")
    out = OUT / "gbench.json"
    cmd = [str(GBENCH), f"--benchmark_out={out}", "--benchmark_out_format=json"]
    if os.environ.get("BENCH_MIN_TIME"):
        cmd.append(f"--benchmark_min_time={os.environ['BENCH_MIN_TIME']}")
    say("Google Benchmark: " + " ".join(cmd[1:]))
    with open(OUT / "gbench.txt", "w") as log:
        subprocess.run(cmd, check=True, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    return json.loads(out.read_text())


def gbench_table(data: dict) -> dict[str, dict]:
    return {b["name"]: b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def ns(b: dict | None, per: float = 1.0) -> str:
    """Time per event in ns (the benchmarks that handle two events per
    iteration report items; time is per iteration)."""
    if b is None:
        return "–"
    unit = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return f"{b['cpu_time'] * unit / per:,.0f}"


def headless_section(data: dict) -> list[str]:
    bm = gbench_table(data)
    ctx = data.get("context", {})
    lines = [
        "## Input path, headless (Google Benchmark)",
        "",
        f"`build/headless/taplumo_bench` (sources in `bench/`), {ctx.get('num_cpus', '?')} CPUs at "
        f"{ctx.get('mhz_per_cpu', '?')} MHz, load average {float((ctx.get('load_avg') or [0])[0]):.2f} at its start.",
        "",
        "A raw record enters where WM_INPUT would deliver it (the hidden window of the raw input object), is "
        "decoded, routed to the current layout and drawn there (a rectangle copied between the lit and idle "
        "pictures, a name appended to the strip, a caption window opened or closed). CPU time per event; "
        "a key event is half a press.",
        "",
        "| Layout | key event (ns) | allocations / key event | mouse move record (ns) | allocations / move | "
        "button event (ns) | layout switch (µs) |",
        "|---|---:|---:|---:|---:|---:|---:|",
    ]
    for layout in range(5):
        key = bm.get(f"BM_KeyEvent/layout:{layout}")
        move = bm.get(f"BM_MouseMove/layout:{layout}")
        button = bm.get(f"BM_MouseButton/layout:{layout}")
        switch = bm.get(f"BM_LayoutSwitch/layout:{layout}")
        lines.append(
            f"| {layout} {LAYOUT_NAMES[layout]} | {ns(key, 2)} | {alloc(key)} | {ns(move)} | {alloc(move)} | "
            f"{ns(button, 2) if button else '–'} | {us(switch)} |")
    lines += [
        "",
        "Allocations in layout 4 are the caption windows themselves: every key opens one, and it frees "
        "itself after fading. Layout 3 allocates only when the strip's text outgrows its buffer.",
        "",
        "Decoding alone (a record to the handlers of a stand-in overlay, `bench/rawinput_bench.cpp`):",
        "",
        "| Benchmark | ns per record | allocations / record |",
        "|---|---:|---:|",
    ]
    for name, per in (("BM_KeyRecord", 2), ("BM_MoveOnlyMouseRecord", 2), ("BM_WheelRecord", 2),
                      ("BM_KeyRecordDelivered", 2), ("BM_AllocationsPerRecord", 5)):
        b = bm.get(name)
        lines.append(f"| `{name}` | {ns(b, per)} | {b.get('allocs_per_record', '–') if b else '–'} |")
    small = bm.get("BM_StartupReadSmallFile")
    if small:
        lines += ["", f"Reading the start-up settings from config.ini: {us(small)} µs."]
    return lines


def alloc(b: dict | None) -> str:
    if b is None or "allocs_per_event" not in b:
        return "–"
    v = b["allocs_per_event"]
    return "0" if v == 0 else (f"{v:.2g}" if v >= 0.01 else f"{v:.1e}")


def us(b: dict | None) -> str:
    if b is None:
        return "–"
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return f"{b['cpu_time'] * unit:,.1f}"


# ---------------------------------------------------------------- Wine

def build_rawsink() -> None:
    if RAWSINK.exists() and RAWSINK.stat().st_mtime >= RAWSINK_SRC.stat().st_mtime:
        return
    say(f"building {RAWSINK.relative_to(ROOT)}")
    subprocess.run([MINGW_CXX, "-std=c++20", "-O2", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-Wshadow",
                    "-DUNICODE", "-D_UNICODE", "-DWIN32_LEAN_AND_MEAN", "-DNOMINMAX", "-D_WIN32_WINNT=0x0601",
                    "-municode", "-static", "-s", str(RAWSINK_SRC), "-o", str(RAWSINK), "-luser32"],
                   check=True, stdin=subprocess.DEVNULL)


@dataclass
class Series:
    """CPU seconds over the measured window and resident memory samples (KiB)."""
    cpu: float = 0.0
    rss: list[int] = field(default_factory=list)

    def rss_mean_mib(self) -> float:
        return sum(self.rss) / len(self.rss) / 1024 if self.rss else 0.0

    def rss_peak_mib(self) -> float:
        return max(self.rss) / 1024 if self.rss else 0.0


@dataclass
class LayoutRun:
    layout: int
    seconds: float = 0.0
    sent_keys: int = 0
    sent_moves: int = 0
    got_keyboard: int = 0
    got_mouse: int = 0
    program: Series = field(default_factory=Series)
    sink: Series = field(default_factory=Series)
    server_cpu: float = 0.0
    compare: Series | None = None
    compare_ended: int | None = None  # its exit code, when it was gone before the window ended


class Group:
    """CPU and memory of a Linux process group (the comparison program)."""

    def __init__(self, pgid: int) -> None:
        self.pgid = pgid

    def pids(self) -> list[int]:
        out = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.getpgid(int(entry)) == self.pgid:
                        out.append(int(entry))
                except OSError:
                    pass
        return out

    def cpu_seconds(self) -> float:
        from wine_session import ProcStat
        total = 0.0
        for pid in self.pids():
            try:
                total += ProcStat(pid).cpu_seconds()
            except OSError:
                pass
        return total

    def rss_kib(self) -> int:
        from wine_session import ProcStat
        total = 0
        for pid in self.pids():
            try:
                total += ProcStat(pid).rss_kib()
            except OSError:
                pass
        return total


def sink_counts(log: str) -> tuple[int, int, int] | None:
    """The sink's last report line: (ms, keyboard records, mouse records)."""
    found = re.findall(r"ms=(\d+) keyboard=(\d+) mouse=(\d+)", log)
    return tuple(map(int, found[-1])) if found else None  # type: ignore[return-value]


def measure_wine(layouts: list[int], seconds: float, keys_per_s: float, moves_per_s: float) -> list[LayoutRun]:
    sys.path.insert(0, str(HERE))
    import xinput
    from wine_session import ProcStat, WineSession, wineserver_pid

    compare_cmd = os.environ.get("BENCH_COMPARE", "").strip()
    runs: list[LayoutRun] = []
    with WineSession("bench") as t:
        pad = t.notepad()
        server = wineserver_pid(t.prefix)
        if server is None:
            raise RuntimeError("the wineserver of the bench prefix was not found")
        with xinput.XTest(t.bench.display.name) as x:
            for layout in layouts:
                say(f"layout {layout} under Wine, {seconds:g} s of input")
                run = LayoutRun(layout)
                folder = t.app_dir(name=f"layout{layout}", config={"Layout": layout})
                app = t.start(folder, name=f"taplumo{layout}")
                ov = app.wait_form("FrmMain", what="the overlay")
                t.inspector.text(ov["hwnd"])  # start-up is over once it answers
                sink = t.start_program(str(RAWSINK), [], name=f"rawsink{layout}")
                t.wait_for(lambda: "ready" in sink.log(), 30, what="rawsink ready")
                compare = None
                if compare_cmd:
                    with open(t.dir / f"compare{layout}.log", "wb") as clog:
                        compare = subprocess.Popen(["sh", "-c", compare_cmd],
                                                   env=dict(os.environ, DISPLAY=t.bench.display.name),
                                                   stdin=subprocess.DEVNULL, stdout=clog, stderr=subprocess.STDOUT,
                                                   start_new_session=True)
                    time.sleep(3)  # its own start-up, outside the measurement
                pad.focus()
                x.move_to(360, 300)
                # Warm-up (first captions, first strip text), then a quiet
                # moment so the sink's last line counts everything before.
                xinput.stream(x, 1.0, keys_per_s, moves_per_s)
                t.wait_for(lambda: sink_settled(sink.log()), 15,
                           what="the sink's report after the warm-up")
                before = sink_counts(sink.log())
                procs = {"program": ProcStat(app.proc.pid), "sink": ProcStat(sink.proc.pid)}
                group = Group(compare.pid) if compare else None
                cpu0 = {k: p.cpu_seconds() for k, p in procs.items()}
                server0 = ProcStat(server).cpu_seconds()
                group0 = group.cpu_seconds() if group else 0.0
                stop = threading.Event()
                samples: dict[str, list[int]] = {"program": [], "sink": [], "compare": []}

                def sample() -> None:
                    while not stop.wait(0.5):
                        for k, p in procs.items():
                            samples[k].append(p.rss_kib())
                        if group:
                            samples["compare"].append(group.rss_kib())

                sampler = threading.Thread(target=sample, daemon=True)
                t0 = time.monotonic()
                sampler.start()
                sent = xinput.stream(x, seconds, keys_per_s, moves_per_s)
                stop.set()
                sampler.join()
                wall = time.monotonic() - t0
                # Records still queued in Wine count for the window too.
                t.wait_for(lambda: (c := sink_counts(sink.log())) and c[0] >= before[0] + wall * 1000 + 1000, 15,
                           what="the sink's report after the stream")
                run.program = Series(procs["program"].cpu_seconds() - cpu0["program"], samples["program"])
                run.sink = Series(procs["sink"].cpu_seconds() - cpu0["sink"], samples["sink"])
                run.server_cpu = ProcStat(server).cpu_seconds() - server0
                if group:
                    run.compare = Series(group.cpu_seconds() - group0, samples["compare"])
                    run.compare_ended = compare.poll()
                after = sink_counts(sink.log())
                run.seconds = wall
                run.sent_keys, run.sent_moves = sent.keys, sent.moves
                run.got_keyboard, run.got_mouse = after[1] - before[1], after[2] - before[2]
                runs.append(run)
                say(f"layout {layout}: program {cpu_pct(run.program.cpu, wall):.1f}% CPU, sink "
                    f"{cpu_pct(run.sink.cpu, wall):.1f}%, {run.got_keyboard / wall:.0f} key and "
                    f"{run.got_mouse / wall:.0f} mouse records/s delivered")
                # End both the way a user would; the atom goes with the overlay.
                t.inspector.close(ov["hwnd"])
                app.wait_exit(30)
                for w in t.inspector.windows(pid=sink.winpid, cls="TaplumoRawSink"):
                    t.inspector.close(w["hwnd"])
                sink.wait_exit(30)
                if compare:
                    os.killpg(compare.pid, signal.SIGTERM)
                    compare.wait(10)
    return runs


def sink_settled(log: str) -> bool:
    """The sink's last two report lines (a second apart) have equal counts:
    every record sent so far has been read."""
    found = re.findall(r"ms=(\d+) keyboard=(\d+) mouse=(\d+)", log)
    return len(found) >= 2 and found[-2][1:] == found[-1][1:]


def cpu_pct(cpu: float, wall: float) -> float:
    return 100.0 * cpu / wall if wall else 0.0


def wine_section(runs: list[LayoutRun], keys_per_s: float, moves_per_s: float) -> list[str]:
    if not runs:
        return []
    has_compare = any(r.compare for r in runs)
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True,
                          env=dict(os.environ, WINEDEBUG="-all")).stdout.strip()
    lines = [
        "## Under Wine: CPU and memory while input streams",
        "",
        f"{wine} on Xvfb (1024×768), one Wine prefix, Wine's notepad holding the X focus (raw input reaches "
        "programs only then; the typed letters land there). The load generator is our own X client "
        "(`tools/bench/xinput.py`, XTEST through libXtst): letter taps (press and release) at "
        f"{keys_per_s:g}/s and relative pointer moves at {moves_per_s:g}/s, evenly paced, for "
        f"{runs[0].seconds:.0f} s per layout after a 1 s warm-up. `taplumo.exe` and `rawsink.exe` "
        "(`tools/bench/rawsink.cpp`: registers keyboard and mouse raw input like the overlay, reads each "
        "record and only counts it) run side by side under the same input; the sink's counts are the records "
        "that actually reached Windows programs (Wine merges pointer motion that X delivers faster than it "
        "reads it). CPU is user + system time of the Linux process from /proc over the measured window, as a "
        "share of one core; memory is VmRSS sampled every 0.5 s (it includes Wine's own DLLs, which is why the "
        "sink is the yardstick).",
        "",
        "| Layout | sent keys/s | sent moves/s | delivered key records/s | delivered mouse records/s | "
        "taplumo CPU | sink CPU | taplumo / sink | taplumo µs per record | wineserver CPU |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in runs:
        records = r.got_keyboard + r.got_mouse
        ratio = f"{r.program.cpu / r.sink.cpu:.2f}×" if r.sink.cpu > 0 else "–"
        per = r.program.cpu / records * 1e6 if records else 0.0
        lines.append(
            f"| {r.layout} {LAYOUT_NAMES[r.layout]} | {r.sent_keys / r.seconds:.1f} | {r.sent_moves / r.seconds:.0f} "
            f"| {r.got_keyboard / r.seconds:.1f} | {r.got_mouse / r.seconds:.0f} | "
            f"{cpu_pct(r.program.cpu, r.seconds):.1f}% | {cpu_pct(r.sink.cpu, r.seconds):.1f}% | {ratio} | "
            f"{per:.0f} | {cpu_pct(r.server_cpu, r.seconds):.1f}% |")
    lines += [
        "",
        "| Layout | taplumo VmRSS mean / peak (MiB) | sink VmRSS mean / peak (MiB) | taplumo − sink (MiB) | "
        "taplumo growth over the window (MiB) |",
        "|---|---:|---:|---:|---:|",
    ]
    for r in runs:
        growth = (r.program.rss[-1] - r.program.rss[0]) / 1024 if len(r.program.rss) >= 2 else 0.0
        lines.append(
            f"| {r.layout} | {r.program.rss_mean_mib():.1f} / {r.program.rss_peak_mib():.1f} | "
            f"{r.sink.rss_mean_mib():.1f} / {r.sink.rss_peak_mib():.1f} | "
            f"{r.program.rss_mean_mib() - r.sink.rss_mean_mib():+.1f} | {growth:+.2f} |")
    if has_compare:
        lines += [
            "",
            f"Further program (`BENCH_COMPARE={os.environ.get('BENCH_COMPARE', '')}`), its whole process group "
            "on the same display under the same input:",
            "",
            "| Layout | its CPU | taplumo / it | its VmRSS mean / peak (MiB) |",
            "|---|---:|---:|---:|",
        ]
        for r in runs:
            if r.compare_ended is not None:
                lines.append(f"| {r.layout} | it had ended (exit code {r.compare_ended}) | – | – |")
            elif r.compare:
                ratio = f"{r.program.cpu / r.compare.cpu:.2f}×" if r.compare.cpu > 0 else "–"
                lines.append(f"| {r.layout} | {cpu_pct(r.compare.cpu, r.seconds):.1f}% | {ratio} | "
                             f"{r.compare.rss_mean_mib():.1f} / {r.compare.rss_peak_mib():.1f} |")
    lines += [
        "",
        "The wineserver serves every Wine process of the session (notepad, the sink and taplumo), so its share "
        "is not the overlay's alone. CPU figures come from 10 ms scheduler ticks; on a machine shared with "
        "other work they are noisy: compare the ratios, and use a longer BENCH_SECONDS on a quiet machine.",
    ]
    return lines


def machine_lines() -> list[str]:
    cpu = "?"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip()
    load = os.getloadavg()[0]
    return [f"{datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}, commit {commit or '?'}, {platform.system()} "
            f"{platform.release()}, {os.cpu_count()} × {cpu}, load average {load:.2f} at the start."]


def main() -> int:
    OUT.mkdir(parents=True, exist_ok=True)
    seconds = env_float("BENCH_SECONDS", 20)
    keys_per_s = env_float("BENCH_KEYS_PER_S", 20)
    moves_per_s = env_float("BENCH_MOVES_PER_S", 1000)
    layouts = [int(v) for v in os.environ.get("BENCH_LAYOUTS", "0,1,2,3,4").split(",") if v.strip()]
    header = ["# Benchmarks", "", *machine_lines(), ""]
    data = run_google_benchmark()
    report = header + headless_section(data) + [""]
    (OUT / "report.md").write_text("\n".join(report) + "\n")
    if os.environ.get("BENCH_SKIP_WINE") != "1":
        build_rawsink()
        runs = measure_wine(layouts, seconds, keys_per_s, moves_per_s)
        (OUT / "wine.json").write_text(json.dumps([r.__dict__ | {"program": r.program.__dict__,
                                                                 "sink": r.sink.__dict__,
                                                                 "compare": r.compare.__dict__ if r.compare
                                                                 else None} for r in runs], indent=1))
        report += wine_section(runs, keys_per_s, moves_per_s) + [""]
    (OUT / "report.md").write_text("\n".join(report) + "\n")
    say(f"report: {(OUT / 'report.md').relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main())
