#!/usr/bin/env python3
"""The release checks of `make test` (after `make dist`):

  contents      the zip holds exactly the programs, LICENSE, the guides with
                their pictures and SHA256SUMS; the programs are the ones built
  sums          SHA256SUMS lists every other entry with its true digest
  pe            no link time stamp in the programs; version resources from the
                one project version
  links         every relative link and picture of the README files and the
                guides resolves (in the tree, and inside the zip for the guides)
  reproducible  a second build of the two programs from a clean copy of the
                tree in a temporary folder (no compiler cache) and its zip are
                byte for byte the ones of build/
  workflow      .github/workflows/*.yml pass a workflow validator from the npm
                registry (installed under build/npm when missing), which
                rejects a broken workflow

Prints PASS/FAIL per check and ends with "release: N passed, M failed";
exits non-zero on any failure. Nothing here is ever skipped.

    tools/dist/check_dist.py [--only NAME ...]
"""

from __future__ import annotations

import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import dist  # noqa: E402

ROOT = dist.ROOT
BIN = ROOT / "build" / "windows"
DIST = ROOT / "build" / "dist"
NPM = ROOT / "build" / "npm"
VALIDATOR_PACKAGE = "@action-validator/cli@0.6.0"
DOCUMENTS = ["README.md", "README.zh-CN.md", *dist.GUIDES]
# Markdown links and pictures: [text](target) and ![text](target).
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


class CheckFailed(Exception):
    pass


def expect(condition: bool, what: str) -> None:
    if not condition:
        raise CheckFailed(what)


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text()
    m = re.search(r"project\(Taplumo VERSION (\d+)\.(\d+)\.(\d+)", text)
    expect(m is not None, "no project(Taplumo VERSION x.y.z) in CMakeLists.txt")
    return ".".join(m.groups())


def the_zip() -> Path:
    return DIST / dist.zip_name(project_version())


# ---------------------------------------------------------------- checks

def check_contents() -> None:
    z = the_zip()
    expect(z.exists(), f"{z.relative_to(ROOT)} is missing (make dist)")
    with zipfile.ZipFile(z) as f:
        names = f.namelist()
        expect(len(names) == len(set(names)), f"duplicate entries: {names}")
        wanted = ["taplumo.exe", "taplumo-classic.exe", "LICENSE", *dist.GUIDES,
                  *dist.guide_pictures(ROOT), "SHA256SUMS"]
        expect(names == wanted, f"entries {names}, expected {wanted}")
        expect(any(n.endswith(".png") for n in names), "no picture of the guides in the zip")
        for exe in dist.PROGRAMS:
            expect(f.read(exe) == (BIN / exe).read_bytes(), f"{exe} in the zip is not build/windows/{exe}")
        license_text = f.read("LICENSE").decode()
        expect(license_text.startswith("MIT License") and
               "Copyright (c) 2026 The Taplumo authors" in license_text, "LICENSE is not the MIT licence of the authors")
        stamps = {i.date_time for i in f.infolist()}
        expect(len(stamps) == 1, f"entries carry different times: {stamps}")


def check_sums() -> None:
    with zipfile.ZipFile(the_zip()) as f:
        lines = f.read("SHA256SUMS").decode().splitlines()
        listed = {}
        for line in lines:
            m = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
            expect(m is not None, f"malformed SHA256SUMS line: {line!r}")
            listed[m.group(2)] = m.group(1)
        others = [n for n in f.namelist() if n != "SHA256SUMS"]
        expect(sorted(listed) == sorted(others), f"SHA256SUMS lists {sorted(listed)}, the zip holds {sorted(others)}")
        for name in others:
            expect(hashlib.sha256(f.read(name)).hexdigest() == listed[name], f"wrong digest of {name}")


def pe_timestamp(data: bytes) -> int:
    expect(data[:2] == b"MZ", "not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    expect(data[pe:pe + 4] == b"PE\0\0", "no PE header")
    return struct.unpack_from("<I", data, pe + 8)[0]


def check_pe() -> None:
    major, minor, patch = project_version().split(".")
    versions = {"taplumo.exe": f"{major}.{minor}.{patch}.0", "taplumo-classic.exe": f"{major}.{minor}.0.0"}
    for exe, version in versions.items():
        data = (BIN / exe).read_bytes()
        expect(pe_timestamp(data) == 0, f"{exe} carries a link time stamp")
        # FileVersion and ProductVersion strings of the version resource (UTF-16).
        text = version.encode("utf-16-le")
        expect(data.count(text) >= 2, f"{exe}: version {version} not in its version resource")
        fixed = struct.pack("<HHHH", int(version.split(".")[1]), int(version.split(".")[0]),
                            int(version.split(".")[3]), int(version.split(".")[2]))
        expect(b"\xbd\x04\xef\xfe" + b"\0\0\1\0" + fixed in data, f"{exe}: fixed file version is not {version}")


def check_links() -> None:
    problems = []
    for doc in DOCUMENTS:
        path = ROOT / doc
        if not path.exists():
            problems.append(f"{doc} is missing")
            continue
        for target in LINK.findall(path.read_text(encoding="utf-8")):
            if "://" in target or target.startswith(("#", "mailto:")):
                continue
            file_part = target.split("#", 1)[0]
            if not (path.parent / file_part).exists():
                problems.append(f"{doc}: {target} does not exist")
    with zipfile.ZipFile(the_zip()) as f:
        names = set(f.namelist())
        for guide in dist.GUIDES:
            for target in dist.IMAGE_LINK.findall(f.read(guide).decode("utf-8")):
                inside = os.path.normpath(os.path.join(os.path.dirname(guide), target))
                if inside not in names:
                    problems.append(f"zip: {guide} shows {target}, not in the zip")
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    if "README.zh-CN.md" not in readme:
        problems.append("README.md does not link README.zh-CN.md")
    expect(not problems, "; ".join(problems))


def tree_files() -> list[str]:
    """What a clean checkout of the working tree holds: tracked and new files,
    without what git ignores (build/ among them)."""
    res = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         capture_output=True)
    expect(res.returncode == 0, "git ls-files failed: " + res.stderr.decode(errors="replace"))
    return [p for p in res.stdout.decode().split("\0") if p and (ROOT / p).is_file()]


