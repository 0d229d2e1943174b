// What real Windows delivers and Wine does not, through the whole overlay:
// raw keyboard records that name no key, the escaped Pause sequence, and lock
// toggles while the system's answer for this thread is stale (another
// program has the focus).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/OverlayFixture.h"
#include "picture/KeyGeometry.h"
#include "rawinput/RawRecord.h"
#include "text/UnitMultiLines.h"

namespace {

using namespace rawinput;
using picture::FullKeyRects;
using testing_support::OverlayTest;

constexpr std::uintptr_t kKeyboard = 0x51;
constexpr std::uint16_t kCapsLock = 20, kNumLock = 144, kScrollLock = 145, kPause = 19;

RawRecord Key(std::uint16_t makeCode, std::uint16_t flags, std::uint16_t vkey, std::uint32_t message) {
    return KeyboardRecord(makeCode, flags, vkey, message, kKeyboard);
}

// Records that name no key, as Windows sends them: the fake Shift presses
// around a navigation key while NumLock is on, the overrun record, records
// without a virtual key, and the tail of a Pause sequence standing alone
// after an E1 head (given here with its head, which is Pause).
const std::vector<RawRecord> kNotKeys = {
    Key(0x2A, 2, 0xFF, message::KeyDown), Key(0x2A, 3, 0xFF, message::KeyUp), Key(0x36, 2, 0xFF, message::KeyDown),
    Key(0x36, 3, 0xFF, message::KeyUp),   Key(0xFF, 0, 0xFF, message::KeyDown), Key(0x00, 0, 0x00, message::KeyDown),
    Key(0x59, 1, 0x00, message::KeyUp),
};
const std::vector<RawRecord> kPauseDown = {Key(0x1D, 4, 0x13, message::KeyDown), Key(0x45, 0, 0x90, message::KeyDown)};
const std::vector<RawRecord> kPauseUp = {Key(0x1D, 5, 0x13, message::KeyUp), Key(0x45, 1, 0x90, message::KeyUp)};

class WindowsRecordsTest : public OverlayTest {
protected:
    void StartIn(int layout) {
        WriteConfig("[config]\nLayout=" + std::to_string(layout) + "\n");
        Start();
    }
    void Deliver(const std::vector<RawRecord>& records) {
        for (const RawRecord& r : records) ASSERT_TRUE(rawinput::testhooks::DeliverInput(r));
        ui::headless::Flush();
    }
    std::size_t CaptionWindows() const {
        std::size_t n = 0;
        for (ui::Form* f : ui::headless::LiveForms())
            if (dynamic_cast<text::TFrmText*>(f)) ++n;
        return n;
    }
};

TEST_F(WindowsRecordsTest, RecordsThatNameNoKeyShowNothingInAnyLayout) {
    for (int layout : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(layout);
        ui::headless::Reset();
        rawinput::testhooks::Reset();
        StartIn(layout);
        const ui::Bitmap before = frm_->imgLayoutToShow.Canvas();
        const std::wstring strip = frm_->lblShowKeys.Caption();
        Deliver(kNotKeys);
        EXPECT_TRUE(frm_->imgLayoutToShow.Canvas() == before) << "nothing lit";
        EXPECT_TRUE(frm_->State.RecentKeys.empty()) << "no strip entry";
        EXPECT_EQ(frm_->lblShowKeys.Caption(), strip);
        EXPECT_EQ(CaptionWindows(), 0u) << "no caption";
        EXPECT_EQ(frm_->State.LastKeyDown, 0);
    }
}

TEST_F(WindowsRecordsTest, TheEscapedPauseSequenceIsOnePause) {
    StartIn(0);
    ui::headless::SetKeyToggled(kNumLock, false);
    frm_->SetLayout(0);
    Deliver(kPauseDown);
    EXPECT_TRUE(Lit(picture::FullKeyRect(kPause)));
    EXPECT_TRUE(Idle(picture::FullKeyRect(kNumLock))) << "the tail is not NumLock";
    EXPECT_TRUE(Idle(picture::NumLockLedRect)) << "NumLock's light did not flip";
    Deliver(kPauseUp);
    EXPECT_TRUE(AllIdle());

    frm_->SetLayout(3);
    Deliver(kPauseDown);
    Deliver(kPauseUp);
    EXPECT_EQ(frm_->State.RecentKeys, std::vector<std::wstring>{L"PauseBreak"});

    frm_->SetLayout(4);
    Deliver(kPauseDown);
    ASSERT_EQ(frm_->Captions().CaptionList().size(), 1u);
    EXPECT_EQ(frm_->Captions().CaptionList()[0]->lblText.Caption(), L"PauseBreak");
}

// The system keeps answering what it answered at the last layout switch (as
// GetKeyState does on Windows for a thread that reads no keyboard messages);
// the lights follow the lock keys pressed since.
TEST_F(WindowsRecordsTest, LockLightsFollowTheLockKeysWhileTheSystemAnswerIsStale) {
    StartIn(0);
    ui::headless::SetKeyToggled(kCapsLock, false);
    ui::headless::SetKeyToggled(kNumLock, true);
    ui::headless::SetKeyToggled(kScrollLock, false);
    frm_->SetLayout(0);
    EXPECT_TRUE(Idle(picture::CapsLockLedRect));
    EXPECT_TRUE(Lit(picture::NumLockLedRect));

    struct Step {
        std::uint16_t key;
        bool down;
        bool caps, num, scroll;  // lights after the step
    };
    const Step steps[] = {
        {kCapsLock, true, true, true, false},   {kCapsLock, true, true, true, false},  // auto-repeat: no flip
        {kCapsLock, false, true, true, false},  {kNumLock, true, true, false, false},
        {kNumLock, false, true, false, false},  {kScrollLock, true, true, false, true},
        {kCapsLock, true, false, false, true},  // pressed while ScrollLock is still held
        {kScrollLock, false, false, false, true}, {kCapsLock, false, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.key << (s.down ? " down" : " up"));
        const std::uint16_t make = s.key == kCapsLock ? 0x3A : s.key == kNumLock ? 0x45 : 0x46;
        Deliver({Key(make, s.down ? 0 : 1, s.key, s.down ? message::KeyDown : message::KeyUp)});
        EXPECT_EQ(Lit(picture::CapsLockLedRect), s.caps);
        EXPECT_EQ(Lit(picture::NumLockLedRect), s.num);
        EXPECT_EQ(Lit(FullKeyRects[0]), s.scroll);  // the ScrollLock light
    }

    // A layout switch takes the system's answer again.
    ui::headless::SetKeyToggled(kCapsLock, true);
    ui::headless::SetKeyToggled(kNumLock, false);
    ui::headless::SetKeyToggled(kScrollLock, false);
    frm_->SetLayout(0);
    EXPECT_TRUE(Lit(picture::CapsLockLedRect));
    EXPECT_TRUE(Idle(picture::NumLockLedRect));
    EXPECT_TRUE(Idle(FullKeyRects[0]));
}

}  // namespace
