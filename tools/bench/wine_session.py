"""A Wine session for the measurement tools (bench, soak, screenshots), built
from the end-to-end harness: its private Xvfb, its template prefix (shared
with `make test`, made once) and one scenario context `t` with the inspector,
the X helpers and Wine's notepad. Unlike a test run it leaves the e2e
artefacts of an earlier `make test` alone.

    with WineSession("bench") as t:
        pad = t.notepad()
        app = t.start(t.app_dir(config={"Layout": 0}))
"""

from __future__ import annotations

import fcntl
import os
import sys
from pathlib import Path
from types import SimpleNamespace

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import harness  # noqa: E402  (the e2e harness is the one Wine bench of the project)


def linux_pid_of(app: "harness.App") -> int:
    """The Linux process of a program started by the harness: `wine prog.exe`
    ends up as the Windows process itself (same pid, its image as the name)."""
    return app.proc.pid


class ProcStat:
    """CPU time and resident memory of a Linux process, from /proc."""

    TICK = os.sysconf("SC_CLK_TCK")

    def __init__(self, pid: int) -> None:
        self.pid = pid

    def cpu_seconds(self) -> float:
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # After the command name: state is field 3, utime 14 and stime 15.
        return (int(fields[11]) + int(fields[12])) / self.TICK

    def rss_kib(self) -> int:
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def alive(self) -> bool:
        return os.path.exists(f"/proc/{self.pid}/stat")


def wineserver_pid(prefix: Path) -> int | None:
    """The wineserver serving `prefix` (found by its environment)."""
    want = f"WINEPREFIX={prefix}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if want in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            continue
    return None


class WineSession:
    """Display + template prefix + one scenario context, all ended on exit."""

    def __init__(self, name: str) -> None:
        self.name = name
        self.display = harness.Display()
        self.t: harness.Scenario | None = None

    def __enter__(self) -> "harness.Scenario":
        inspector = harness.BIN_DIR / harness.INSPECTOR
        if not inspector.exists():
            raise SystemExit(f"{inspector} is missing: make build first")
        harness.OUT.mkdir(parents=True, exist_ok=True)
        self.display.start()
        with open(harness.OUT / "template.lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            harness.make_template(self.display.name)
        bench = SimpleNamespace(display=self.display, inspector_exe=inspector)
        self.t = harness.Scenario(bench, self.name)  # type: ignore[arg-type]
        self.t.begin()
        return self.t

    def __exit__(self, *exc: object) -> None:
        try:
            if self.t is not None:
                self.t.cleanup(keep_dir=False)
        finally:
            self.display.stop()
