// Where every key, mouse button and lock indicator sits on the six layout
// pictures, and the default sizes of the two text panels. All of it is
// constant data; the lookups only read it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rawinput/MouseButton.h"
#include "ui/Types.h"

namespace picture {

// A key of a cluster picture: its virtual-key code and its rectangle.
struct TKeyRectRec {
    std::uint16_t Key;
    ui::Rect Rect;
};

// A mouse region of a picture: the button (or wheel segment) and its rectangle.
struct TMouseRectRec {
    TMyMouseButton Button;
    ui::Rect Rect;
};

// A panel size in pixels, width first.
struct TPanelSize {
    std::int32_t Width;
    std::int32_t Height;
};

// Codes 0..222 have an entry in the full-keyboard table.
inline constexpr std::size_t kFullKeyCount = 223;
inline constexpr std::size_t kMobaKeyCount = 25;
inline constexpr std::size_t kShooterKeyCount = 16;
inline constexpr std::size_t kMouseRectCount = 7;

// Layout 0, the full keyboard, indexed by virtual-key code. Entry 0 is the
// ScrollLock indicator; entry 14 the keypad Enter; 161, 163 and 165 the right
// Shift, Ctrl and Alt. Codes without a key hold the all-zero rectangle.
extern const std::array<ui::Rect, kFullKeyCount> FullKeyRects;

// Layouts 1 (MOBA) and 2 (shooter): the drawn keys, in search order.
extern const std::array<TKeyRectRec, kMobaKeyCount> MobaKeys;
extern const std::array<TKeyRectRec, kShooterKeyCount> ShooterKeys;

// The mouse of layouts 0, 1 and 2, one record per TMyMouseButton in order.
extern const std::array<TMouseRectRec, kMouseRectCount> FullMouseRects;
extern const std::array<TMouseRectRec, kMouseRectCount> MobaMouseRects;
extern const std::array<TMouseRectRec, kMouseRectCount> ShooterMouseRects;

// The NumLock and CapsLock indicators of layout 0 (ScrollLock is FullKeyRects[0]).
extern const ui::Rect NumLockLedRect;
extern const ui::Rect CapsLockLedRect;

// Default sizes of the single-line panel and of the multi-line panel.
extern const TPanelSize SingleLineDefaultSize;
extern const TPanelSize MultiLineDefaultSize;

// The full-keyboard rectangle of any 16-bit code; codes past 222 have none
// and yield the all-zero rectangle.
const ui::Rect& FullKeyRect(std::uint16_t code) noexcept;

// The rectangle of the first record whose Key is `code`, or nullptr.
const ui::Rect* FindKeyRect(std::span<const TKeyRectRec> keys, std::uint16_t code) noexcept;

// The rectangle of the first record whose Button is `button`, or nullptr.
const ui::Rect* FindMouseRect(std::span<const TMouseRectRec> mouse, TMyMouseButton button) noexcept;

}  // namespace picture
