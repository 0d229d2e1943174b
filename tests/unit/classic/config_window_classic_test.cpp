// The classic build's settings window: Chinese only, no language choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/FakeOverlayHost.h"
#include "settings/ConfigHost.h"
#include "settings/UnitConfig.h"
#include "text/UnitMultiLines.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace {

namespace fs = std::filesystem;
using settings::TFrmConfig;

using testing_support::FakeOverlay;

// The constructor and destructor, not SetUp and TearDown, reset the headless state. The title set
// here later becomes the caption of error boxes. The folder is removed before it is created, so
// files from an earlier run cannot be read by this one.
class ClassicConfigWindowTest : public ::testing::Test {
protected:
    ClassicConfigWindowTest() {
        ui::headless::Reset();
        ui::Application::Instance().SetTitle(L"键影秀(Taplumo)1.1.1.0");
        dir_ = fs::temp_directory_path() / "taplumo-config-classic";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        host.path = (dir_ / "config.ini").wstring();
        // This true value is why the direction list is expected at item index 1 after creation.
        host.directionIsDown = true;  // creation shows it in the direction list
        host.inputActive = false;     // as the settings action leaves it
    }
    // Refused profile writes are switched off here because a test turns them on, and the switch
    // would otherwise carry into later tests. The temporary folder is deleted last.
    ~ClassicConfigWindowTest() override {
        ui::headless::Reset();
        ui::headless::SetProfileWritesRefused(false);
        fs::remove_all(dir_);
    }
    // The window is built against the fake host and handed to the application through Adopt. The
    // returned reference is usable only while the application owns the window, and closing the
    // window ends that ownership.
    TFrmConfig& Create() {
        auto window = std::make_unique<TFrmConfig>(host);
        TFrmConfig& made = *window;
        ui::Application::Instance().Adopt(std::move(window));
        return made;
    }

    // This fake stands in for the main window. Tests read its counters and flags to see what the
    // settings window did to it.
    FakeOverlay host;
    fs::path dir_;
};

// This depth-first search checks the root first and then each child's whole subtree. It returns as
// soon as any control in the tree carries the name.
bool HasControlNamed(const ui::Control& root, const std::wstring& name) {
    if (root.Name() == name) return true;
    for (const ui::Control* child : root.Children()) {
        if (HasControlNamed(*child, name)) return true;
    }
    return false;
}

TEST_F(ClassicConfigWindowTest, ChineseDesignTextsAndNoLanguageChoice) {
    TFrmConfig& window = Create();
    // Creation ends with the direction list: no texts applied, no menu update.
    EXPECT_EQ(host.mainFormUICalls, 0);
    EXPECT_EQ(window.cbbDirection.ItemIndex(), 1);
    // The host is still in its loading state right after creation, in line with no texts applied
    // and no menu update.
    EXPECT_TRUE(host.configLoading);
    EXPECT_FALSE(HasControlNamed(window, L"cbbUILanguage"));
    EXPECT_FALSE(HasControlNamed(window, L"lblLBLSelectLanguage"));
    EXPECT_TRUE(HasControlNamed(window, L"cbbDirection"));

    EXPECT_EQ(window.Caption(), L"设置");
    EXPECT_EQ(window.grp1.Caption(), L"主界面设置");
    EXPECT_EQ(window.lbl3.Caption(), L"透明度：");
    EXPECT_EQ(window.rg1.Caption(), L"选择布局");
    EXPECT_EQ(window.rg1.Items(), (std::vector<std::wstring>{L"完全键盘+鼠标", L"MOBA游戏", L"射击游戏",
                                                              L"极简 单行", L"极简 多行"}));
    EXPECT_EQ(window.cbbDirection.Items(), (std::vector<std::wstring>{L"向上", L"向下"}));
    EXPECT_EQ(window.btn1.Caption(), L"关闭");
    EXPECT_EQ(window.btnSetTextFont2.Caption(), L"设置");

    // Everything else is the same: live after the first paint, same samples and widths.
    window.Show();
    ui::headless::Flush();
    // Choosing the fourth layout (index 3) as a user would makes the host show layout 3 with its
    // sample text, and the window width ends up at 645.
    window.rg1.NotifyUserSelect(3);
    EXPECT_EQ(window.Width(), 645);
    EXPECT_EQ(host.stripLabel.Caption(), L"ABC123");
    EXPECT_EQ(host.layout, 3);
}

// With profile writes refused, closing the window tries to save and fails. It shows one box whose
// caption is the title set in the fixture, and still closes: the application no longer owns the
// window, the host no longer has the settings open, and input is active again.
TEST_F(ClassicConfigWindowTest, ARefusedWriteIsReportedInChinese) {
    ui::headless::SetProfileWritesRefused(true);
    TFrmConfig& window = Create();
    window.Show();
    ui::headless::Flush();
    window.Close();
    ui::headless::Flush();

    ASSERT_EQ(ui::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(ui::headless::MessageBoxes()[0].text, L"保存设置出错，可能当前目录没权限写文件");
    EXPECT_EQ(ui::headless::MessageBoxes()[0].caption, L"键影秀(Taplumo)1.1.1.0");
    EXPECT_FALSE(ui::Application::Instance().Owns(&window));
    EXPECT_FALSE(host.configOpen);
    EXPECT_TRUE(host.inputActive);
}

}  // namespace
