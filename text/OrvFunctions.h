// Small services of the text layouts: the display name of every virtual-key
// code, the system language's name and (classic build) the program's file
// version. Nothing here keeps state besides the constant key-name table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// One entry of the key-name table: a virtual-key code and the text shown for it.
struct tOrvKeyName {
    std::uint16_t Key;
    std::wstring_view Text;
};

constexpr std::size_t kKeyNameCount = 222;

// Entry i holds code i + 1: codes 1 to 222 in ascending order, each once.
// Codes without a key of their own read "保留"; no entry is empty.
extern const std::array<tOrvKeyName, kKeyNameCount> KeyNames;

// The display text of `Key`, a view into the constant table (never allocates).
// Empty for 0 and for codes above 222.
std::wstring_view GetKeyName(std::uint16_t Key) noexcept;

// The system default language's name as the system words it, without leading
// or trailing spaces and control characters (empty if the system has none).
std::wstring GetSystemLanguageName();

#if TAPLUMO_CLASSIC
// File version of the running program as "a.b.c.d"; "0.0.0.0" when the file
// carries no version information.
std::wstring GetFileVersionString();
#endif

}  // namespace text
