// The single-line strip of layout 3: the names of the most recent keys on the
// overlay's label, oldest on the left, one name leaving every tick of the
// strip's timer. The overlay owns the list and the label; these functions say
// what the label shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace text {

// The strip text: one space before every entry, oldest first (" A B");
// empty for an empty list. An empty entry still gives its space.
std::wstring CombineChars(const std::vector<std::wstring>& RecentKeys);

// An accepted key-down in layout 3: the key's name goes to the end of the
// list and the label shows the new strip.
void AddKeyToStrip(std::uint16_t Key, std::vector<std::wstring>& RecentKeys, ui::Label& lblShowKeys);

// One tick of the strip's timer: the oldest name leaves, except that a lone
// name stays while the last keyboard event was a key-down (LastKeyDown != 0);
// the label then shows the strip, unless the lone name was kept.
void AgeStrip(std::vector<std::wstring>& RecentKeys, std::uint16_t LastKeyDown, ui::Label& lblShowKeys);

}  // namespace text
