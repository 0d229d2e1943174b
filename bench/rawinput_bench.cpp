// Cost of one raw input record from the decoded record to the overlay's
// handlers, and the allocations it makes (there should be none).
//
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"

#include "rawinput/RawDecode.h"
#include "rawinput/RawInputObject.h"
#include "rawinput/RawInputTestHooks.h"
#include "ui/headless/Headless.h"

namespace {

using namespace rawinput;

// Stands in for the overlay: six handlers bound to an object, as the
// overlay assigns them; the raw data, move and signed wheel events stay
// unassigned.
struct Overlay {
    std::uint32_t keys = 0;
    std::uint32_t buttons = 0;
    std::uint32_t wheels = 0;

    void RawKeyDown(TRIOKeyBoard*, std::uint16_t key, bool isLeft, std::uintptr_t) { keys += key + isLeft; }
    void RawKeyUp(TRIOKeyBoard*, std::uint16_t key, bool isLeft, std::uintptr_t) { keys -= key + isLeft; }
    void RawMouseDown(TRIOKeyBoard*, TMyMouseButton b, std::int32_t, std::int32_t, std::uintptr_t) { buttons += b; }
    void RawMouseUp(TRIOKeyBoard*, TMyMouseButton b, std::int32_t, std::int32_t, std::uintptr_t) { buttons -= b; }
    void RawMouseWheelUp(TRIOKeyBoard*, ui::Point, std::uintptr_t) { ++wheels; }
    void RawMouseWheelDown(TRIOKeyBoard*, ui::Point, std::uintptr_t) { --wheels; }

    void Attach(TRIOKeyBoard& k) {
        k.SetOnRawKeyDown([this](TRIOKeyBoard* s, std::uint16_t key, bool l, std::uintptr_t h) { RawKeyDown(s, key, l, h); });
        k.SetOnRawKeyUp([this](TRIOKeyBoard* s, std::uint16_t key, bool l, std::uintptr_t h) { RawKeyUp(s, key, l, h); });
        k.SetOnRawMouseDown([this](TRIOKeyBoard* s, TMyMouseButton b, std::int32_t x, std::int32_t y, std::uintptr_t h) {
            RawMouseDown(s, b, x, y, h);
        });
        k.SetOnRawMouseUp([this](TRIOKeyBoard* s, TMyMouseButton b, std::int32_t x, std::int32_t y, std::uintptr_t h) {
            RawMouseUp(s, b, x, y, h);
        });
        k.SetOnRawMouseWheelUp([this](TRIOKeyBoard* s, ui::Point p, std::uintptr_t h) { RawMouseWheelUp(s, p, h); });
        k.SetOnRawMouseWheelDown([this](TRIOKeyBoard* s, ui::Point p, std::uintptr_t h) { RawMouseWheelDown(s, p, h); });
    }
};

struct Setup {
    Setup() {
        ui::headless::Reset();
        testhooks::Reset();
        ui::headless::SetCursorPos({640, 360});
    }
    ~Setup() { testhooks::Reset(); }
};

constexpr RawRecord kKeyDown = KeyboardRecord(0x1D, 2, 0x11, message::KeyDown, 0x51);  // right Ctrl
constexpr RawRecord kKeyUp = KeyboardRecord(0x1D, 3, 0x11, message::KeyUp, 0x51);
constexpr RawRecord kMove = MouseRecord(0, 3, -2, 0x77);
constexpr RawRecord kLeftDown = MouseRecord(0x00000001, 0, 0, 0x77);
constexpr RawRecord kWheelForward = MouseRecord(0x00780400, 0, 0, 0x77);

void BM_DecodeKeyAndButtonWord(benchmark::State& state) {
    std::uint16_t flags = 2;
    std::uint32_t word = 0x00780400;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flags);
        benchmark::DoNotOptimize(word);
        benchmark::DoNotOptimize(IsLeftKey(0x1D, flags, 0x11));
        benchmark::DoNotOptimize(KeyTransitionOf(message::SysKeyDown));
        benchmark::DoNotOptimize(ClassifyButtonWord(word));
    }
}
BENCHMARK(BM_DecodeKeyAndButtonWord);

// One record through HandleRecord to the handlers.
void RunRecord(benchmark::State& state, const RawRecord& a, const RawRecord& b) {
    Setup setup;
    TRIOKeyBoard k;
    Overlay overlay;
    overlay.Attach(k);
    k.SetActive(true);
    for (auto _ : state) {
        k.HandleRecord(a);
        k.HandleRecord(b);
    }
    benchmark::DoNotOptimize(overlay);
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeyRecord(benchmark::State& state) { RunRecord(state, kKeyDown, kKeyUp); }
BENCHMARK(BM_KeyRecord);

// A movement-only record ends after the move event (no handler for it).
void BM_MoveOnlyMouseRecord(benchmark::State& state) { RunRecord(state, kMove, kMove); }
BENCHMARK(BM_MoveOnlyMouseRecord);

void BM_WheelRecord(benchmark::State& state) { RunRecord(state, kWheelForward, kWheelForward); }
BENCHMARK(BM_WheelRecord);

// The way a WM_INPUT reaches the object on the headless backend: routing to
// the registered window, the Active check and the error guard.
void BM_KeyRecordDelivered(benchmark::State& state) {
    Setup setup;
    TRIOKeyBoard k;
    Overlay overlay;
    overlay.Attach(k);
    k.SetActive(true);
    for (auto _ : state) {
        testhooks::DeliverInput(kKeyDown);
        testhooks::DeliverInput(kKeyUp);
    }
    benchmark::DoNotOptimize(overlay);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyRecordDelivered);

// Allocations per record over a mix of key, move, button and wheel records,
// all handlers set.
void BM_AllocationsPerRecord(benchmark::State& state) {
    Setup setup;
    TRIOKeyBoard k;
    Overlay overlay;
    overlay.Attach(k);
    k.SetOnRawKeyboardData([](TRIOKeyBoard*, RawKeyboard d, std::uintptr_t) { benchmark::DoNotOptimize(d); });
    k.SetOnRawMouseData([](TRIOKeyBoard*, RawMouse d, std::uintptr_t) { benchmark::DoNotOptimize(d); });
    k.SetOnRawMouseMove([](TRIOKeyBoard*, std::int32_t x, std::int32_t, std::uintptr_t) { benchmark::DoNotOptimize(x); });
    k.SetOnRawMouseWheel([](TRIOKeyBoard*, std::int32_t d, ui::Point, std::uintptr_t) { benchmark::DoNotOptimize(d); });
    k.SetActive(true);
    const RawRecord records[] = {kKeyDown, kKeyUp, kMove, kLeftDown, kWheelForward};
    std::size_t allocations = 0;
    std::size_t handled = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        for (const RawRecord& r : records) testhooks::DeliverInput(r);
        allocations += count.Count();
        handled += std::size(records);
    }
    benchmark::DoNotOptimize(overlay);
    state.counters["allocs_per_record"] =
        benchmark::Counter(handled ? static_cast<double>(allocations) / static_cast<double>(handled) : 0.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(handled));
}
BENCHMARK(BM_AllocationsPerRecord);

}  // namespace

