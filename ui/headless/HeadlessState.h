// Internal state of the headless backend (shared by its source files).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Timer.h"
#include "ui/headless/Headless.h"

namespace ui::headless {

struct TimerSlot {
    Timer* timer = nullptr;
    bool running = false;
    std::uint32_t period = 0;
    std::uint64_t due = 0;
    std::uint64_t order = 0;  // creation order breaks ties
};

struct State {
    std::uint64_t now = 0;
    std::uint64_t nextOrder = 0;
    std::vector<TimerSlot*> timers;
    std::vector<Form*> forms;
    std::set<Form*> paintPending;
    bool paintsSuppressed = false;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::set<int> toggled;
    // Keys and buttons the system reports up (every other one reads as held).
    std::set<int> keysUp;
    Point cursor{};
    std::wstring languageName = L"English (United States)";
    std::wstring exePath = L"/tmp/taplumo-test/taplumo.exe";
    std::optional<std::array<std::uint16_t, 4>> fileVersion;
    bool markerHeldElsewhere = false;
    std::set<std::wstring> atoms;
    std::vector<MessageBoxCall> messageBoxes;
    std::deque<int> messageBoxAnswers;
    std::vector<std::wstring> openedAddresses;
    std::deque<std::optional<Font>> fontResults;
    std::deque<std::optional<Color>> colorResults;
    std::optional<Font> lastFontStart;
    std::optional<Color> lastColorStart;
    bool taskbarHidden = false;
    bool shellRefused = false;
    std::map<std::wstring, std::vector<std::uint8_t>> resources;
};

State& S();

}  // namespace ui::headless
