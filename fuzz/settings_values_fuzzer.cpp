// libFuzzer target: the settings code the program runs, over a profile kept
// in memory (fuzz/MapProfile.cpp stands in for the system's INI functions):
//  - ParseIniInteger on every stored text: a value it accepts reads back the
//    same from its decimal and hexadecimal spellings, and a plain decimal of
//    up to nine digits is always accepted as itself;
//  - the start-up placement and its clamps on any screen at least as large as
//    the overlay: top and left on the screen, opacity at least the lowest;
//  - the save when the settings window closes: everything saved comes back at
//    the next start-up, the other text layout's keys are left alone, a second
//    save of the same values rewrites none of the place, opacity and layout
//    keys, and a refused write makes the save report failure.
// A broken expectation aborts, and the fuzzer keeps the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "fuzz/MapProfile.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "settings/SaveConfig.h"
#include "ui/headless/Headless.h"

namespace {

const std::wstring kPath = L"C:\\Taplumo\\config.ini";
const std::wstring kSection = settings::kConfigSection;

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken expectation: %s\n", what);
        std::abort();
    }
}

std::wstring Hex(std::int32_t v) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%X", static_cast<std::uint32_t>(v));
    return buf;
}

// A stored text: mostly numbers in the spellings the files hold, sometimes
// anything at all.
std::wstring StoredText(FuzzedDataProvider& in) {
    const std::int32_t n = in.ConsumeIntegral<std::int32_t>();
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: return std::to_wstring(n);
        case 1: return L"$" + Hex(n);
        case 2: return L"0x" + Hex(n);
        case 3: return std::to_wstring(in.ConsumeIntegralInRange(-5000, 5000));
        default: {
            const std::string bytes = in.ConsumeRandomLengthString(24);
            std::wstring text;
            for (unsigned char c : bytes) text += static_cast<wchar_t>(c < 0x80 ? c : 0x4E00 + c);
            return text;
        }
    }
}

bool PlainDecimal(const std::wstring& text) {
    std::size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 9) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
    }
    return true;
}

void CheckParse(const std::wstring& text) {
    const auto value = settings::ParseIniInteger(text);
    if (PlainDecimal(text)) {
        Expect(value.has_value() && *value == std::stol(text), "a plain decimal reads as itself");
    }
    if (!value) return;
    Expect(settings::ParseIniInteger(std::to_wstring(*value)) == value, "the decimal spelling reads back");
    Expect(settings::ParseIniInteger(L"$" + Hex(*value)) == value, "the $ spelling reads back");
    Expect(settings::ParseIniInteger(L"0x" + Hex(*value)) == value, "the 0x spelling reads back");
}

