// The interface language: bilingual texts ("Chinese|English") and the choice
// of one half, made at start-up from the system language name.
#pragma once

#include <string>
#include <string_view>

#include "TaplumoVersion.h"

namespace settings {

// The half of a bilingual text for the current language: before the first
// "|" in Chinese, everything after it in English; a text without "|" is the
// same in both.
std::wstring SelectLanguage(std::wstring_view Str, bool IsCHS);

// Simplified Chinese when the system language name contains "中文" and, asked
// again, "简体"; English otherwise. `languageName` is asked each time.
template <class NameSource>
bool DetectIsCHS(NameSource languageName) {
    if (languageName().find(L"中文") == std::wstring::npos) return false;
    return languageName().find(L"简体") != std::wstring::npos;
}

// Whether the classic build may run: the system language name contains
// "中文" or "简体".
bool ClassicLanguageAccepted(std::wstring_view languageName);

// Every bilingual text of the program.
namespace texts {
inline constexpr std::wstring_view grp1 = L"主界面设置|MainUI config";
inline constexpr std::wstring_view lbl6 = L"竖直方向位置：|Position Vertical";
inline constexpr std::wstring_view lbl7 = L"水平方向位置：|Position Horizontal";
inline constexpr std::wstring_view lbl3 = L"透明度：|Transparency:";
inline constexpr std::wstring_view rg1Caption = L"选择布局|Select Layout";
inline constexpr std::wstring_view rg1Items[5] = {
    L"完全键盘+鼠标|Keyboard+Mouse", L"MOBA游戏|MOBA Game", L"射击游戏|Shot Game", L"极简 单行|Minimize",
    L"极简 多行|MinMultiLines",
};
inline constexpr std::wstring_view lbl5 = L"极简 单行 布局设置|Minimize config";
inline constexpr std::wstring_view BackgroundColor = L"背板底色：|BackgroundColor:";
inline constexpr std::wstring_view SetButton = L"设置|Set";
inline constexpr std::wstring_view BackgroundWidth = L"背板宽度：|BackgroundWidth:";
inline constexpr std::wstring_view BackgroundHeight = L"背板高度：|BackgroundHeight:";
inline constexpr std::wstring_view TextFont = L"设置文字字体|TextFont:";
inline constexpr std::wstring_view lbl12 = L"极简 多行 布局设置|MinMultiLines config";
inline constexpr std::wstring_view lbl14 = L"消隐方向：|Hidden:";
inline constexpr std::wstring_view DirectionItems[2] = {L"向上|Up", L"向下|Down"};
inline constexpr std::wstring_view btn1 = L"关闭|Close";
inline constexpr std::wstring_view ConfigCaption = L"设置|Configuration";
inline constexpr std::wstring_view AppTitle = L"键影秀(Taplumo)|Taplumo";
// The version shown after the title (from the project version, see TaplumoVersion.h).
inline constexpr std::wstring_view VersionLabel = L"" TAPLUMO_VERSION_LABEL;
inline constexpr std::wstring_view N1 = L"关于...(&A)|&About...";
inline constexpr std::wstring_view X1 = L"退出(&X)|E&xit";
inline constexpr std::wstring_view S1 = L"设置(&S)|&Settings";
inline constexpr std::wstring_view HidePasswordsItem = L"隐藏密码输入(&P)|Hide &password typing";
inline constexpr std::wstring_view PauseItem = L"隐藏输入(&H)|&Hide input";
inline constexpr std::wstring_view NoPauseHotkey = L"无暂停热键（无法使用）：|No pause hotkey (not usable): ";
inline constexpr std::wstring_view AboutQuestionCaption = L"访问软件发布地址？|Goto website";
inline constexpr std::wstring_view AboutQuestionText = L"发布网址中可能有其它功能版本|There are another version software";
inline constexpr std::wstring_view ExtractCode = L"提取码：wt3p|Extract Code: wt3p";
inline constexpr std::wstring_view SaveError =
    L"保存设置出错，可能当前目录没权限写文件|Write config.ini error, maybe no rights in current folder";
// Shown with the release page's address when the shell cannot be used to open it.
inline constexpr std::wstring_view OpenAddressYourself =
    L"无法打开浏览器，请在浏览器中访问：|The browser could not be opened. Please visit:";
inline constexpr std::wstring_view About =
    L"1、本软件仅用于显示鼠标与键盘按键\n\n"
    L"2、本软件不会用任何方式保存和发送按键信息\n\n"
    L"3、本程序也有相应的“英文+简体中文”双语版，可自行到百度盘下载"
    L"|"
    L"1.Only show the keyboard and mouse keys on screen             \n\n"
    L"2.Absolutely not save or send the keys to anywhere\n\n"
    L"3.If you need multilanguages version, download it from BaiduDisk)";

// The classic build's texts: Chinese, with English lines in parentheses.
inline constexpr std::wstring_view ClassicAbout =
    L"1、本软件仅用于显示鼠标与键盘按键\n(Only show the keyboard and mouse keys on screen)          \n\n"
    L"2、本软件不会用任何方式保存和发送按键信息\n(Absolutely not save or send the keys to anywhere)\n\n"
    L"3、本程序也有相应的“英文+简体中文”双语版，可到百度盘下载\n(If you need english version, download it from BaiduDisk)";
inline constexpr std::wstring_view ClassicNotChinese = L"The OS language is not Simplified Chinese, find the English version?";
inline constexpr std::wstring_view ClassicCode = L"Code:wt3p";
}  // namespace texts

// Texts that read the same in both languages.
namespace texts {
inline constexpr std::wstring_view DesignTitle = L"键影秀(Taplumo)";
inline constexpr std::wstring_view AlreadyRunning = L"程序已经运行";
inline constexpr std::wstring_view AlreadyRunningCaption = L"提示";
inline constexpr std::wstring_view UILanguageLabel = L"UI Language:";
inline constexpr std::wstring_view UILanguageItems[2] = {L"简体中文", L"English"};
}  // namespace texts

// The release web page that About offers to open.
inline constexpr std::wstring_view ReleasePageAddress = L"https://github.com/taplumo/taplumo/releases";

}  // namespace settings
