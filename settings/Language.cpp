/*
 * Picks one half of a bilingual "Chinese|English" text at its first bar, and tests a system
 * language name for either Chinese marker.
 */
#include "settings/Language.h"

namespace settings {

std::wstring SelectLanguage(std::wstring_view Str, bool IsCHS) {
    const std::size_t p = Str.find(L'|');
    if (p == std::wstring_view::npos) return std::wstring(Str);
    return std::wstring(IsCHS ? Str.substr(0, p) : Str.substr(p + 1));
}

bool ClassicLanguageAccepted(std::wstring_view languageName) {
    return languageName.find(L"中文") != std::wstring_view::npos ||
           languageName.find(L"简体") != std::wstring_view::npos;
}

}  // namespace settings
