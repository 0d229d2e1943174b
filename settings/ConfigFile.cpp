#include "settings/ConfigFile.h"

#include "ui/System.h"

namespace settings {

std::wstring DirectoryOf(const std::wstring& exePath) {
    const auto slash = exePath.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : exePath.substr(0, slash + 1);
}

std::wstring ConfigPath() { return DirectoryOf(ui::ExePath()) + kConfigFileName; }

StartupPlacement DefaultStartupPlacement(int screenHeight, int formHeight) {
    StartupPlacement s;
    s.Top = screenHeight - formHeight;
    s.Left = 0;
    s.Alpha = kMinStartAlpha;
    s.Layout = 0;
    return s;
}

StartupPlacement ReadStartupPlacement(const TIniFile& ini, int screenWidth, int screenHeight, int formWidth,
                                    int formHeight) {
    StartupPlacement s;
    const int bottom = screenHeight - formHeight;
    s.Top = ini.ReadInteger(kConfigSection, L"MainFormTop", bottom);
    if (s.Top < 0 || s.Top > bottom) s.Top = bottom;

    const int right = screenWidth - formWidth;
    s.Left = ini.ReadInteger(kConfigSection, L"MainFormLeft", 0);
    if (s.Left < 0 || s.Left > right) s.Left = 0;

    // The window's alpha is one byte: only the low 8 bits of the stored value count.
    const auto trans = static_cast<std::uint32_t>(ini.ReadInteger(kConfigSection, L"MainFormTrans", kMinStartAlpha));
    s.Alpha = static_cast<std::uint8_t>(trans & 0xFF);
    if (s.Alpha < kMinStartAlpha) s.Alpha = kMinStartAlpha;

    s.Layout = ini.ReadInteger(kConfigSection, L"Layout", 0);
    return s;
}

int FontStyleFromStored(std::int32_t stored) { return stored < 0 || stored > 15 ? 0 : stored; }

std::wstring TextLayoutKey(const wchar_t* baseName, int layout) {
    std::wstring key = baseName;
    if (layout == 4) key += L'2';
    return key;
}

TextLayoutSettings ReadTextLayoutSettings(const TIniFile& ini, int layout) {
    TextLayoutSettings s;
    const TextLayoutSettings def;
    auto key = [layout](const wchar_t* name) { return TextLayoutKey(name, layout); };
    s.FontName = ini.ReadString(kConfigSection, key(L"TextFontName"), def.FontName);
    s.FontSize = ini.ReadInteger(kConfigSection, key(L"TextFontSize"), def.FontSize);
    s.FontColor = static_cast<ui::Color>(
        ini.ReadInteger(kConfigSection, key(L"TextFontColor"), static_cast<std::int32_t>(def.FontColor)));
    s.FontStyle = FontStyleFromStored(ini.ReadInteger(kConfigSection, key(L"TextFontStyle"), def.FontStyle));
    s.BGColor = static_cast<ui::Color>(
        ini.ReadInteger(kConfigSection, key(L"BGColor"), static_cast<std::int32_t>(def.BGColor)));
    s.BGWidth = ini.ReadInteger(kConfigSection, key(L"BGWidth"), def.BGWidth);
    s.BGHeight = ini.ReadInteger(kConfigSection, key(L"BGHeight"), def.BGHeight);
    if (layout == 4) s.DirectionIsDown = ini.ReadBool(kConfigSection, L"DirectionIsDown", false);
    return s;
}

}  // namespace settings
