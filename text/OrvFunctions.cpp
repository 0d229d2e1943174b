/*
 * Builds the constant key-name table and the lookups over it, plus the system language name and,
 * in the classic build, the program's dotted file version. The table's order is proved at compile
 * time, so GetKeyName indexes it directly by code minus one and never searches. The language name
 * and the version are read from ui::System on every call; nothing is cached.
 */
#include "text/OrvFunctions.h"

#include "ui/System.h"

namespace text {

namespace {
// The text of every code without a key of its own. CountReserved compares entries against this
// view by content, so any entry spelled the same counts as reserved.
constexpr std::wstring_view kReserved = L"保留";
}  // namespace

// Every code from 1 to 222 is written out so the static_asserts below can prove the index rule;
// inserting or dropping an entry without renumbering the rest stops the build.
constexpr std::array<tOrvKeyName, kKeyNameCount> KeyNames = {{
    {1, kReserved}, {2, kReserved}, {3, kReserved}, {4, kReserved}, {5, kReserved}, {6, kReserved},
    {7, kReserved}, {8, L"Backspace"}, {9, L"Tab"}, {10, kReserved}, {11, kReserved}, {12, L"Num5"},
    {13, L"Enter"}, {14, L"NumEnter"}, {15, kReserved}, {16, L"Shift"}, {17, L"Control"},
    {18, L"Alt"}, {19, L"PauseBreak"}, {20, L"CapsLock"}, {21, kReserved}, {22, kReserved},
    {23, kReserved}, {24, kReserved}, {25, kReserved}, {26, kReserved}, {27, L"Esc"},
    {28, kReserved}, {29, kReserved}, {30, kReserved}, {31, kReserved}, {32, L"Space"},
    {33, L"PageUp"}, {34, L"PageDown"}, {35, L"End"}, {36, L"Home"}, {37, L"Left"}, {38, L"Up"},
    {39, L"Right"}, {40, L"Down"}, {41, kReserved}, {42, kReserved}, {43, kReserved},
    {44, L"PrntScrn"}, {45, L"Insert"}, {46, L"Delete"}, {47, kReserved}, {48, L"0"}, {49, L"1"},
    {50, L"2"}, {51, L"3"}, {52, L"4"}, {53, L"5"}, {54, L"6"}, {55, L"7"}, {56, L"8"}, {57, L"9"},
    {58, kReserved}, {59, kReserved}, {60, kReserved}, {61, kReserved}, {62, kReserved},
    {63, kReserved}, {64, kReserved}, {65, L"A"}, {66, L"B"}, {67, L"C"}, {68, L"D"}, {69, L"E"},
    {70, L"F"}, {71, L"G"}, {72, L"H"}, {73, L"I"}, {74, L"J"}, {75, L"K"}, {76, L"L"}, {77, L"M"},
    {78, L"N"}, {79, L"O"}, {80, L"P"}, {81, L"Q"}, {82, L"R"}, {83, L"S"}, {84, L"T"}, {85, L"U"},
    {86, L"V"}, {87, L"W"}, {88, L"X"}, {89, L"Y"}, {90, L"Z"}, {91, L"WindowLeft"},
    {92, L"WindowRight"}, {93, L"APP"}, {94, kReserved}, {95, kReserved}, {96, L"NUM0"},
    {97, L"NUM1"}, {98, L"NUM2"}, {99, L"NUM3"}, {100, L"NUM4"}, {101, L"NUM5"}, {102, L"NUM6"},
    {103, L"NUM7"}, {104, L"NUM8"}, {105, L"NUM9"}, {106, L"NUM*"}, {107, L"NUM+"},
    {108, kReserved}, {109, L"NUM-"}, {110, L"NUMDel"}, {111, L"NUM/"}, {112, L"F1"}, {113, L"F2"},
    {114, L"F3"}, {115, L"F4"}, {116, L"F5"}, {117, L"F6"}, {118, L"F7"}, {119, L"F8"},
    {120, L"F9"}, {121, L"F10"}, {122, L"F11"}, {123, L"F12"}, {124, L"F13"}, {125, L"F14"},
    {126, L"F15"}, {127, kReserved}, {128, kReserved}, {129, kReserved}, {130, kReserved},
    {131, kReserved}, {132, kReserved}, {133, kReserved}, {134, kReserved}, {135, kReserved},
    {136, kReserved}, {137, kReserved}, {138, kReserved}, {139, kReserved}, {140, kReserved},
    {141, kReserved}, {142, kReserved}, {143, kReserved}, {144, L"NumLock"}, {145, L"ScrollLock"},
    {146, kReserved}, {147, kReserved}, {148, kReserved}, {149, kReserved}, {150, kReserved},
    {151, kReserved}, {152, kReserved}, {153, kReserved}, {154, kReserved}, {155, kReserved},
    {156, kReserved}, {157, kReserved}, {158, kReserved}, {159, kReserved}, {160, L"Shift"},
    {161, L"RightShift"}, {162, L"Ctrl"}, {163, L"RightCtrl"}, {164, L"Alt"}, {165, L"RightAlt"},
    {166, kReserved}, {167, kReserved}, {168, kReserved}, {169, kReserved}, {170, kReserved},
    {171, kReserved}, {172, kReserved}, {173, kReserved}, {174, kReserved}, {175, kReserved},
    {176, kReserved}, {177, kReserved}, {178, kReserved}, {179, kReserved}, {180, kReserved},
    {181, kReserved}, {182, kReserved}, {183, kReserved}, {184, kReserved}, {185, kReserved},
    {186, L";"}, {187, L"="}, {188, L","}, {189, L"-"}, {190, L"."}, {191, L"/"}, {192, L"`"},
    {193, kReserved}, {194, kReserved}, {195, kReserved}, {196, kReserved}, {197, kReserved},
    {198, kReserved}, {199, kReserved}, {200, kReserved}, {201, kReserved}, {202, kReserved},
    {203, kReserved}, {204, kReserved}, {205, kReserved}, {206, kReserved}, {207, kReserved},
    {208, kReserved}, {209, kReserved}, {210, kReserved}, {211, kReserved}, {212, kReserved},
    {213, kReserved}, {214, kReserved}, {215, kReserved}, {216, kReserved}, {217, kReserved},
    {218, kReserved}, {219, L"["}, {220, L"\\"}, {221, L"]"}, {222, L"\""},
}};

namespace {

// Compile-time walk over the table that fails at the first entry whose code is not its index plus
// one; for example, index 7 must hold code 8 (Backspace).
constexpr bool CodesAscendFromOne() {
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        if (KeyNames[i].Key != i + 1) return false;
    }
    return true;
}

// Counts the entries whose text equals the reserved text. The assert pins this count, so giving a
// reserved code a name, or taking a name away, also means changing the number.
constexpr std::size_t CountReserved() {
    std::size_t n = 0;
    for (const tOrvKeyName& e : KeyNames) {
        if (e.Text == kReserved) ++n;
    }
    return n;
}

// Keeps the header's promise that GetKeyName returns empty only for codes outside 1..222, so a
// caller can read an empty result as "no such code".
constexpr bool NoEmptyText() {
    for (const tOrvKeyName& e : KeyNames) {
        if (e.Text.empty()) return false;
    }
    return true;
}

static_assert(CodesAscendFromOne(), "entry i must hold code i + 1");
static_assert(CountReserved() == 111, "111 codes read the reserved text");
static_assert(NoEmptyText(), "every table entry has a text");

// Spaces and control characters (C0, DEL and C1).
constexpr bool IsTrimmed(wchar_t c) { return c <= L' ' || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::wstring_view GetKeyName(std::uint16_t Key) noexcept {
    // Entry i holds code i + 1 (checked above), so the code is the index.
    if (Key == 0 || Key > KeyNames.size()) return {};
    // Key 65 reads entry 64, "A"; Key 222 reads the last entry, entry 221. Key 0 never gets here,
    // so Key - 1 cannot wrap around.
    return KeyNames[Key - 1u].Text;
}

std::wstring GetSystemLanguageName() {
    // The system's string may hold a terminating zero and padding; both are cut below, so callers
    // get only the words.
    const std::wstring raw = ui::SystemLanguageName();
    std::wstring_view name(raw);
    // The system's buffer ends at its terminating zero.
    if (const std::size_t zero = name.find(L'\0'); zero != std::wstring_view::npos) name = name.substr(0, zero);
    // First trims from the front, then from the back. Because last never moves below first, a name
    // made only of spaces gives an empty string instead of an underflow.
    std::size_t first = 0;
    while (first < name.size() && IsTrimmed(name[first])) ++first;
    std::size_t last = name.size();
    while (last > first && IsTrimmed(name[last - 1])) --last;
    return std::wstring(name.substr(first, last - first));
}

#if TAPLUMO_CLASSIC
std::wstring GetFileVersionString() {
    const auto version = ui::ExeFileVersion();
    // With no version information there is nothing to join, so the fixed fallback is returned.
    if (!version) return L"0.0.0.0";
    std::wstring s;
    for (std::size_t i = 0; i < version->size(); ++i) {
        if (i != 0) s += L'.';
        s += std::to_wstring((*version)[i]);
    }
    return s;
}
#endif

}  // namespace text
