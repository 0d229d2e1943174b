// libFuzzer target: arbitrary raw input records through the overlay's whole
// input path on the headless backend — the hidden window of the raw input
// object, TRIOKeyBoard::HandleRecord's decoding, the overlay's handlers in
// every layout (lit rectangles, the strip, caption windows) — mixed with the
// clock moving on (flash, strip and caption timers), layout switches, lock
// key states and cursor positions. Input never raises an error: a message
// box (an error reaching the message loop) aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/FrmMain.h"
#include "rawinput/RawInputObject.h"
#include "rawinput/RawInputTestHooks.h"
#include "rawinput/RawRecord.h"
#include "ui/Application.h"
#include "ui/headless/Headless.h"

namespace {

using namespace rawinput;

// The input, read front to back; past its end every read gives zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    template <class T>
    T Take() {
        T value{};
        std::uint8_t raw[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof(T) && pos_ < size_; ++i) raw[i] = data_[pos_++];
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr std::uint32_t kMessages[] = {message::KeyDown, message::KeyUp, message::SysKeyDown, message::SysKeyUp};
constexpr std::uint32_t kButtonWords[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x00780400,
                                          0xFF880400};
constexpr int kLockKeys[] = {0x14, 0x90, 0x91};  // CapsLock, NumLock, ScrollLock

RawRecord KeyboardFrom(Bytes& in) {
    const auto makeCode = in.Take<std::uint16_t>();
    const auto flags = in.Take<std::uint16_t>();
    const auto vkey = in.Take<std::uint16_t>();
    const auto pick = in.Take<std::uint8_t>();
    // Mostly the four real messages; sometimes any value at all.
    const std::uint32_t message = pick < 240 ? kMessages[pick % 4] : in.Take<std::uint32_t>();
    return KeyboardRecord(makeCode, flags, vkey, message, in.Take<std::uint8_t>());
}

RawRecord MouseFrom(Bytes& in) {
    const auto pick = in.Take<std::uint8_t>();
    const std::uint32_t buttons = pick < 200 ? kButtonWords[pick % std::size(kButtonWords)]
                                             : (pick < 220 ? 0u : in.Take<std::uint32_t>());
    RawRecord r = MouseRecord(buttons, in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::uint8_t>());
    r.mouse.usFlags = in.Take<std::uint16_t>();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    ui::headless::Reset();
    testhooks::Reset();
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("taplumo-fuzz-overlay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "config.ini");
    ui::headless::SetExePath((dir / "taplumo.exe").wstring());

    auto owned = std::make_unique<app::TFrmMain>();
    app::TFrmMain& frm = *owned;
    ui::Application::Instance().Adopt(std::move(owned));
    frm.SetLayout(in.Take<std::uint8_t>() % 5);

    while (!in.Empty()) {
        switch (in.Take<std::uint8_t>() % 8) {
            case 0:
            case 1:
            case 2:
                testhooks::DeliverInput(KeyboardFrom(in));
                break;
            case 3:
            case 4:
                testhooks::DeliverInput(MouseFrom(in));
                break;
            case 5: {  // a record of another type (HID) or a header of any type
                RawRecord r = KeyboardFrom(in);
                r.header.dwType = in.Take<std::uint8_t>() < 128 ? record::Hid : in.Take<std::uint32_t>();
                if (frm.RawKeyBoard) testhooks::SendInputMessage(frm.RawKeyBoard->Handle(), r);
                break;
            }
            case 6:
                ui::headless::Advance(in.Take<std::uint16_t>() % 3000);
                break;
            case 7: {
                const auto what = in.Take<std::uint8_t>();
                if (what < 64) {
                    frm.SetLayout(what % 5);
                } else if (what < 160) {
                    ui::headless::SetKeyToggled(kLockKeys[what % 3], what & 1);
                } else {
                    ui::headless::SetCursorPos({in.Take<std::int16_t>(), in.Take<std::int16_t>()});
                }
                break;
            }
        }
    }
    ui::headless::Advance(5000);
    if (!ui::headless::MessageBoxes().empty()) {
        std::fprintf(stderr, "an error reached the message loop during input\n");
        std::abort();
    }
    ui::headless::Reset();
    testhooks::Reset();
    return 0;
}
