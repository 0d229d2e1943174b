#!/usr/bin/env python3
"""Where does the resident memory of taplumo.exe under Wine go? Starts, in one
Wine session, the raw-input sink (Wine and a window, nothing else) and then
taplumo.exe in each layout of MEMMAP_LAYOUTS (default 0,3,4), types a few
keys as `make bench` does, and sums /proc/PID/smaps per mapping: each DLL
and .so (Wine's PE DLLs and their Unix halves), the exe, fonts, the heap and
other private anonymous memory. Writes build/bench/memmap.md with the
mappings whose resident size differs between the two.

    python3 tools/bench/memmap.py        (after `make build`)

MEMMAP_EXE=path measures another build of taplumo.exe (a before/after pair).
"""

from __future__ import annotations

import os
import re
import shutil
import sys
import time
from collections import defaultdict
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))

import bench  # noqa: E402
from wine_session import ProcStat, WineSession  # noqa: E402

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")


def mapping_name(path: str) -> str:
    if not path:
        return "[anonymous]"
    if path.startswith("["):
        return path
    name = Path(path).name
    if "/fonts/" in path or name.endswith((".ttf", ".ttc", ".otf", ".pfb", ".fon")):
        return f"font {name}"
    return name


def smaps(pid: int) -> dict[str, dict[str, int]]:
    """Resident KiB per mapping name: {"name": {"rss": .., "private": .., "anon": ..}}."""
    out: dict[str, dict[str, int]] = defaultdict(lambda: defaultdict(int))
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if HEADER.match(line):
                parts = line.split(None, 5)
                current = out[mapping_name(parts[5].strip() if len(parts) > 5 else "")]
                current["maps"] += 1
                continue
            key, _, rest = line.partition(":")
            if current is None or not rest.strip():
                continue
            value = rest.split()[0]
            if not value.isdigit():
                continue
            if key == "Rss":
                current["rss"] += int(value)
            elif key in ("Private_Clean", "Private_Dirty"):
                current["private"] += int(value)
            elif key == "Anonymous":
                current["anon"] += int(value)
    return out


def type_keys(t, pad, seconds: float) -> None:
    import xinput
    with xinput.XTest(t.bench.display.name) as x:
        pad.focus()
        x.move_to(360, 300)
        xinput.stream(x, seconds, 20, 100)


def main() -> int:
    bench.OUT.mkdir(parents=True, exist_ok=True)
    bench.build_rawsink()
    layouts = [int(v) for v in os.environ.get("MEMMAP_LAYOUTS", "0,3,4").split(",") if v.strip()]
    seconds = bench.env_float("MEMMAP_SECONDS", 3)
    maps: dict[str, dict[str, dict[str, int]]] = {}
    totals: dict[str, int] = {}
    with WineSession("memmap") as t:
        pad = t.notepad()
        sink = t.start_program(str(bench.RAWSINK), [], name="rawsink")
        t.wait_for(lambda: "ready" in sink.log(), 30, what="rawsink ready")
        type_keys(t, pad, seconds)
        maps["rawsink"] = smaps(sink.proc.pid)
        totals["rawsink"] = ProcStat(sink.proc.pid).rss_kib()
        for layout in layouts:
            folder = t.app_dir(name=f"layout{layout}", config={"Layout": layout})
            if os.environ.get("MEMMAP_EXE"):
                shutil.copyfile(os.environ["MEMMAP_EXE"], folder / "taplumo.exe")
            app = t.start(folder, name=f"taplumo{layout}")
            ov = app.wait_form("FrmMain", what="the overlay")
            t.inspector.text(ov["hwnd"])
            type_keys(t, pad, seconds)
            time.sleep(1)
            key = f"taplumo L{layout}"
            maps[key] = smaps(app.proc.pid)
            totals[key] = ProcStat(app.proc.pid).rss_kib()
            bench.say(f"{key}: VmRSS {totals[key]} KiB (rawsink {totals['rawsink']} KiB)")
            t.inspector.close(ov["hwnd"])
            app.wait_exit(30)
        for w in t.inspector.windows(pid=sink.winpid, cls="TaplumoRawSink"):
            t.inspector.close(w["hwnd"])
        sink.wait_exit(30)

    names = sorted({n for m in maps.values() for n in m},
                   key=lambda n: -max(m.get(n, {}).get("rss", 0) for m in maps.values()))
    cols = list(maps)
    lines = ["# Resident memory per mapping (smaps)", "", *bench.machine_lines(), "",
             "Rss KiB of each mapping name (a DLL's sections summed), one program per column; "
             "`[anonymous]` is private memory without a file (heaps, DIB sections, thread stacks...).", "",
             "| mapping | " + " | ".join(cols) + " |", "|---|" + "---:|" * len(cols)]
    lines.append("| **VmRSS** | " + " | ".join(str(totals[c]) for c in cols) + " |")
    lines.append("| sum of smaps Rss | " + " | ".join(str(sum(v["rss"] for v in maps[c].values())) for c in cols) + " |")
    for n in names:
        row = [maps[c].get(n, {}).get("rss", 0) for c in cols]
        if max(row) < 16 and len(set(row)) == 1:
            continue
        if max(row) < 8:
            continue
        lines.append(f"| {n} | " + " | ".join(str(v) for v in row) + " |")
    (bench.OUT / "memmap.md").write_text("\n".join(lines) + "\n")
    bench.say(f"report: {(bench.OUT / 'memmap.md').relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main())
