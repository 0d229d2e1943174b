// The geometry tables of the three picture layouts.
#include "picture/KeyGeometry.h"

namespace picture {

namespace {

// Built at compile time: every code starts all-zero and only the drawn keys
// get a rectangle.
constexpr std::array<ui::Rect, kFullKeyCount> MakeFullKeyRects() {
    std::array<ui::Rect, kFullKeyCount> r{};
    r[0] = {585, 13, 593, 22};  // no key: the ScrollLock indicator
    r[8] = {352, 30, 421, 57};  // VK_BACK: Backspace
    r[9] = {1, 57, 41, 83};  // VK_TAB: Tab
    r[12] = {536, 84, 563, 111};  // VK_CLEAR: keypad 5 (NumLock off)
    r[13] = {375, 57, 421, 111};  // VK_RETURN: Enter (main block)
    r[14] = {590, 111, 615, 165};  // unassigned: Ent (keypad Enter)
    r[16] = {1, 111, 64, 138};  // VK_SHIFT: Shift (left)
    r[17] = {1, 138, 41, 165};  // VK_CONTROL: Ctrl (left)
    r[18] = {81, 138, 121, 165};  // VK_MENU: Alt (left)
    r[19] = {478, 4, 505, 30};  // VK_PAUSE: PB
    r[20] = {1, 84, 51, 111};  // VK_CAPITAL: Caps
    r[27] = {2, 3, 29, 30};  // VK_ESCAPE: Esc
    r[32] = {120, 138, 261, 165};  // VK_SPACE: space bar (no label)
    r[33] = {478, 30, 505, 57};  // VK_PRIOR: PU
    r[34] = {478, 57, 505, 84};  // VK_NEXT: PD
    r[35] = {451, 57, 478, 84};  // VK_END: End
    r[36] = {451, 30, 478, 57};  // VK_HOME: Home
    r[37] = {424, 138, 450, 165};  // VK_LEFT: left arrow
    r[38] = {451, 111, 478, 138};  // VK_UP: up arrow
    r[39] = {478, 138, 505, 165};  // VK_RIGHT: right arrow
    r[40] = {451, 138, 478, 165};  // VK_DOWN: down arrow
    r[44] = {424, 4, 450, 30};  // VK_SNAPSHOT: PS
    r[45] = {424, 30, 450, 57};  // VK_INSERT: Ins
    r[46] = {424, 57, 450, 84};  // VK_DELETE: Del
    r[48] = {271, 30, 298, 57};  // character 0: 0
    r[49] = {28, 30, 54, 57};  // character 1: 1
    r[50] = {55, 30, 81, 57};  // character 2: 2
    r[51] = {82, 30, 108, 57};  // character 3: 3
    r[52] = {109, 30, 135, 57};  // character 4: 4
    r[53] = {136, 30, 162, 57};  // character 5: 5
    r[54] = {163, 30, 189, 57};  // character 6: 6
    r[55] = {190, 30, 216, 57};  // character 7: 7
    r[56] = {217, 30, 243, 57};  // character 8: 8
    r[57] = {244, 30, 270, 57};  // character 9: 9
    r[65] = {51, 84, 77, 111};  // character A: A
    r[66] = {172, 111, 198, 138};  // character B: B
    r[67] = {118, 111, 144, 138};  // character C: C
    r[68] = {105, 84, 131, 111};  // character D: D
    r[69] = {95, 57, 121, 83};  // character E: E
    r[70] = {132, 84, 158, 111};  // character F: F
    r[71] = {159, 84, 185, 111};  // character G: G
    r[72] = {186, 84, 212, 111};  // character H: H
    r[73] = {230, 57, 256, 83};  // character I: I
    r[74] = {213, 84, 239, 111};  // character J: J
    r[75] = {240, 84, 266, 111};  // character K: K
    r[76] = {267, 84, 293, 111};  // character L: L
    r[77] = {226, 111, 252, 138};  // character M: M
    r[78] = {199, 111, 225, 138};  // character N: N
    r[79] = {257, 57, 283, 83};  // character O: O
    r[80] = {284, 57, 310, 83};  // character P: P
    r[81] = {41, 57, 67, 83};  // character Q: Q
    r[82] = {122, 57, 148, 83};  // character R: R
    r[83] = {78, 84, 104, 111};  // character S: S
    r[84] = {149, 57, 175, 83};  // character T: T
    r[85] = {203, 57, 229, 83};  // character U: U
    r[86] = {145, 111, 171, 138};  // character V: V
    r[87] = {68, 57, 94, 83};  // character W: W
    r[88] = {91, 111, 117, 138};  // character X: X
    r[89] = {176, 57, 202, 83};  // character Y: Y
    r[90] = {64, 111, 90, 138};  // character Z: Z
    r[91] = {41, 138, 80, 165};  // VK_LWIN: Win (left)
    r[92] = {41, 138, 80, 165};  // VK_RWIN: Win (left)
    r[93] = {341, 138, 380, 165};  // VK_APPS: App
    r[96] = {509, 138, 562, 165};  // VK_NUMPAD0: keypad 0 (wide)
    r[97] = {509, 111, 535, 138};  // VK_NUMPAD1: keypad 1
    r[98] = {536, 111, 562, 138};  // VK_NUMPAD2: keypad 2
    r[99] = {563, 111, 589, 138};  // VK_NUMPAD3: keypad 3
    r[100] = {509, 84, 535, 111};  // VK_NUMPAD4: keypad 4
    r[101] = {536, 84, 562, 111};  // VK_NUMPAD5: keypad 5
    r[102] = {563, 84, 589, 111};  // VK_NUMPAD6: keypad 6
    r[103] = {509, 57, 535, 83};  // VK_NUMPAD7: keypad 7
    r[104] = {536, 57, 562, 83};  // VK_NUMPAD8: keypad 8
    r[105] = {563, 57, 589, 83};  // VK_NUMPAD9: keypad 9
    r[106] = {563, 30, 589, 57};  // VK_MULTIPLY: keypad asterisk
    r[107] = {590, 57, 616, 111};  // VK_ADD: keypad plus (tall)
    r[109] = {590, 30, 616, 57};  // VK_SUBTRACT: keypad minus
    r[110] = {563, 138, 589, 165};  // VK_DECIMAL: keypad point
    r[111] = {536, 30, 562, 57};  // VK_DIVIDE: keypad slash
    r[112] = {51, 4, 77, 30};  // VK_F1: F1
    r[113] = {78, 4, 104, 30};  // VK_F2: F2
    r[114] = {105, 4, 131, 30};  // VK_F3: F3
    r[115] = {132, 4, 158, 30};  // VK_F4: F4
    r[116] = {183, 4, 209, 30};  // VK_F5: F5
    r[117] = {210, 4, 236, 30};  // VK_F6: F6
    r[118] = {237, 4, 263, 30};  // VK_F7: F7
    r[119] = {264, 4, 290, 30};  // VK_F8: F8
    r[120] = {313, 4, 339, 30};  // VK_F9: F9
    r[121] = {340, 4, 366, 30};  // VK_F10: F10
    r[122] = {367, 4, 393, 30};  // VK_F11: F11
    r[123] = {394, 4, 420, 30};  // VK_F12: F12
    r[144] = {509, 30, 535, 57};  // VK_NUMLOCK: Num
    r[145] = {451, 4, 477, 30};  // VK_SCROLL: SL
    r[160] = {1, 111, 63, 138};  // VK_LSHIFT: Shift (left)
    r[161] = {334, 111, 420, 138};  // VK_RSHIFT: Shift (right)
    r[162] = {1, 138, 40, 165};  // VK_LCONTROL: Ctrl (left)
    r[163] = {381, 138, 420, 165};  // VK_RCONTROL: Ctrl (right)
    r[164] = {81, 138, 120, 165};  // VK_LMENU: Alt (left)
    r[165] = {261, 138, 300, 165};  // VK_RMENU: Alt (right)
    r[186] = {294, 84, 320, 111};  // VK_OEM_1: semicolon and colon
    r[187] = {325, 30, 351, 57};  // VK_OEM_PLUS: plus over equals
    r[188] = {253, 111, 279, 138};  // VK_OEM_COMMA: comma and less-than
    r[189] = {298, 30, 324, 57};  // VK_OEM_MINUS: minus over underscore
    r[190] = {280, 111, 306, 138};  // VK_OEM_PERIOD: full stop and greater-than
    r[191] = {307, 111, 333, 138};  // VK_OEM_2: slash and question mark
    r[192] = {1, 30, 27, 57};  // VK_OEM_3: grave accent and tilde
    r[219] = {311, 57, 337, 83};  // VK_OEM_4: left bracket and brace
    r[220] = {348, 84, 374, 111};  // VK_OEM_5: backslash and vertical bar
    r[221] = {338, 57, 364, 83};  // VK_OEM_6: right bracket and brace
    r[222] = {321, 84, 347, 111};  // VK_OEM_7: apostrophe and double quote
    return r;
}

constexpr ui::Rect kNoRect{};

}  // namespace

constinit const std::array<ui::Rect, kFullKeyCount> FullKeyRects = MakeFullKeyRects();

constinit const std::array<TKeyRectRec, kMobaKeyCount> MobaKeys = {{
    {17, {1, 79, 38, 116}},  // VK_CONTROL: Ctrl
    {18, {1, 118, 38, 155}},  // VK_MENU: Alt
    {32, {235, 118, 307, 155}},  // VK_SPACE: Space
    {49, {1, 1, 38, 38}},  // character 1: 1
    {50, {40, 1, 77, 38}},  // character 2: 2
    {51, {79, 1, 116, 38}},  // character 3: 3
    {52, {118, 1, 155, 38}},  // character 4: 4
    {53, {157, 1, 194, 38}},  // character 5: 5
    {54, {196, 1, 233, 38}},  // character 6: 6
    {65, {40, 79, 77, 116}},  // character A: A
    {66, {196, 118, 233, 155}},  // character B: B
    {67, {118, 118, 155, 155}},  // character C: C
    {68, {118, 79, 155, 116}},  // character D: D
    {69, {118, 40, 155, 77}},  // character E: E
    {70, {157, 79, 194, 116}},  // character F: F
    {71, {196, 79, 233, 116}},  // character G: G
    {81, {40, 40, 77, 77}},  // character Q: Q
    {82, {157, 40, 194, 77}},  // character R: R
    {83, {79, 79, 116, 116}},  // character S: S
    {84, {196, 40, 233, 77}},  // character T: T
    {86, {157, 118, 194, 155}},  // character V: V
    {87, {79, 40, 116, 77}},  // character W: W
    {88, {79, 118, 116, 155}},  // character X: X
    {90, {40, 118, 77, 155}},  // character Z: Z
    {192, {1, 40, 38, 77}},  // VK_OEM_3: grave accent and tilde
}};

constinit const std::array<TKeyRectRec, kShooterKeyCount> ShooterKeys = {{
    {9, {0, 118, 37, 155}},  // VK_TAB: Tab
    {16, {78, 118, 131, 155}},  // VK_SHIFT: Shift
    {17, {39, 118, 76, 155}},  // VK_CONTROL: Ctrl
    {32, {133, 118, 229, 155}},  // VK_SPACE: Space
    {65, {0, 40, 37, 77}},  // character A: A
    {67, {78, 79, 115, 116}},  // character C: C
    {68, {78, 40, 115, 77}},  // character D: D
    {69, {78, 1, 115, 38}},  // character E: E
    {70, {117, 40, 154, 77}},  // character F: F
    {81, {0, 1, 37, 38}},  // character Q: Q
    {82, {117, 1, 154, 38}},  // character R: R
    {83, {39, 40, 76, 77}},  // character S: S
    {86, {117, 79, 154, 116}},  // character V: V
    {87, {39, 1, 76, 38}},  // character W: W
    {88, {39, 79, 76, 116}},  // character X: X
    {90, {0, 79, 37, 116}},  // character Z: Z
}};

constinit const std::array<TMouseRectRec, kMouseRectCount> FullMouseRects = {{
    {mbLeft, {627, 36, 656, 95}},
    {mbRight, {673, 36, 702, 95}},
    {mbMiddle, {659, 66, 669, 83}},
    {mbForward, {627, 95, 630, 102}},
    {mbBackward, {627, 105, 630, 112}},
    {mbWheelUp, {656, 57, 670, 65}},
    {mbWheelDown, {656, 85, 670, 93}},
}};

constinit const std::array<TMouseRectRec, kMouseRectCount> MobaMouseRects = {{
    {mbLeft, {235, 1, 264, 60}},
    {mbRight, {281, 1, 310, 60}},
    {mbMiddle, {267, 31, 277, 48}},
    {mbForward, {235, 60, 238, 67}},
    {mbBackward, {235, 70, 238, 77}},
    {mbWheelUp, {264, 22, 278, 30}},
    {mbWheelDown, {264, 50, 278, 58}},
}};

constinit const std::array<TMouseRectRec, kMouseRectCount> ShooterMouseRects = {{
    {mbLeft, {156, 1, 185, 60}},
    {mbRight, {202, 1, 231, 60}},
    {mbMiddle, {188, 31, 198, 48}},
    {mbForward, {156, 60, 159, 67}},
    {mbBackward, {156, 70, 159, 77}},
    {mbWheelUp, {185, 22, 199, 30}},
    {mbWheelDown, {185, 50, 199, 58}},
}};

constinit const ui::Rect NumLockLedRect{532, 13, 540, 22};
constinit const ui::Rect CapsLockLedRect{558, 13, 566, 22};

constinit const TPanelSize SingleLineDefaultSize{110, 25};
constinit const TPanelSize MultiLineDefaultSize{110, 25};

const ui::Rect& FullKeyRect(std::uint16_t code) noexcept {
    return code < FullKeyRects.size() ? FullKeyRects[code] : kNoRect;
}

const ui::Rect* FindKeyRect(std::span<const TKeyRectRec> keys, std::uint16_t code) noexcept {
    for (const TKeyRectRec& rec : keys)
        if (rec.Key == code) return &rec.Rect;
    return nullptr;
}

const ui::Rect* FindMouseRect(std::span<const TMouseRectRec> mouse, TMyMouseButton button) noexcept {
    for (const TMouseRectRec& rec : mouse)
        if (rec.Button == button) return &rec.Rect;
    return nullptr;
}

}  // namespace picture