const wchar_t* const kStartupKeys[] = {L"MainFormTop", L"MainFormLeft", L"MainFormTrans", L"Layout"};
const wchar_t* const kTextKeys[] = {L"TextFontName", L"TextFontColor", L"TextFontSize", L"TextFontStyle",
                                    L"BGColor",      L"BGWidth",       L"BGHeight"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    fuzzprofile::Clear();
    ui::headless::SetProfileWritesRefused(false);

    // What the file holds: each key missing or some text.
    for (const wchar_t* key : kStartupKeys) {
        if (in.ConsumeBool()) fuzzprofile::Set(kPath, kSection, key, StoredText(in));
    }
    for (int layout : {3, 4}) {
        for (const wchar_t* key : kTextKeys) {
            if (in.ConsumeBool()) fuzzprofile::Set(kPath, kSection, settings::TextLayoutKey(key, layout), StoredText(in));
        }
    }
    if (in.ConsumeBool()) fuzzprofile::Set(kPath, kSection, L"DirectionIsDown", StoredText(in));
    for (const auto& [key, value] : fuzzprofile::Section(kPath, kSection)) CheckParse(value);

    // Start-up.
    const int formW = settings::kOverlayStartWidth;
    const int formH = settings::kOverlayStartHeight;
    const int screenW = in.ConsumeIntegralInRange(formW, 16384);
    const int screenH = in.ConsumeIntegralInRange(formH, 16384);
    settings::TIniFile ini(kPath);
    const settings::StartupPlacement place = settings::ReadStartupPlacement(ini, screenW, screenH, formW, formH);
    Expect(place.Top >= 0 && place.Top <= screenH - formH, "top within the screen");
    Expect(place.Left >= 0 && place.Left <= screenW - formW, "left within the screen");
    Expect(place.Alpha >= settings::kMinStartAlpha, "opacity at least the lowest start value");

    // The settings window closes with a layout chosen and the text look in effect.
    settings::SaveConfigValues v;
    v.Path = kPath;
    v.Top = place.Top;
    v.Left = place.Left;
    v.Alpha = place.Alpha;
    v.Layout = in.ConsumeIntegralInRange(0, 4);
    const int textLayout = v.Layout == 4 ? 4 : 3;
    const settings::TextLayoutSettings look = settings::ReadTextLayoutSettings(ini, textLayout);
    Expect(look.FontStyle >= 0 && look.FontStyle <= 15, "font style bits");
    v.FontName = in.ConsumeBool() ? look.FontName : L"微软雅黑 " + std::to_wstring(in.ConsumeIntegral<int>());
    if (v.FontName.size() > settings::kMaxValueLength) v.FontName.resize(settings::kMaxValueLength);
    v.FontColor = static_cast<ui::Color>(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);
    v.FontSize = in.ConsumeIntegralInRange(1, 200);
    v.FontStyle = in.ConsumeIntegralInRange(0, 15);
    v.BGColor = static_cast<ui::Color>(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);
    v.BGWidth = in.ConsumeIntegralInRange(1, 4000);
    v.BGHeight = in.ConsumeIntegralInRange(1, 2000);
    v.DirectionIsDown = in.ConsumeBool();

    const int otherLayout = textLayout == 3 ? 4 : 3;
    std::map<std::wstring, std::optional<std::wstring>> otherBefore;
    for (const wchar_t* key : kTextKeys) {
        const std::wstring name = settings::TextLayoutKey(key, otherLayout);
        otherBefore[name] = fuzzprofile::Get(kPath, kSection, name);
    }

    // Whether the save has anything to write: the text layouts' keys always,
    // the others when the stored value differs.
    bool needsWrite = v.Layout == 3 || v.Layout == 4;
    const int values[] = {v.Top, v.Left, v.Alpha, v.Layout};
    for (std::size_t i = 0; i < std::size(kStartupKeys); ++i) {
        if (ini.ReadIntegerValue(kSection, kStartupKeys[i]) != values[i]) needsWrite = true;
    }
    const bool refuse = in.ConsumeIntegralInRange(0, 9) == 0;
    ui::headless::SetProfileWritesRefused(refuse);
    const bool saved = settings::SaveConfig(v);
    ui::headless::SetProfileWritesRefused(false);
    if (refuse) {
        Expect(saved == !needsWrite, "a refused write is reported, and only then");
        return 0;
    }
    Expect(saved, "the save succeeds when every write is accepted");

    // The next start-up finds what was saved.
    const settings::StartupPlacement again = settings::ReadStartupPlacement(ini, screenW, screenH, formW, formH);
    Expect(again.Top == v.Top && again.Left == v.Left && again.Alpha == v.Alpha, "place and opacity come back");
    Expect(again.Layout == v.Layout, "the layout comes back");
    if (v.Layout == 3 || v.Layout == 4) {
        const settings::TextLayoutSettings back = settings::ReadTextLayoutSettings(ini, v.Layout);
        Expect(back.FontName == v.FontName, "font name comes back");
        Expect(back.FontColor == v.FontColor && back.BGColor == v.BGColor, "colours come back");
        Expect(back.FontSize == v.FontSize && back.FontStyle == v.FontStyle, "font size and style come back");
        Expect(back.BGWidth == v.BGWidth && back.BGHeight == v.BGHeight, "background size comes back");
        if (v.Layout == 4) Expect(back.DirectionIsDown == v.DirectionIsDown, "direction comes back");
    }
    for (const auto& [name, before] : otherBefore) {
        Expect(fuzzprofile::Get(kPath, kSection, name) == before, "the other text layout's keys are left alone");
    }

    // Saving the same values again rewrites none of the compared keys.
    int before = 0;
    for (const wchar_t* key : kStartupKeys) before += fuzzprofile::Writes(key);
    Expect(settings::SaveConfig(v), "the second save succeeds");
    int after = 0;
    for (const wchar_t* key : kStartupKeys) after += fuzzprofile::Writes(key);
    Expect(after == before, "a second save of the same values rewrites no place, opacity or layout key");
    return 0;
}