def run(cmd: list[str], cwd: Path, env: dict, log: Path) -> None:
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        res = subprocess.run(cmd, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    expect(res.returncode == 0, f"{' '.join(cmd)} failed; see {log.relative_to(ROOT)}")


def check_reproducible() -> None:
    log = ROOT / "build" / "test-results" / "reproducible.log"
    log.parent.mkdir(parents=True, exist_ok=True)
    log.write_text("")
    stamp = str(dist.source_time(ROOT))
    with tempfile.TemporaryDirectory(prefix="taplumo-repro-") as tmp:
        copy = Path(tmp) / "src"
        for rel in tree_files():
            (copy / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / rel, copy / rel)
        env = {k: v for k, v in os.environ.items()
               if k not in ("CMAKE_CXX_COMPILER_LAUNCHER", "CMAKE_C_COMPILER_LAUNCHER", "CCACHE_BASEDIR")}
        env["SOURCE_DATE_EPOCH"] = stamp
        out = copy / "build" / "windows"
        jobs = os.environ.get("JOBS", "2")
        t0 = time.monotonic()
        run(["cmake", "-S", ".", "-B", str(out), "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake",
             "-DCMAKE_BUILD_TYPE=Release"], copy, env, log)
        run(["cmake", "--build", str(out), "-j", jobs, "--target", "taplumo", "taplumo-classic"], copy, env, log)
        run([sys.executable, "tools/dist/dist.py", "--bin", str(out), "--out", str(copy / "build" / "dist")],
            copy, env, log)
        print(f"reproducible: second build in {time.monotonic() - t0:.0f} s", flush=True)
        differ = [exe for exe in dist.PROGRAMS if (out / exe).read_bytes() != (BIN / exe).read_bytes()]
        expect(not differ, f"the second build's {', '.join(differ)} differ from build/windows")
        second = copy / "build" / "dist" / the_zip().name
        expect(second.read_bytes() == the_zip().read_bytes(), "the second build's zip differs from build/dist")


def validator() -> Path:
    exe = NPM / "node_modules" / ".bin" / "action-validator"
    if not exe.exists():
        NPM.mkdir(parents=True, exist_ok=True)
        res = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", str(NPM), VALIDATOR_PACKAGE],
                             capture_output=True, text=True, stdin=subprocess.DEVNULL)
        expect(res.returncode == 0 and exe.exists(), f"npm install {VALIDATOR_PACKAGE} failed: {res.stderr[-500:]}")
    return exe


def check_workflow() -> None:
    exe = validator()
    workflows = sorted((ROOT / ".github" / "workflows").glob("*.yml"))
    expect(bool(workflows), "no workflow in .github/workflows")
    for wf in workflows:
        res = subprocess.run([str(exe), str(wf)], capture_output=True, text=True, stdin=subprocess.DEVNULL)
        expect(res.returncode == 0, f"{wf.relative_to(ROOT)}: {(res.stdout + res.stderr).strip()[-800:]}")
    # The validator must be able to say no: a job without `runs-on` and a step
    # with an unknown key.
    with tempfile.TemporaryDirectory() as tmp:
        broken = Path(tmp) / "broken.yml"
        broken.write_text("name: broken\non: [push]\njobs:\n  build:\n    steps:\n      - ru: make\n")
        res = subprocess.run([str(exe), str(broken)], capture_output=True, text=True, stdin=subprocess.DEVNULL)
        expect(res.returncode != 0, "the validator accepted a broken workflow")


CHECKS = {
    "contents": check_contents,
    "sums": check_sums,
    "pe": check_pe,
    "links": check_links,
    "workflow": check_workflow,
    "reproducible": check_reproducible,
}


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="release checks")
    ap.add_argument("--only", nargs="*", choices=list(CHECKS), help="run only these checks")
    args = ap.parse_args(argv)
    passed = failed = 0
    for name, fn in CHECKS.items():
        if args.only and name not in args.only:
            continue
        t0 = time.monotonic()
        try:
            fn()
        except CheckFailed as e:
            failed += 1
            print(f"FAIL release: {name} ({time.monotonic() - t0:.1f} s): {e}", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL release: {name}: {traceback.format_exc().strip()}", flush=True)
        else:
            passed += 1
            print(f"PASS release: {name} ({time.monotonic() - t0:.1f} s)", flush=True)
    print(f"release: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
