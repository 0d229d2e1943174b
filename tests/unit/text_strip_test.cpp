// The single-line strip: composing the text, adding keys and ageing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/SingleLineStrip.h"
#include "ui/Controls.h"
#include "ui/Timer.h"
#include "ui/headless/Headless.h"

namespace {

// Every entry, even an empty one, gets one leading space, so n entries give at least n characters
// and an empty list gives empty text.
TEST(CombineChars, OneSpaceBeforeEveryEntry) {
    struct Case {
        std::vector<std::wstring> keys;
        std::wstring text;
    };
    const Case cases[] = {
        {{}, L""},
        {{L"A"}, L" A"},
        {{L"A", L"B"}, L" A B"},
        {{L"A", L""}, L" A "},
        {{L"", L""}, L"  "},
        {{L"Control", L"C", L"保留"}, L" Control C 保留"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::CombineChars(c.keys), c.text);
    }
}

// Each test owns a borderless form holding a panel and label, plus the list of names the strip
// functions read and change by reference.
class Strip : public ::testing::Test {
protected:
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }

    ui::Form form{ui::FormStyle::Borderless};
    ui::Panel pnlMinLayout{form};
    ui::Label lblShowKeys{pnlMinLayout};
    std::vector<std::wstring> RecentKeys;
};

// One step of a scenario: a key added (key != 0) or a tick of the strip's
// timer seen with the given LastKeyDown; then what the label shows.
struct Step {
    // Add passes key to AddKeyToStrip; Tick passes key to AgeStrip as the LastKeyDown it sees.
    enum Kind { Add, Tick } kind;
    std::uint16_t key;  // Add: the key; Tick: LastKeyDown
    std::wstring label;
};

// The rule these scenarios trace: a tick drops the oldest entry when more than one remain,
// whatever key is down; a lone entry survives a tick with a key-down code and goes on a tick with
// 0.
TEST_F(Strip, Scenarios) {
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        {"held key stays until its key-up",
         {{Step::Add, 65, L" A"}, {Step::Tick, 65, L" A"}, {Step::Tick, 65, L" A"}, {Step::Tick, 0, L""}}},
        {"A then B: the oldest leaves even while B is held",
         {{Step::Add, 65, L" A"},
          {Step::Add, 66, L" A B"},
          {Step::Tick, 66, L" B"},
          {Step::Tick, 66, L" B"},
          {Step::Tick, 0, L""}}},
        {"releasing B while A is held clears LastKeyDown, so A's lone name goes",
         {{Step::Add, 65, L" A"}, {Step::Add, 66, L" A B"}, {Step::Tick, 0, L" B"}, {Step::Tick, 0, L""}}},
        {"a code without a name adds an empty entry",
         {{Step::Add, 65, L" A"}, {Step::Add, 226, L" A "}, {Step::Tick, 0, L" "}, {Step::Tick, 0, L""}}},
        {"Control+C and a media key",
         {{Step::Add, 17, L" Control"}, {Step::Add, 67, L" Control C"}, {Step::Add, 173, L" Control C 保留"}}},
        {"a burst drains one name per tick and the empty strip stays empty",
         {{Step::Add, 65, L" A"},
          {Step::Add, 66, L" A B"},
          {Step::Add, 67, L" A B C"},
          {Step::Add, 68, L" A B C D"},
          {Step::Tick, 0, L" B C D"},
          {Step::Tick, 0, L" C D"},
          {Step::Tick, 0, L" D"},
          {Step::Tick, 0, L""},
          {Step::Tick, 0, L""}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // List and label are cleared so each scenario starts empty and nothing carries over from
        // the one before.
        RecentKeys.clear();
        lblShowKeys.SetCaption(L"");
        int index = 0;
        for (const Step& step : s.steps) {
            if (step.kind == Step::Add) {
                text::AddKeyToStrip(step.key, RecentKeys, lblShowKeys);
            } else {
                text::AgeStrip(RecentKeys, step.key, lblShowKeys);
            }
            EXPECT_EQ(lblShowKeys.Caption(), step.label) << "step " << index;
            // After every step the label must equal the text recomputed from the list, so no step
            // may leave them out of step.
            EXPECT_EQ(text::CombineChars(RecentKeys), step.label) << "step " << index;
            ++index;
        }
    }
}

// When AgeStrip keeps the lone name it does not rewrite the label, so a stale caption survives and
// label and list can disagree.
TEST_F(Strip, KeptLoneNameLeavesTheLabelAlone) {
    RecentKeys = {L"A"};
    lblShowKeys.SetCaption(L"ABC123");
    text::AgeStrip(RecentKeys, 65, lblShowKeys);
    EXPECT_EQ(lblShowKeys.Caption(), L"ABC123");
    ASSERT_EQ(RecentKeys.size(), 1u);

    // An empty list still writes the (empty) strip on every tick.
    RecentKeys.clear();
    // With nothing to keep, the label is written with the empty text.
    text::AgeStrip(RecentKeys, 65, lblShowKeys);
    EXPECT_EQ(lblShowKeys.Caption(), L"");
}

// A real ui::Timer with a 300 ms period drives AgeStrip from the headless clock, the way the
// strip's own timer does.
TEST_F(Strip, EntriesLeftFromEarlierDrainOnTheStripTimer) {
    // Entries kept from an earlier visit of the layout; the strip's timer runs again.
    RecentKeys = {L"X", L"Y", L"Z"};
    std::uint16_t LastKeyDown = 0;
    ui::Timer TimerDeleteChar(300);
    TimerDeleteChar.OnTimer = [&] { text::AgeStrip(RecentKeys, LastKeyDown, lblShowKeys); };
    TimerDeleteChar.SetEnabled(true);

    // Before the first period ends nothing has run: the label still shows the fixture's empty text
    // and all three names remain.
    ui::headless::Advance(299);
    EXPECT_EQ(lblShowKeys.Caption(), L"");
    EXPECT_EQ(RecentKeys.size(), 3u);
    // The first tick at 300 ms drops the oldest name, X.
    ui::headless::Advance(1);
    EXPECT_EQ(lblShowKeys.Caption(), L" Y Z");
    ui::headless::Advance(300);
    EXPECT_EQ(lblShowKeys.Caption(), L" Z");
    // From 600 ms only Z remains; three more ticks up to 1500 ms keep it because LastKeyDown is
    // nonzero.
    LastKeyDown = 90;  // the last keyboard event is a key-down: the lone name stays
    ui::headless::Advance(900);
    EXPECT_EQ(lblShowKeys.Caption(), L" Z");
    LastKeyDown = 0;
    // The next tick, at 1800 ms, sees 0 and drops the lone name, leaving the list and the label
    // empty.
    ui::headless::Advance(300);
    EXPECT_EQ(lblShowKeys.Caption(), L"");
    EXPECT_TRUE(RecentKeys.empty());
}

}  // namespace
