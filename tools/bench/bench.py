#!/usr/bin/env python3
"""`make bench`: the cost of the input path, measured twice.

1. Headless, with Google Benchmark (build/headless/taplumo_bench, sources in
   bench/): per-event cost of decoding and routing a key event and a
   movement-only mouse record in each layout, allocations per event, and a
   full layout switch.
2. Under Wine on Xvfb: the real taplumo.exe's CPU time and resident memory
   while a steady stream of synthetic input runs for a fixed time in each
   layout (keys at 20/s, relative pointer moves at 1000/s, sent through XTEST
   by tools/bench/xinput.py). The same input runs once per program beside
   Wine's notepad and tools/bench/rawsink.cpp (reads and counts the raw
   records: the floor of any raw-input program and the rate of records that
   reached Windows programs): with nothing else (the wineserver without
   taplumo), with taplumo, with the yardstick (screenkey from Debian, a
   program of the same kind, installed when missing) and, once, with the
   picture floor tools/bench/floor.cpp (a colour-keyed 710x165 layered window
   repainting one key rectangle per event), with and without its colour key,
   and in layout 4 the caption floor tools/bench/captionfloor.cpp (one faded
   layered window per key press as taplumo builds its captions), also without
   fading (the windows opened and freed only).
   Then key-to-pixel latency (tools/bench/latency.py: XTEST press to the first
   changed pixel of the program's window) and a `perf` profile of taplumo by
   shared object.

Writes build/bench/report.md (and the raw data beside it).

Knobs (environment):
  BENCH_SECONDS=20       measured seconds of input per layout under Wine
  BENCH_LAYOUTS=0,1,2,3,4
  BENCH_KEYS_PER_S=20    BENCH_MOVES_PER_S=1000
  BENCH_MIN_TIME=        Google Benchmark's --benchmark_min_time (seconds)
  BENCH_SKIP_WINE=1      only the headless benchmarks
  BENCH_COMPARE='cmd'    the yardstick (shell command, run on the bench's
                         display; CPU and memory summed over its process
                         group); default 'screenkey --no-systray', none: skip
  BENCH_LATENCY_LAYOUTS=0,3,4   BENCH_LATENCY_SAMPLES=15
  BENCH_PERF=0           no perf profile
  BENCH_EXE=path         measure this taplumo.exe instead of build/windows's
  E2E_TIMEOUT_SCALE as for the end-to-end tests.
"""

from __future__ import annotations

import dataclasses
import datetime
import json
import os
import platform
import re
import shutil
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

FLOOR_SRC = HERE / "floor.cpp"
FLOOR = OUT / "floor.exe"
CAPTION_FLOOR_SRC = HERE / "captionfloor.cpp"
CAPTION_FLOOR = OUT / "captionfloor.exe"
CAPTION_LAYOUT = 4
EXES = [ROOT / "build" / "windows" / "taplumo.exe", ROOT / "build" / "windows" / "taplumo-classic.exe"]
PICTURE_LAYOUTS = (0, 1, 2)


def build_tool(src: Path, exe: Path, libs: list[str]) -> None:
    if exe.exists() and exe.stat().st_mtime >= src.stat().st_mtime:
        return
    say(f"building {exe.relative_to(ROOT)}")
    subprocess.run([MINGW_CXX, "-std=c++20", "-O2", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-Wshadow",
                    "-DUNICODE", "-D_UNICODE", "-DWIN32_LEAN_AND_MEAN", "-DNOMINMAX", "-D_WIN32_WINNT=0x0601",
                    "-municode", "-static", "-s", str(src), "-o", str(exe), *libs],
                   check=True, stdin=subprocess.DEVNULL)


def build_rawsink() -> None:
    build_tool(RAWSINK_SRC, RAWSINK, ["-luser32"])
    build_tool(FLOOR_SRC, FLOOR, ["-luser32", "-lgdi32"])
    build_tool(CAPTION_FLOOR_SRC, CAPTION_FLOOR, ["-luser32", "-lgdi32"])


