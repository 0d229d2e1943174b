// The classic build's file version text and its key names.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "text/OrvFunctions.h"
#include "ui/headless/Headless.h"

namespace {

class ClassicText : public ::testing::Test {
protected:
    // The headless state is reset both before and after each test, so a version set by one case
    // cannot reach other tests.
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }
};

TEST_F(ClassicText, FileVersionString) {
    struct Case {
        std::optional<std::array<std::uint16_t, 4>> version;
        std::wstring text;
    };
    // Each of the four fields is printed in plain decimal with dots between them, up to 65535 for
    // a 16-bit field. No version information gives the same text as an all-zero version.
    const Case cases[] = {
        {std::array<std::uint16_t, 4>{1, 1, 0, 0}, L"1.1.0.0"},
        {std::array<std::uint16_t, 4>{65535, 0, 12, 300}, L"65535.0.12.300"},
        {std::array<std::uint16_t, 4>{0, 0, 0, 0}, L"0.0.0.0"},
        {std::nullopt, L"0.0.0.0"},
    };
    for (const Case& c : cases) {
        ui::headless::SetExeFileVersion(c.version);
        EXPECT_EQ(text::GetFileVersionString(), c.text);
    }
}

TEST_F(ClassicText, SameKeyNames) {
    // Codes 17 and 162 get different names, code 173 gets a Chinese name, and code 226 gets an
    // empty string.
    EXPECT_EQ(text::GetKeyName(17), L"Control");
    EXPECT_EQ(text::GetKeyName(162), L"Ctrl");
    EXPECT_EQ(text::GetKeyName(173), L"保留");
    EXPECT_EQ(text::GetKeyName(226), L"");
}

}  // namespace
