// The whole input path of the overlay on the headless backend: a raw record
// arrives at the hidden window, is decoded and routed to the current layout,
// which lights or unlights a rectangle (layouts 0..2), writes the strip (3)
// or opens and closes caption windows (4). Also the cost of a layout switch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/FrmMain.h"
#include "bench/AllocationCounter.h"
#include "rawinput/RawInputTestHooks.h"
#include "rawinput/RawRecord.h"
#include "ui/Application.h"
#include "ui/headless/Headless.h"

namespace {

using namespace rawinput;

constexpr RawRecord kADown = KeyboardRecord(0x1E, 0, 65, message::KeyDown, 1);
constexpr RawRecord kAUp = KeyboardRecord(0x1E, 1, 65, message::KeyUp, 1);
constexpr RawRecord kMove = MouseRecord(0, 3, -2, 2);
constexpr RawRecord kLeftDown = MouseRecord(0x0001, 0, 0, 2);
constexpr RawRecord kLeftUp = MouseRecord(0x0002, 0, 0, 2);

// A fresh overlay in an empty program folder, not a first run.
class Overlay {
public:
    explicit Overlay(int layout) {
        ui::headless::Reset();
        testhooks::Reset();
        dir_ = std::filesystem::temp_directory_path() / "taplumo-bench";
        std::filesystem::create_directories(dir_);
        std::filesystem::remove(dir_ / "config.ini");
        ui::headless::SetExePath((dir_ / "taplumo.exe").wstring());
        auto frm = std::make_unique<app::TFrmMain>();
        frm_ = frm.get();
        ui::Application::Instance().Adopt(std::move(frm));
        frm_->SetLayout(layout);
    }
    ~Overlay() {
        ui::headless::Reset();
        testhooks::Reset();
    }
    app::TFrmMain& Frm() { return *frm_; }

private:
    std::filesystem::path dir_;
    app::TFrmMain* frm_ = nullptr;
};

void Report(benchmark::State& state, std::size_t allocations, std::size_t events) {
    state.counters["allocs_per_event"] =
        benchmark::Counter(events ? static_cast<double>(allocations) / static_cast<double>(events) : 0.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
}

// One key event (half a press) through decoding and the layout's handlers.
void BM_KeyEvent(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    Overlay overlay(layout);
    std::size_t allocations = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        testhooks::DeliverInput(kADown);
        testhooks::DeliverInput(kAUp);
        allocations += count.Count();
        events += 2;
        if (layout >= 3) {
            // Let the strip drain and the released captions free themselves,
            // outside the measurement.
            state.PauseTiming();
            ui::headless::Advance(layout == 3 ? 300 : 2100);
            state.ResumeTiming();
        }
    }
    Report(state, allocations, events);
}
BENCHMARK(BM_KeyEvent)->DenseRange(0, 4)->ArgName("layout");

// A movement-only mouse record: decoded, cursor read, nothing to draw.
void BM_MouseMove(benchmark::State& state) {
    Overlay overlay(static_cast<int>(state.range(0)));
    std::size_t allocations = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        testhooks::DeliverInput(kMove);
        allocations += count.Count();
        ++events;
    }
    Report(state, allocations, events);
}
BENCHMARK(BM_MouseMove)->DenseRange(0, 4)->ArgName("layout");

// A button press and release on the mouse picture.
void BM_MouseButton(benchmark::State& state) {
    Overlay overlay(static_cast<int>(state.range(0)));
    std::size_t allocations = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        testhooks::DeliverInput(kLeftDown);
        testhooks::DeliverInput(kLeftUp);
        allocations += count.Count();
        events += 2;
    }
    Report(state, allocations, events);
}
BENCHMARK(BM_MouseButton)->DenseRange(0, 2)->ArgName("layout");

// A full switch to the layout: pictures copied or text settings read.
void BM_LayoutSwitch(benchmark::State& state) {
    Overlay overlay(0);
    const int layout = static_cast<int>(state.range(0));
    for (auto _ : state) overlay.Frm().SetLayout(layout);
}
BENCHMARK(BM_LayoutSwitch)->DenseRange(0, 4)->ArgName("layout");

}  // namespace