def yardstick_command() -> str | None:
    """The program measured beside Taplumo: screenkey from Debian unless
    BENCH_COMPARE names another command (BENCH_COMPARE=none: no yardstick).
    screenkey is installed with apt-get when missing; it is a yardstick only."""
    cmd = os.environ.get("BENCH_COMPARE")
    cmd = "screenkey --no-systray" if cmd is None else cmd.strip()
    if not cmd or cmd == "none":
        return None
    if cmd.split()[0] == "screenkey" and shutil.which("screenkey") is None:
        say("installing screenkey from Debian (the yardstick)")
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        install = [*sudo, "apt-get", "install", "-y", "-qq", "--no-install-recommends", "screenkey"]
        if subprocess.run(install, env=env, stdin=subprocess.DEVNULL).returncode != 0:
            subprocess.run([*sudo, "apt-get", "update", "-qq"], env=env, check=True, stdin=subprocess.DEVNULL)
            subprocess.run(install, env=env, check=True, stdin=subprocess.DEVNULL)
    return cmd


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
class Phase:
    """One measured window of the same input with one program (or none) beside
    notepad and the sink."""
    name: str
    seconds: float = 0.0
    sent_keys: int = 0
    sent_moves: int = 0
    got_keyboard: int = 0
    got_mouse: int = 0
    program: Series = field(default_factory=Series)
    sink: Series = field(default_factory=Series)
    server_cpu: float = 0.0
    ended: int | None = None  # the program's exit code, when it was gone before the window ended
    perf: list[tuple[str, float]] = field(default_factory=list)

    def pct(self, cpu: float) -> float:
        return cpu_pct(cpu, self.seconds)


@dataclass
class LayoutRun:
    layout: int
    base: Phase | None = None          # notepad and the sink only
    taplumo: Phase | None = None
    yardstick: Phase | None = None
    latency: dict = field(default_factory=dict)   # program -> list of ms


class Group:
    """CPU and memory of a Linux process group (the yardstick program)."""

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


def sink_settled(log: str) -> bool:
    """The sink's last two report lines (a second apart) have equal counts:
    every record sent so far has been read."""
    found = re.findall(r"ms=(\d+) keyboard=(\d+) mouse=(\d+)", log)
    return len(found) >= 2 and found[-2][1:] == found[-1][1:]


def cpu_pct(cpu: float, wall: float) -> float:
    return 100.0 * cpu / wall if wall else 0.0


def perf_by_dso(data: Path) -> list[tuple[str, float]]:
    """`perf report` of one recording, by shared object: (object, % of samples)."""
    res = subprocess.run(["perf", "report", "-i", str(data), "--sort", "dso", "--stdio", "-q"],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL)
    out = []
    for line in res.stdout.splitlines():
        m = re.match(r"\s*([\d.]+)%\s+(\S.*)$", line)
        if m:
            out.append((m.group(2).strip(), float(m.group(1))))
    return out


