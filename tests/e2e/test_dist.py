"""The release zip as a Windows user gets it: unzipped into an empty folder,
taplumo.exe starts from there as from the build (first run: the settings
window), saves its settings beside itself and shows the keys typed."""

import zipfile

from harness import BIN_DIR, ROOT, Failed, Scenario
from test_settings import Session, check_shows_typed_keys


def release_zip():
    version_file = BIN_DIR / "generated" / "version.txt"
    if not version_file.exists():
        raise Failed(f"{version_file} is missing: build first (make build)")
    version = version_file.read_text().strip()
    path = ROOT / "build" / "dist" / f"taplumo-{version}-windows-x64.zip"
    if not path.exists():
        raise Failed(f"{path} is missing: make dist")
    return version, path


def test_release_zip_unzipped_into_empty_folder_runs(t: Scenario) -> None:
    version, path = release_zip()
    folder = t.dir / "Downloads" / f"taplumo-{version}"
    folder.mkdir(parents=True)
    with zipfile.ZipFile(path) as z:
        z.extractall(folder)
    t.equal((folder / "taplumo.exe").read_bytes(), (BIN_DIR / "taplumo.exe").read_bytes(),
            "taplumo.exe from the zip is the one built")
    t.check(not (folder / "config.ini").exists(), "the zip holds no config.ini")

    app = t.start(folder)
    s = Session(t, app)
    s.wait_settings("the settings window, opened by itself on the first run from the unzipped folder")
    t.equal(s.title(), "Taplumo" + version, "the program's title carries the zip's version")
    cfg = s.pick_layout(3)
    t.inspector.click(cfg.close_button["hwnd"], post=True)
    s.wait_closed()
    t.check((folder / "config.ini").exists(), "config.ini saved beside the unzipped taplumo.exe")
    check_shows_typed_keys(t, s)
    t.check(app.running(), "the program runs on")
