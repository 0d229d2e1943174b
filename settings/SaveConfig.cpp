/*
 * Writes the settings window's values to the settings file and reports a refused write as false.
 * WriteIfChanged compares each value with the stored integer and skips it when they are equal. The
 * text-layout keys are named by TextLayoutKey from the layout number and are always rewritten.
 */
#include "settings/SaveConfig.h"

#include <cstdint>

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace settings {

namespace {

void WriteIfChanged(TIniFile& ini, const wchar_t* key, int value) {
    const auto stored = ini.ReadIntegerValue(kConfigSection, key);
    if (!stored || *stored != value) ini.WriteInteger(kConfigSection, key, value);
}

void WriteTextLayout(TIniFile& ini, const SaveConfigValues& v) {
    auto key = [&v](const wchar_t* name) { return TextLayoutKey(name, v.Layout); };
    ini.WriteString(kConfigSection, key(L"TextFontName"), v.FontName);
    ini.WriteInteger(kConfigSection, key(L"TextFontColor"), static_cast<std::int32_t>(v.FontColor));
    ini.WriteInteger(kConfigSection, key(L"TextFontSize"), v.FontSize);
    ini.WriteInteger(kConfigSection, key(L"TextFontStyle"), v.FontStyle);
    ini.WriteInteger(kConfigSection, key(L"BGColor"), static_cast<std::int32_t>(v.BGColor));
    ini.WriteInteger(kConfigSection, key(L"BGWidth"), v.BGWidth);
    ini.WriteInteger(kConfigSection, key(L"BGHeight"), v.BGHeight);
    // DirectionIsDown has one key shared by all layouts and is written only for layout 4.
    if (v.Layout == 4) ini.WriteBool(kConfigSection, L"DirectionIsDown", v.DirectionIsDown);
}

}  // namespace

bool SaveConfig(const SaveConfigValues& values) {
    // If the file cannot be made here, the first write below fails and says so.
    if (!FileExists(values.Path)) (void)ui::CreateUtf16File(values.Path);
    // The TIniFile lives inside the try, so its destructor flushes the file on a throw as well as
    // on success. Only ui::Error is turned into false.
    try {
        TIniFile ini(values.Path);
        WriteIfChanged(ini, L"MainFormTop", values.Top);
        WriteIfChanged(ini, L"MainFormLeft", values.Left);
        WriteIfChanged(ini, L"MainFormTrans", values.Alpha);
        if (values.Layout == 3 || values.Layout == 4) WriteTextLayout(ini, values);
        // Written after the layout's own keys, so it is the last key saved.
        WriteIfChanged(ini, L"Layout", values.Layout);
        return true;
    } catch (const ui::Error&) {
        return false;
    }
}

}  // namespace settings
