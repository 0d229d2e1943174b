#!/usr/bin/env python3
"""The cost of one key press in one layout under Wine, counted three ways:

  cpu       CPU time of taplumo.exe and of the wineserver (from /proc, 10 ms
            ticks) over a burst of key taps and until what they opened is
            gone (in layout 4: the captions, 2 s after their key-up);
  perf      the same with `perf record` on taplumo.exe: the report by shared
            object and the top symbols (Wine's libraries have few);
  strace    the same burst under `strace -c`, system calls per key by name
            (strace slows the program: in layout 4 fewer fade steps fit in
            a caption's 2 s, so pace the keys one at a time: COST_RATE=0);
  requests  the same burst with a wineserver of our own started with `-d1`,
            which logs every request by name: requests per key made by the
            program's threads, by name.

Beside Wine's notepad holding the X focus, as in `make bench`. Prints a
summary and writes it to build/bench/eventcost-<mode>.txt.

Knobs (environment):
  COST_MODE=cpu|strace|requests   COST_LAYOUT=4   COST_KEYS=20
  COST_RATE=20        key taps per second; 0: one at a time, each after the
                      last one's effects are gone (layout 4: 2.6 s apart)
  COST_HOLD=0.02      seconds each key is held
  COST_MOVES_PER_S=0  relative pointer moves per second during the burst
  COST_ROUNDS=3       bursts, each reported on its own line
  COST_EXE=path       measure this taplumo.exe instead of build/windows's
  COST_FLOOR=1        layout 4's floor instead of taplumo: tools/bench/
                      captionfloor.cpp, one caption window per key press,
                      faded as taplumo fades them (COST_FLOOR_ARGS=--no-fade:
                      the windows opened and freed only)

    python3 tools/bench/eventcost.py
    COST_MODE=requests COST_KEYS=1 python3 tools/bench/eventcost.py
"""

from __future__ import annotations

import collections
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
OUT = ROOT / "build" / "bench"
sys.path.insert(0, str(HERE))

from wine_session import ProcStat, WineSession, wineserver_pid  # noqa: E402
import xinput  # noqa: E402

KEYS = tuple("asdfjklqweruiop")
# After the last key-up: a caption is freed 2 s after it, the strip loses a
# name every 300 ms.
SETTLE_S = {3: 0.3 * len(KEYS) + 0.6, 4: 2.6}


def env(name: str, default: str) -> str:
    return os.environ.get(name) or default


