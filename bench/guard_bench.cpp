// The password guard on the key path: one key event (half a press) from the
// raw record to the layout, with the focus in an ordinary edit (shown) and in
// a password edit (guarded: nothing drawn), after the focus was judged once.
// Allocations per event are counted; the guard adds none.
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
constexpr std::uintptr_t kOrdinary = 0x100;
constexpr std::uintptr_t kPassword = 0x200;

void BM_GuardedKeyEvent(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    const bool guarded = state.range(1) != 0;
    ui::headless::Reset();
    testhooks::Reset();
    const auto dir = std::filesystem::temp_directory_path() / "taplumo-guard-bench";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "config.ini");
    ui::headless::SetExePath((dir / "taplumo.exe").wstring());
    ui::headless::DescribeWindow(kOrdinary, {L"Edit", false}, {});
    ui::headless::DescribeWindow(kPassword, {L"Edit", true}, {});
    ui::headless::SetFocusedWindow(guarded ? kPassword : kOrdinary);
    auto frm = std::make_unique<app::TFrmMain>();
    app::TFrmMain& overlay = *frm;
    ui::Application::Instance().Adopt(std::move(frm));
    overlay.SetLayout(layout);
    testhooks::DeliverInput(kADown);  // the one judgement after the focus moved
    testhooks::DeliverInput(kAUp);
    if (overlay.State.KeysHidden != guarded) state.SkipWithError("the guard did not judge the field as expected");

    std::size_t allocations = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        testhooks::DeliverInput(kADown);
        testhooks::DeliverInput(kAUp);
        allocations += count.Count();
        events += 2;
        if (layout >= 3 && !guarded) {
            state.PauseTiming();
            ui::headless::Advance(layout == 3 ? 300 : 2100);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_event"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(events));
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    ui::headless::Reset();
    testhooks::Reset();
}
BENCHMARK(BM_GuardedKeyEvent)->ArgsProduct({{0, 3, 4}, {0, 1}})->ArgNames({"layout", "guarded"});

}  // namespace
