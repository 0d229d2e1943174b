#!/usr/bin/env python3
"""`make dist`: the release zip for Windows users,
build/dist/taplumo-<version>-windows-x64.zip, holding

    taplumo.exe, taplumo-classic.exe     the two programs (build/windows)
    LICENSE
    docs/guide.md, docs/guide.zh-CN.md   the user guides, with the pictures they show
    SHA256SUMS                           the SHA-256 of every other entry

The version is the CMake project version the programs were built with
(<bin>/generated/version.txt). The zip is reproducible: entries in a fixed
order, each stamped with the time of the commit (or $SOURCE_DATE_EPOCH), fixed
permissions, no extra fields; two runs over the same files give the same bytes.

    tools/dist/dist.py [--bin build/windows] [--out build/dist] [--source .]
"""

from __future__ import annotations

import argparse
import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PROGRAMS = ["taplumo.exe", "taplumo-classic.exe"]
GUIDES = ["docs/guide.md", "docs/guide.zh-CN.md"]
# Markdown image links: ![text](target) ; relative targets only.
IMAGE_LINK = re.compile(r"!\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def zip_name(version: str) -> str:
    return f"taplumo-{version}-windows-x64.zip"


def read_version(bin_dir: Path) -> str:
    path = bin_dir / "generated" / "version.txt"
    if not path.exists():
        raise SystemExit(f"dist: {path} is missing: configure and build first (make build)")
    return path.read_text().strip()


def source_time(source: Path) -> int:
    """Seconds since 1970 for every entry: $SOURCE_DATE_EPOCH, else the commit's time."""
    given = os.environ.get("SOURCE_DATE_EPOCH")
    if given:
        return int(given)
    res = subprocess.run(["git", "-C", str(source), "log", "-1", "--format=%ct"], capture_output=True, text=True)
    if res.returncode != 0 or not res.stdout.strip():
        raise SystemExit("dist: no commit time (not a git checkout): set SOURCE_DATE_EPOCH")
    return int(res.stdout.strip())


def guide_pictures(source: Path) -> list[str]:
    """Every picture the guides link to, as paths relative to the source tree, in a fixed order."""
    found: list[str] = []
    for guide in GUIDES:
        text = (source / guide).read_text(encoding="utf-8")
        for target in IMAGE_LINK.findall(text):
            if "://" in target:
                continue
            rel = os.path.normpath(os.path.join(os.path.dirname(guide), target))
            if rel not in found:
                found.append(rel)
    return sorted(found)


def entries(bin_dir: Path, source: Path) -> list[tuple[str, Path]]:
    """(name in the zip, file) in the zip's order, SHA256SUMS excluded."""
    files = [(name, bin_dir / name) for name in PROGRAMS]
    files.append(("LICENSE", source / "LICENSE"))
    files += [(g, source / g) for g in GUIDES]
    files += [(p, source / p) for p in guide_pictures(source)]
    for name, path in files:
        if not path.is_file():
            raise SystemExit(f"dist: {path} is missing (wanted as {name} in the zip)")
    return files


def sha256sums(items: list[tuple[str, bytes]]) -> bytes:
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in items).encode()


def write_zip(path: Path, items: list[tuple[str, bytes]], stamp: int) -> None:
    # The zip format keeps local time from 1980 on, to the even second.
    date_time = time.gmtime(max(stamp, 315532800))[:6]
    tmp = path.with_suffix(".tmp")
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in items:
            info = zipfile.ZipInfo(name, date_time=date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # the same on every build machine
            mode = 0o755 if name.endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            z.writestr(info, data, compresslevel=9)
    tmp.replace(path)


def build(bin_dir: Path, out_dir: Path, source: Path) -> Path:
    version = read_version(bin_dir)
    items = [(name, path.read_bytes()) for name, path in entries(bin_dir, source)]
    items.append(("SHA256SUMS", sha256sums(items)))
    out_dir.mkdir(parents=True, exist_ok=True)
    target = out_dir / zip_name(version)
    for old in out_dir.glob("taplumo-*-windows-x64.zip"):
        if old != target:
            old.unlink()
    write_zip(target, items, source_time(source))
    return target


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", type=Path, default=ROOT / "build" / "windows", help="the Windows build folder")
    ap.add_argument("--out", type=Path, default=ROOT / "build" / "dist")
    ap.add_argument("--source", type=Path, default=ROOT, help="the source tree (LICENSE, docs/)")
    args = ap.parse_args(argv)
    target = build(args.bin.resolve(), args.out.resolve(), args.source.resolve())
    digest = hashlib.sha256(target.read_bytes()).hexdigest()
    try:
        shown = target.relative_to(Path.cwd())
    except ValueError:
        shown = target
    print(f"dist: {shown} ({target.stat().st_size} bytes, sha256 {digest})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