def burst(x: "xinput.XTest", count: int, rate: float, hold: float, moves_per_s: float, settle: float) -> None:
    codes = [x.keycode(k) for k in KEYS]
    period = 1.0 / rate if rate > 0 else 0.0
    move_period = 1.0 / moves_per_s if moves_per_s > 0 else 0.0
    start = time.monotonic()
    next_move = start
    steps = ((4, 0), (0, 4), (-4, 0), (0, -4))
    moves = 0
    for i in range(count):
        code = codes[i % len(codes)]
        x.key(code, True)
        x.sync()
        up_at = time.monotonic() + hold
        next_key = start + (i + 1) * period if rate > 0 else None
        while True:
            now = time.monotonic()
            if up_at is not None and now >= up_at:
                x.key(code, False)
                x.sync()
                up_at = None
                if next_key is None:  # one at a time
                    time.sleep(settle)
                    break
            if up_at is None and next_key is not None and now >= next_key:
                break
            if move_period and now >= next_move:
                dx, dy = steps[(moves // 8) % 4]
                x.move_by(dx, dy)
                moves += 1
                next_move += move_period
            wake = min(t for t in (up_at, next_key, next_move if move_period else None) if t is not None)
            time.sleep(max(0.0, min(0.002, wake - time.monotonic())))
    if rate > 0:
        time.sleep(settle)
    x.sync()


def request_names(log: str, tids: set[str]) -> collections.Counter:
    """Requests of the given wineserver client ids, by name (the log has a
    line "tid: name( ...args... )" per request and "tid: name() = ..." per reply)."""
    counts: collections.Counter = collections.Counter()
    for m in re.finditer(r"^([0-9a-f]{4}): ([a-z_0-9]+)\( ", log, re.M):
        if m.group(1) in tids:
            counts[m.group(2)] += 1
    return counts


def program_tids(log: str, unix_pid: int) -> set[str]:
    """The wineserver client ids of the threads of the Linux process
    `unix_pid` (from the trace of their creation: "tid: init_first_thread(
    unix_pid=..." or "init_thread( unix_pid=...")."""
    return {m.group(1) for m in re.finditer(r"^([0-9a-f]{4}): init_(?:first_)?thread\( unix_pid=(\d+),", log, re.M)
            if int(m.group(2)) == unix_pid}


def strace_table(path: Path) -> dict[str, int]:
    calls = {}
    for line in path.read_text().splitlines():
        m = re.match(r"\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(\w+)$", line)
        if m and m.group(2) != "total":
            calls[m.group(2)] = int(m.group(1))
    return calls


def main() -> int:
    mode = env("COST_MODE", "cpu")
    layout = int(env("COST_LAYOUT", "4"))
    keys = int(env("COST_KEYS", "20"))
    rate = float(env("COST_RATE", "20"))
    hold = float(env("COST_HOLD", "0.02"))
    moves = float(env("COST_MOVES_PER_S", "0"))
    rounds = int(env("COST_ROUNDS", "3"))
    floor = os.environ.get("COST_FLOOR") == "1"
    if floor:
        layout = 4
    settle = SETTLE_S.get(layout, 1.0)
    if mode not in ("cpu", "strace", "requests", "perf"):
        raise SystemExit(f"COST_MODE={mode}: cpu, strace, requests or perf")
    OUT.mkdir(parents=True, exist_ok=True)
    lines = [f"# eventcost: layout {layout}, {keys} key taps per round at "
             f"{f'{rate:g}/s' if rate > 0 else 'one at a time'}, held {hold:g} s, pointer moves {moves:g}/s, "
             f"mode {mode}, " + (f"captionfloor.exe {os.environ.get('COST_FLOOR_ARGS', '')}" if floor else
                                  f"exe {os.environ.get('COST_EXE') or 'build/windows/taplumo.exe'}")]
    print(lines[0], flush=True)
    with WineSession("eventcost") as t:
        trace_path = OUT / "eventcost-wineserver.log"
        trace = None
        if mode == "requests":
            # Our own wineserver for the prefix, logging every request.
            subprocess.run(["wineserver", "-k"], env=t.env, stdin=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=t.env, stdin=subprocess.DEVNULL)
            trace = open(trace_path, "wb")
            subprocess.Popen(["wineserver", "-f", "-d1"], env=t.env, stdin=subprocess.DEVNULL, stdout=trace,
                             stderr=trace, start_new_session=True)
            t.wait_for(lambda: wineserver_pid(t.prefix), 10, what="the tracing wineserver")
        pad = t.notepad()
        if floor:
            from bench import build_tool
            exe = OUT / "captionfloor.exe"
            build_tool(HERE / "captionfloor.cpp", exe, ["-luser32", "-lgdi32"])
            app = t.start_program(str(exe), os.environ.get("COST_FLOOR_ARGS", "").split(), name="captionfloor")
            t.wait_for(lambda: "ready" in app.log(), 30, what="captionfloor ready")
        else:
            folder = t.app_dir(name=f"layout{layout}", config={"Layout": layout, "MainFormLeft": 100,
                                                              "MainFormTop": 300})
            if os.environ.get("COST_EXE"):
                shutil.copyfile(os.environ["COST_EXE"], folder / "taplumo.exe")
            app = t.start(folder, name="taplumo")
            ov = app.wait_form("FrmMain", what="the overlay")
            t.inspector.text(ov["hwnd"])
        pid, server = app.proc.pid, wineserver_pid(t.prefix)
        with xinput.XTest(t.bench.display.name) as x:
            pad.focus()
            x.move_to(360, 300)
            burst(x, 2, 0, hold, 0, settle)  # warm-up: the first caption's one-time work
            for r in range(rounds):
                tracer = None
                if mode == "strace":
                    tids = ",".join(os.listdir(f"/proc/{pid}/task"))
                    out = OUT / f"eventcost-strace-{r}.txt"
                    tracer = subprocess.Popen(["strace", "-c", "-f", "-p", tids, "-o", str(out)],
                                              stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    time.sleep(1.0)
                if mode == "perf":
                    data = OUT / f"eventcost-perf-{r}.data"
                    tracer = subprocess.Popen(["perf", "record", "-q", "-F", "2000", "-p", str(pid), "-o", str(data)],
                                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)
                    time.sleep(0.5)
                if trace:
                    trace.flush()
                    offset = trace_path.stat().st_size
                c0, s0 = ProcStat(pid).cpu_seconds(), ProcStat(server).cpu_seconds()
                t0 = time.monotonic()
                burst(x, keys, rate, hold, moves, settle)
                wall = time.monotonic() - t0
                cpu, scpu = ProcStat(pid).cpu_seconds() - c0, ProcStat(server).cpu_seconds() - s0
                line = (f"round {r}: {wall:.1f} s, {app.name} {cpu * 1000:.0f} ms CPU ({cpu * 1000 / keys:.2f} ms per "
                        f"key), wineserver {scpu * 1000:.0f} ms ({scpu * 1000 / keys:.2f} ms per key)")
                if tracer and mode == "perf":
                    tracer.send_signal(2)
                    tracer.wait(30)
                    for sort in ("dso", "dso,sym"):
                        rep = subprocess.run(["perf", "report", "-i", str(data), "--sort", sort, "--stdio", "-q"],
                                             capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout
                        top = [ln.strip() for ln in rep.splitlines() if re.match(r"\s*[\d.]+%", ln)][:12]
                        line += f"\n  perf by {sort}: " + "; ".join(re.sub(r"\s+", " ", ln) for ln in top)
                elif tracer:
                    tracer.send_signal(2)
                    tracer.wait(30)
                    calls = strace_table(out)
                    total = sum(calls.values())
                    line += f"; system calls per key {total / keys:.0f}: " + ", ".join(
                        f"{n} {c / keys:.0f}" for n, c in sorted(calls.items(), key=lambda kv: -kv[1])[:10])
                if trace:
                    time.sleep(0.5)
                    trace.flush()
                    whole = trace_path.read_text(errors="replace")
                    tids = program_tids(whole, pid)
                    counts = request_names(whole[offset:], tids)
                    total = sum(counts.values())
                    line += f"; wineserver requests per key {total / keys:.0f}: " + ", ".join(
                        f"{n} {c / keys:.1f}" for n, c in counts.most_common(14))
                print(line, flush=True)
                lines.append(line)
        if floor:
            for w in t.inspector.windows(pid=app.winpid, cls="TaplumoCaptionFloor"):
                t.inspector.close(w["hwnd"])
        else:
            t.inspector.close(ov["hwnd"])
        app.wait_exit(30)
        if floor:
            lines.append(app.log().strip().splitlines()[-1])
            print(lines[-1])
    (OUT / f"eventcost-{mode}{'-floor' if floor else ''}.txt").write_text("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main())
