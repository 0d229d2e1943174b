// libFuzzer target: config.ini as arbitrary bytes, read the way the program
// reads it — the start-up batch (place, opacity, layout) and the look of both
// text layouts — through settings::TIniFile on the headless profile reader.
// Then one write of the layout key, after which the layout reads back as
// written and every other key of the start-up batch reads as before.
// A broken expectation aborts, and the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kFormWidth = settings::kOverlayStartWidth;
constexpr int kFormHeight = settings::kOverlayStartHeight;

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken expectation: %s\n", what);
        std::abort();
    }
}

const std::filesystem::path& ConfigFile() {
    static const std::filesystem::path path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("taplumo-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir / "config.ini";
    }();
    return path;
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(ConfigFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteFile(data, size);
    settings::TIniFile ini(ConfigFile().wstring());

    const settings::StartupPlacement place =
        settings::ReadStartupPlacement(ini, kScreenWidth, kScreenHeight, kFormWidth, kFormHeight);
    Expect(place.Top >= 0 && place.Top <= kScreenHeight - kFormHeight, "top within the screen");
    Expect(place.Left >= 0 && place.Left <= kScreenWidth - kFormWidth, "left within the screen");
    Expect(place.Alpha >= settings::kMinStartAlpha, "opacity at least the lowest start value");

    for (int layout : {3, 4}) {
        const settings::TextLayoutSettings look = settings::ReadTextLayoutSettings(ini, layout);
        Expect(look.FontName.size() <= settings::kMaxValueLength, "font name within the reading buffer");
        Expect(look.FontStyle >= 0 && look.FontStyle <= 15, "font style bits");
        Expect(look.DirectionIsDown.has_value() == (layout == 4), "direction only for layout 4");
    }

    // A write changes its key and nothing else.
    const std::wstring section = settings::kConfigSection;
    const std::wstring others[] = {L"MainFormTop", L"MainFormLeft", L"MainFormTrans", L"TextFontName"};
    std::wstring before[std::size(others)];
    for (std::size_t i = 0; i < std::size(others); ++i) before[i] = ini.ReadString(section, others[i], L"<none>");
    const int written = place.Layout == 3 ? 4 : 3;
    ini.WriteInteger(section, L"Layout", written);
    Expect(ini.ReadInteger(section, L"Layout", -1) == written, "the layout reads back as written");
    for (std::size_t i = 0; i < std::size(others); ++i) {
        Expect(ini.ReadString(section, others[i], L"<none>") == before[i], "other keys read as before the write");
    }
    return 0;
}
