// Inputs on which a fuzzer (fuzz/, `make fuzz`) found a crash or a sanitizer
// report, kept as tests of the behaviour that was fixed. Each test names the
// target and the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/OverlayFixture.h"
#include "ui/Controls.h"
#include "ui/headless/Headless.h"

namespace {

using FuzzRegressions = testing_support::OverlayTest;

bool Live(const ui::Form* form) {
    const auto forms = ui::headless::LiveForms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

// raw_record_fuzzer, the empty input (an overlay made and destroyed): the
// headless window layer took a destroyed form off its lists by casting the
// control back to its form after the form part was gone (undefined
// behaviour, reported by UBSan). Forms of every kind leave the live list
// when destroyed, and a paint still pending for them is dropped with them.
TEST_F(FuzzRegressions, DestroyedFormsLeaveTheLiveListAndTheirPendingPaint) {
    app::TFrmMain& frm = Start();
    frm.SetLayout(4);

    // A caption window: opened by a key, freed by its own timers.
    Down('A');
    ASSERT_EQ(ui::headless::LiveForms().size(), 2u);
    ui::Form* caption = ui::headless::LiveForms().back();
    Up('A');
    ui::headless::Advance(5000);
    EXPECT_FALSE(Live(caption));

    // A form destroyed while its first paint is pending.
    auto plain = std::make_unique<ui::Form>(ui::FormStyle::Borderless);
    const ui::Form* plainPtr = plain.get();
    plain->Show();
    ASSERT_TRUE(Live(plainPtr));
    plain.reset();
    EXPECT_FALSE(Live(plainPtr));
    ui::headless::Flush();  // paints only what is still there

    EXPECT_EQ(ui::headless::LiveForms(), std::vector<ui::Form*>{&frm});
    ui::headless::Reset();  // the application destroys the overlay
    EXPECT_TRUE(ui::headless::LiveForms().empty());
    frm_ = nullptr;
}

}  // namespace