class Bench:
    """One Wine session, notepad holding the X focus, the load generator."""

    def __init__(self, t, x, pad, server: int, seconds: float, keys_per_s: float, moves_per_s: float) -> None:
        self.t, self.x, self.pad, self.server = t, x, pad, server
        self.seconds, self.keys_per_s, self.moves_per_s = seconds, keys_per_s, moves_per_s
        self.use_perf = os.environ.get("BENCH_PERF", "1") != "0" and shutil.which("perf") is not None

    def phase(self, name: str, sink, cpu=None, rss=None, alive=None, perf_pid: int | None = None) -> Phase:
        """The same input for every phase: a 1 s warm-up, the sink settles, then
        the measured stream. `cpu`/`rss` read the measured program."""
        import xinput
        from wine_session import ProcStat
        t, x = self.t, self.x
        self.pad.focus()
        x.move_to(360, 300)
        xinput.stream(x, 1.0, self.keys_per_s, self.moves_per_s)
        t.wait_for(lambda: sink_settled(sink.log()), 15, what=f"{name}: the sink's report after the warm-up")
        before = sink_counts(sink.log())
        sink_stat, server_stat = ProcStat(sink.proc.pid), ProcStat(self.server)
        cpu0, sink0, server0 = (cpu() if cpu else 0.0), sink_stat.cpu_seconds(), server_stat.cpu_seconds()
        stop = threading.Event()
        samples: dict[str, list[int]] = {"program": [], "sink": []}

        def sample() -> None:
            while not stop.wait(0.5):
                if rss:
                    samples["program"].append(rss())
                samples["sink"].append(sink_stat.rss_kib())

        perf_data = OUT / f"perf-{name}.data"
        recorder = None
        if perf_pid and self.use_perf:
            recorder = subprocess.Popen(["perf", "record", "-q", "-F", "250", "-p", str(perf_pid), "-o",
                                         str(perf_data), "--", "sleep", f"{self.seconds:g}"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        sampler = threading.Thread(target=sample, daemon=True)
        t0 = time.monotonic()
        sampler.start()
        sent = xinput.stream(x, self.seconds, self.keys_per_s, self.moves_per_s)
        stop.set()
        sampler.join()
        wall = time.monotonic() - t0
        t.wait_for(lambda: (c := sink_counts(sink.log())) and c[0] >= before[0] + wall * 1000 + 1000, 15,
                   what=f"{name}: the sink's report after the stream")
        ph = Phase(name, seconds=wall, sent_keys=sent.keys, sent_moves=sent.moves)
        ph.program = Series((cpu() - cpu0) if cpu else 0.0, samples["program"])
        ph.sink = Series(sink_stat.cpu_seconds() - sink0, samples["sink"])
        ph.server_cpu = server_stat.cpu_seconds() - server0
        if alive is not None and not alive():
            ph.ended = -1
        after = sink_counts(sink.log())
        ph.got_keyboard, ph.got_mouse = after[1] - before[1], after[2] - before[2]
        if recorder:
            recorder.wait(30)
            ph.perf = perf_by_dso(perf_data)
        say(f"{name}: program {ph.pct(ph.program.cpu):.1f}% CPU, wineserver {ph.pct(ph.server_cpu):.1f}%, sink "
            f"{ph.pct(ph.sink.cpu):.1f}%, {ph.got_keyboard / wall:.0f} key and {ph.got_mouse / wall:.0f} mouse "
            f"records/s delivered")
        return ph

    def latency(self, name: str, area: tuple[int, int, int, int], spacing: float) -> list[float]:
        """Key presses one at a time, each to the first changed pixel of `area`."""
        import xinput
        from latency import Screen, clip
        samples = int(env_float("BENCH_LATENCY_SAMPLES", 15))
        area = clip(area, 1024, 768)
        codes = [self.x.keycode(k) for k in xinput.DEFAULT_KEYS]
        got: list[float] = []
        self.pad.focus()
        with Screen(self.t.bench.display.name) as screen:
            for i in range(samples):
                code = codes[i % len(codes)]
                time.sleep(spacing)
                if not screen.wait_still(area):
                    say(f"{name}: the area did not keep still for a press")
                    continue
                ms = screen.press_latency(self.x, code, area)
                time.sleep(0.05)
                self.x.key(code, False)
                self.x.sync()
                if ms is not None:
                    got.append(ms)
        say(f"{name}: latency samples (ms) {', '.join(f'{v:.1f}' for v in got)} "
            f"({samples - len(got)} without a change)")
        return got


def overlay_area(ov: dict, layout: int, down: bool = False) -> tuple[int, int, int, int]:
    r = ov["rect"]
    width, height = r["right"] - r["left"], r["bottom"] - r["top"]
    if layout == 4:  # where a caption opens: against the overlay
        return r["left"], (r["bottom"] if down else r["top"] - height), width, height
    return r["left"], r["top"], width, height


def measure_wine(layouts: list[int], seconds: float, keys_per_s: float,
                 moves_per_s: float) -> tuple[list[LayoutRun], dict[str, Phase]]:
    sys.path.insert(0, str(HERE))
    import xinput
    from wine_session import ProcStat, WineSession, wineserver_pid

    yardstick = yardstick_command()
    latency_layouts = {int(v) for v in os.environ.get("BENCH_LATENCY_LAYOUTS", "0,3,4").split(",") if v.strip()}
    runs: list[LayoutRun] = []
    floors: dict[str, Phase] = {}
    with WineSession("bench") as t:
        pad = t.notepad()
        server = wineserver_pid(t.prefix)
        if server is None:
            raise RuntimeError("the wineserver of the bench prefix was not found")
        with xinput.XTest(t.bench.display.name) as x:
            b = Bench(t, x, pad, server, seconds, keys_per_s, moves_per_s)
            for layout in layouts:
                say(f"layout {layout} under Wine, {seconds:g} s of input per program")
                run = LayoutRun(layout)
                sink = t.start_program(str(RAWSINK), [], name=f"rawsink{layout}")
                t.wait_for(lambda: "ready" in sink.log(), 30, what="rawsink ready")
                run.base = b.phase(f"base{layout}", sink)

                folder = t.app_dir(name=f"layout{layout}", config={"Layout": layout})
                if os.environ.get("BENCH_EXE"):  # another build of the program, e.g. for a before/after pair
                    shutil.copyfile(os.environ["BENCH_EXE"], folder / "taplumo.exe")
                app = t.start(folder, name=f"taplumo{layout}")
                ov = app.wait_form("FrmMain", what="the overlay")
                t.inspector.text(ov["hwnd"])  # start-up is over once it answers
                stat = ProcStat(app.proc.pid)
                # Latency first, on a fresh overlay: after the stream the strip is longer than it can
                # show (a new name would appear only as older ones age out) and captions still fade.
                if layout in latency_layouts:
                    run.latency["taplumo"] = b.latency(f"taplumo{layout}", overlay_area(ov, layout), 0.2)
                run.taplumo = b.phase(f"taplumo{layout}", sink, cpu=stat.cpu_seconds, rss=stat.rss_kib,
                                      alive=app.running, perf_pid=app.proc.pid)
                t.inspector.close(ov["hwnd"])
                app.wait_exit(30)

                if layout in PICTURE_LAYOUTS and "floor" not in floors:
                    # The floor does not depend on the layout: measured once, beside the first picture layout.
                    pictures = [str(ROOT / "assets" / n) for n in ("imgFull.bmp", "imgFullActive.bmp")]
                    args = pictures if all(Path(p).exists() for p in pictures) else []
                    for key, extra in (("floor", []), ("floor without colour key", ["--no-colorkey"])):
                        floors[key] = floor_phase(t, b, sink, key, FLOOR, extra + args, "TaplumoFloor")

                if layout == CAPTION_LAYOUT:
                    # The captions' floor: the same input, one faded caption window per key press.
                    for key, extra in (("caption floor", []), ("caption floor without fading", ["--no-fade"])):
                        floors[key] = floor_phase(t, b, sink, key, CAPTION_FLOOR, extra, "TaplumoCaptionFloor")

                if yardstick:
                    with open(t.dir / f"yardstick{layout}.log", "wb") as ylog:
                        proc = subprocess.Popen(["sh", "-c", yardstick],
                                                env=dict(os.environ, DISPLAY=t.bench.display.name),
                                                stdin=subprocess.DEVNULL, stdout=ylog, stderr=subprocess.STDOUT,
                                                start_new_session=True)
                    time.sleep(3)  # its own start-up, outside the measurement
                    group = Group(proc.pid)
                    if layout in latency_layouts and proc.poll() is None:
                        area = yardstick_area(t, x, pad)
                        if area:
                            run.latency["yardstick"] = b.latency(f"yardstick{layout}", area, 0.2)
                    run.yardstick = b.phase(f"yardstick{layout}", sink, cpu=group.cpu_seconds, rss=group.rss_kib,
                                            alive=lambda: proc.poll() is None)
                    os.killpg(proc.pid, signal.SIGTERM)
                    proc.wait(10)

                for w in t.inspector.windows(pid=sink.winpid, cls="TaplumoRawSink"):
                    t.inspector.close(w["hwnd"])
                sink.wait_exit(30)
                runs.append(run)
    return runs, floors


def floor_phase(t, b: Bench, sink, key: str, exe: Path, args: list[str], window_class: str) -> Phase:
    """One floor program measured like taplumo under the same input; it ends
    on WM_CLOSE to its window of `window_class`."""
    from wine_session import ProcStat
    floor = t.start_program(str(exe), args, name=key.replace(" ", "-"))
    t.wait_for(lambda: "ready" in floor.log(), 30, what=f"{exe.name} ready")
    stat = ProcStat(floor.proc.pid)
    phase = b.phase(key.replace(" ", "-"), sink, cpu=stat.cpu_seconds, rss=stat.rss_kib, alive=floor.running,
                    perf_pid=floor.proc.pid)
    for w in t.inspector.windows(pid=floor.winpid, cls=window_class):
        t.inspector.close(w["hwnd"])
    floor.wait_exit(30)
    return phase


def yardstick_area(t, x, pad) -> tuple[int, int, int, int] | None:
    """The yardstick's window once a key has shown it: the largest mapped
    top-level X window that is not Wine's."""
    pad.focus()
    code = x.keycode("a")
    x.tap(code)
    time.sleep(0.5)
    best = None
    for w in t.x.tree():
        if w["res_class"].lower().endswith(".exe") or w["res_class"].lower() in ("explorer.exe", "wine") \
                or w["width"] < 20 or w["height"] < 10 or not t.x.mapped(w["id"]):
            continue
        if best is None or w["width"] * w["height"] > best["width"] * best["height"]:
            best = w
    if best:
        say(f"yardstick window: {best['name']!r} ({best['res_class']}) {best['width']}x{best['height']}"
            f"+{best['x']}+{best['y']}")
    return (best["x"], best["y"], best["width"], best["height"]) if best else None


def ratio(a: float, b: float) -> str:
    return f"{a / b:.2f}×" if b > 0 else "–"


def lat(values: list[float] | None) -> str:
    from latency import summary
    if values is None:
        return "–"
    s = summary(values)
    return f"{s['p50']:.1f} / {s['p95']:.1f} ({s['n']})" if s["n"] else "no change seen"


def wine_section(runs: list[LayoutRun], floors: dict[str, Phase], keys_per_s: float,
                 moves_per_s: float) -> list[str]:
    if not runs:
        return []
    sys.path.insert(0, str(HERE))
    from latency import summary
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True,
                          env=dict(os.environ, WINEDEBUG="-all")).stdout.strip()
    secs = runs[0].taplumo.seconds if runs[0].taplumo else 0
    yname = (os.environ.get("BENCH_COMPARE") or "screenkey --no-systray").strip()
    has_y = any(r.yardstick for r in runs)
    floor = floors.get("floor")
    floor_nock = floors.get("floor without colour key")
    lines = [
        "## Under Wine: CPU, memory and latency while input streams",
        "",
        f"{wine} on Xvfb (1024×768), one Wine prefix, Wine's notepad holding the X focus (raw input reaches "
        "programs only then; the typed letters land there). The load generator is our own X client "
        "(`tools/bench/xinput.py`, XTEST through libXtst): letter taps (press and release) at "
        f"{keys_per_s:g}/s and relative pointer moves at {moves_per_s:g}/s, evenly paced, {secs:.0f} s per "
        "measured window after a 1 s warm-up. Every layout runs the same input several times, each time with "
        "one program beside notepad and `rawsink.exe` (`tools/bench/rawsink.cpp`: registers raw input like the "
        "overlay and only counts the records; its counts are the records that reached Windows programs): "
        "nothing else (the wineserver's CPU *without* taplumo), `taplumo.exe` (*with*), the yardstick "
        f"(`{yname}`, a Linux program of the same kind, from Debian, its whole process group) and, once, the "
        "picture floor (`tools/bench/floor.cpp`: a 710×165 colour-keyed layered window that repaints one 26×27 "
        "key rectangle per key event from a DIB section; again without its colour key; the floor of layouts 0 "
        "to 2) and in layout 4 the caption floor (`tools/bench/captionfloor.cpp`, below). CPU is user + system "
        "time of the Linux processes from /proc over the window, as a share of one core; memory is VmRSS "
        "sampled every 0.5 s.",
        "",
        "| Layout | taplumo CPU | wineserver without / with taplumo | wineserver extra | extra / taplumo | "
        "yardstick CPU | taplumo / yardstick | floor CPU | taplumo / floor | sink CPU | delivered key / mouse "
        "records/s |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in runs:
        tp, bs, ys = r.taplumo, r.base, r.yardstick
        if not tp or not bs:
            continue
        tcpu = tp.pct(tp.program.cpu)
        without, with_ = bs.pct(bs.server_cpu), tp.pct(tp.server_cpu)
        extra = with_ - without
        ycpu = ys.pct(ys.program.cpu) if ys and ys.ended is None else None
        fl = floors.get("caption floor") if r.layout == CAPTION_LAYOUT else floor if r.layout in PICTURE_LAYOUTS else None
        fcpu = fl.pct(fl.program.cpu) if fl else None
        lines.append(
            f"| {r.layout} {LAYOUT_NAMES[r.layout]} | {tcpu:.1f}% | {without:.1f}% / {with_:.1f}% | {extra:+.1f}% | "
            f"{ratio(extra, tcpu) if extra > 0 else '≤ 0'} | "
            f"{f'{ycpu:.1f}%' if ycpu is not None else '–'} | {ratio(tcpu, ycpu) if ycpu else '–'} | "
            f"{f'{fcpu:.1f}%' if fcpu is not None else '–'} | {ratio(tcpu, fcpu) if fcpu else '–'} | "
            f"{tp.pct(tp.sink.cpu):.1f}% | {tp.got_keyboard / tp.seconds:.0f} / {tp.got_mouse / tp.seconds:.0f} |")
    if floor and floor_nock:
        ck = floor.pct(floor.program.cpu) - floor_nock.pct(floor_nock.program.cpu)
        lines += ["", f"The floor costs {floor.pct(floor.program.cpu):.1f}% with its colour key and "
                  f"{floor_nock.pct(floor_nock.program.cpu):.1f}% without it (wineserver {floor.pct(floor.server_cpu):.1f}% "
                  f"and {floor_nock.pct(floor_nock.server_cpu):.1f}%): Wine's colour-key work is about "
                  f"{max(ck, 0):.1f}% of one core at this input."]
        for r in runs:
            if r.layout == 0 and r.taplumo and r.taplumo.program.cpu > 0:
                tcpu = r.taplumo.pct(r.taplumo.program.cpu)
                lines.append(f"In layout 0 (the floor's picture is that layout's) it is about "
                             f"{min(100.0, 100 * max(ck, 0) / tcpu):.0f}% of taplumo's {tcpu:.1f}%; the pictures of "
                             "layouts 1 and 2 are smaller, so their colour-key work is less.")
    cfloor, cbare = floors.get("caption floor"), floors.get("caption floor without fading")
    if cfloor and cbare:
        lines += ["", f"The caption floor (`tools/bench/captionfloor.cpp`: for every key press a topmost, click-through "
                  "layered popup with a label child, faded after its key-up by one alpha change and one move per "
                  "1 ms timer tick while visible, freed 2 s after the key-up: layout 4 as built, nothing else) costs "
                  f"{cfloor.pct(cfloor.program.cpu):.1f}% (wineserver {cfloor.pct(cfloor.server_cpu):.1f}%); the same "
                  f"windows opened and freed without fading cost {cbare.pct(cbare.program.cpu):.1f}% (wineserver "
                  f"{cbare.pct(cbare.server_cpu):.1f}%): one top-level window per key by itself."]
    lines += [
        "",
        "| Layout | taplumo VmRSS mean / peak (MiB) | growth over the window (MiB) | yardstick VmRSS mean / peak "
        "(MiB) | taplumo / yardstick | sink VmRSS (MiB) |",
        "|---|---:|---:|---:|---:|---:|",
    ]
    for r in runs:
        tp, ys = r.taplumo, r.yardstick
        if not tp:
            continue
        growth = (tp.program.rss[-1] - tp.program.rss[0]) / 1024 if len(tp.program.rss) >= 2 else 0.0
        ymem = f"{ys.program.rss_mean_mib():.1f} / {ys.program.rss_peak_mib():.1f}" if ys else "–"
        lines.append(f"| {r.layout} | {tp.program.rss_mean_mib():.1f} / {tp.program.rss_peak_mib():.1f} | "
                     f"{growth:+.2f} | {ymem} | "
                     f"{ratio(tp.program.rss_mean_mib(), ys.program.rss_mean_mib()) if ys else '–'} | "
                     f"{tp.sink.rss_mean_mib():.1f} |")
    if any(r.latency for r in runs):
        n = int(env_float("BENCH_LATENCY_SAMPLES", 15))
        lines += [
            "",
            f"Key-to-pixel latency, {n} presses one at a time on the freshly started program, before its stream "
            "(`tools/bench/latency.py`): "
            "from the XTEST key press to the first changed pixel of the program's window on the X screen "
            "(XGetImage of the window's area polled back to back, each press once the area has kept still for "
            "0.35 s: the overlay in layouts 0 to 3, the spot where "
            "a caption opens in layout 4, the yardstick's own window). p50 / p95 in ms (samples that changed).",
            "",
            "| Layout | taplumo p50 / p95 | yardstick p50 / p95 |",
            "|---|---:|---:|",
        ]
        for r in runs:
            if r.latency:
                lines.append(f"| {r.layout} | {lat(r.latency.get('taplumo'))} | {lat(r.latency.get('yardstick'))} |")
    # The goals, measured here.
    lines += ["", "Goals, as measured in this run:", "", "| Layout | goal | measured | met |", "|---|---|---:|:---:|"]
    for r in runs:
        tp, bs, ys = r.taplumo, r.base, r.yardstick
        if not tp or not bs:
            continue
        tcpu = tp.pct(tp.program.cpu)
        if r.layout in (3, 4) and ys and ys.program.cpu > 0:
            q = tcpu / ys.pct(ys.program.cpu)
            lines.append(f"| {r.layout} | taplumo CPU ≤ 0.5× the yardstick's | {q:.2f}× | {'yes' if q <= 0.5 else 'no'} |")
            extra = tp.pct(tp.server_cpu) - bs.pct(bs.server_cpu)
            lines.append(f"| {r.layout} | wineserver extra ≤ taplumo's own CPU | {extra:+.1f}% vs {tcpu:.1f}% | "
                         f"{'yes' if extra <= tcpu else 'no'} |")
        if r.layout == CAPTION_LAYOUT and cfloor and cfloor.program.cpu > 0:
            q = tcpu / cfloor.pct(cfloor.program.cpu)
            lines.append(f"| {r.layout} | (reference, no goal) taplumo CPU / the caption floor's | {q:.2f}× | – |")
        if r.layout in PICTURE_LAYOUTS and floor and floor.program.cpu > 0:
            q = tcpu / floor.pct(floor.program.cpu)
            lines.append(f"| {r.layout} | taplumo CPU ≤ 1.1× the floor's | {q:.2f}× | {'yes' if q <= 1.1 else 'no'} |")
        if ys and ys.program.rss:
            q = tp.program.rss_mean_mib() / ys.program.rss_mean_mib()
            lines.append(f"| {r.layout} | memory ≤ 0.5× the yardstick's | {q:.2f}× | {'yes' if q <= 0.5 else 'no'} |")
        if r.latency.get("taplumo"):
            mine = summary(r.latency["taplumo"])
            other = summary(r.latency.get("yardstick") or [])
            ok = mine["p95"] <= 16.7 and (other["n"] == 0 or mine["p95"] <= other["p95"])
            lines.append(f"| {r.layout} | latency p95 ≤ 16.7 ms and ≤ the yardstick's | {mine['p95']:.1f} ms vs "
                         f"{other['p95']:.1f} ms | {'yes' if ok else 'no'} |" if other["n"] else
                         f"| {r.layout} | latency p95 ≤ 16.7 ms | {mine['p95']:.1f} ms | {'yes' if ok else 'no'} |")
    lines += ["", "| Executable | bytes | goal ≤ 640 KB (640,000 bytes) |", "|---|---:|:---:|"]
    for exe in EXES:
        if exe.exists():
            size = exe.stat().st_size
            lines.append(f"| {exe.name} | {size:,} | {'yes' if size <= 640_000 else 'no'} |")
    perf_rows = [(f"taplumo, layout {r.layout}", r.taplumo.perf) for r in runs if r.taplumo and r.taplumo.perf]
    perf_rows += [(name, ph.perf) for name, ph in floors.items() if ph.perf]
    if perf_rows:
        lines += ["", "Where the program's CPU goes (`perf record -F 250 -p PID` over the measured window, "
                  "`perf report --sort dso`; Wine's libraries carry no symbols, so by shared object; "
                  "[kernel.kallsyms] is system calls and scheduling, mostly the round trips to the wineserver):",
                  "", "| Program | top shared objects (% of samples) |", "|---|---|"]
        for name, rows in perf_rows:
            top = ", ".join(f"{dso} {p:.0f}%" for dso, p in rows[:7] if p >= 1.0)
            lines.append(f"| {name} | {top} |")
    if has_y:
        lines += ["", f"The yardstick ran as `{yname}` with DISPLAY set to the bench's display; "
                  "its CPU and memory are those of its whole process group."]
    lines += [
        "",
        "The wineserver serves every Wine process of the session (notepad, the sink and the measured program); "
        "the extra CPU taplumo causes there is the difference between its windows with and without taplumo. "
        "CPU figures come from 10 ms scheduler ticks; on a machine shared with other work they are noisy: "
        "compare the ratios, and use a longer BENCH_SECONDS on a quiet machine.",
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
        runs, floors = measure_wine(layouts, seconds, keys_per_s, moves_per_s)
        (OUT / "wine.json").write_text(json.dumps({"layouts": [dataclasses.asdict(r) for r in runs],
                                                   "floors": {k: dataclasses.asdict(v) for k, v in floors.items()}},
                                                  indent=1))
        report += wine_section(runs, floors, keys_per_s, moves_per_s) + [""]
    (OUT / "report.md").write_text("\n".join(report) + "\n")
    say(f"report: {(OUT / 'report.md').relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main())
