#include "text/SingleLineStrip.h"

#include "text/OrvFunctions.h"
#include "ui/Controls.h"

namespace text {

std::wstring CombineChars(const std::vector<std::wstring>& RecentKeys) {
    std::size_t length = 0;
    for (const std::wstring& name : RecentKeys) length += 1 + name.size();
    std::wstring s;
    s.reserve(length);
    for (const std::wstring& name : RecentKeys) {
        s += L' ';
        s += name;
    }
    return s;
}

void AddKeyToStrip(std::uint16_t Key, std::vector<std::wstring>& RecentKeys, ui::Label& lblShowKeys) {
    RecentKeys.emplace_back(GetKeyName(Key));
    lblShowKeys.SetCaption(CombineChars(RecentKeys));
}

void AgeStrip(std::vector<std::wstring>& RecentKeys, std::uint16_t LastKeyDown, ui::Label& lblShowKeys) {
    if (!RecentKeys.empty()) {
        // A key that is still held keeps its name on the strip once the others are gone.
        if (RecentKeys.size() == 1 && LastKeyDown != 0) return;
        RecentKeys.erase(RecentKeys.begin());
    }
    lblShowKeys.SetCaption(CombineChars(RecentKeys));
}

}  // namespace text
