// guardlatency.exe: how long the password guard takes, under Wine or on
// Windows, from a focus change to its updated judgement. One process holds an
// ordinary edit, an ES_PASSWORD edit and a control whose accessible object is
// protected (tools/pwfields/SecretAccessible.h); the program's own watcher,
// focus inspector and guard follow EVENT_OBJECT_FOCUS raised for each in
// turn, and the time from NotifyWinEvent to the changed judgement is taken
// with QueryPerformanceCounter. Prints p50, p95 and max per kind of field.
//   wine build/windows/guardlatency.exe [rounds]
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guard/InputGuard.h"
#include "tools/pwfields/SecretAccessible.h"
#include "ui/Application.h"
#include "ui/FocusInspector.h"
#include "ui/SystemEvents.h"

namespace {

struct NoKeys final : guard::KeyReceiver {
    void ReceiveKeyDown(std::uint16_t, bool) override {}
    void ReceiveKeyUp(std::uint16_t, bool) override {}
};

// Turns a QueryPerformanceCounter difference into milliseconds; for example, 3,000 ticks at a
// frequency of 10,000,000 gives 0.3 ms.
double Ms(LONGLONG ticks, LONGLONG freq) { return 1000.0 * static_cast<double>(ticks) / static_cast<double>(freq); }

void Print(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-34s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    // Nearest-rank quantile: with 100 samples, q = 0.95 picks index (size_t)(94.05 + 0.5) = 94 and
    // q = 0.5 picks index 50; the min keeps the index inside the vector.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1) + 0.5))]; };
    std::printf("%-34s n=%zu p50=%.3f ms p95=%.3f ms max=%.3f ms\n", what, ms.size(), at(0.5), at(0.95), ms.back());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // _wtoi gives 0 for text that is not a number, so a bad or non-positive argument still runs
    // one round; with no argument it runs 100.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 100;
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    WNDCLASSW wc{};
    wc.lpfnWndProc = pwfields::SecretWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"GuardLatencySecret";
    ::RegisterClassW(&wc);
    // None of these windows is shown or given focus; the focus change is only announced through
    // NotifyWinEvent, with each window as the source.
    HWND top = ::CreateWindowExW(0, L"Static", L"guard latency", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND ordinary = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
    HWND password = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | ES_PASSWORD, 0, 20, 100, 20, top, nullptr, nullptr,
                                      nullptr);
    HWND secret = ::CreateWindowExW(0, L"GuardLatencySecret", L"", WS_CHILD, 0, 40, 100, 20, top, nullptr, nullptr,
                                    nullptr);

    ui::FocusInspector inspector;
    bool keysHidden = false, mouseHidden = false;
    NoKeys keys;
    guard::InputGuard guard(inspector, keys, {keysHidden, mouseHidden});
    ui::SystemEventWatcher watcher;
    // Every event the watcher delivers goes to the guard; the handler is added before Start.
    watcher.Add([&](const ui::SystemEvent& e) { guard.OnSystemEvent(e); });
    watcher.Start();

    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    std::vector<double> toOrdinary, toPassword, toProtected;
    int lost = 0;
    struct Step {
        HWND window;
        guard::Field expected;
        std::vector<double>* into;
    };
    // Each special field is followed by the ordinary edit, so every step changes the guard's
    // judgement. Without that, the condition in the loop could already hold before the event
    // arrives, and the step would measure almost nothing.
    const Step steps[] = {{password, guard::Field::Password, &toPassword},
                          {ordinary, guard::Field::Ordinary, &toOrdinary},
                          {secret, guard::Field::Password, &toProtected},
                          {ordinary, guard::Field::Ordinary, &toOrdinary}};
    for (int round = 0; round < rounds; ++round) {
        for (const Step& s : steps) {
            LARGE_INTEGER start, now;
            ::QueryPerformanceCounter(&start);
            ::NotifyWinEvent(EVENT_OBJECT_FOCUS, s.window, OBJID_CLIENT, CHILDID_SELF);
            bool done = false;
            for (;;) {
                // Pumps this thread's messages so the watcher's event reaches the guard; then the
                // judgement is checked against the step's expected field.
                ui::Application::Instance().ProcessMessages();
                ::QueryPerformanceCounter(&now);
                // For the protected control the step counts as judged only once the guard also
                // holds no keys.
                if (guard.FocusField() == s.expected && (s.window != secret || guard.HeldKeys() == 0)) {
                    done = true;
                    break;
                }
                // After 5000 ms without the expected judgement the step is abandoned and counted
                // as lost, not sampled.
                if (Ms(now.QuadPart - start.QuadPart, freq.QuadPart) > 5000) break;
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            // The time recorded is from before NotifyWinEvent to the check that first saw the
            // expected judgement.
            if (done)
                s.into->push_back(Ms(now.QuadPart - start.QuadPart, freq.QuadPart));
            else
                ++lost;
        }
    }
    watcher.Stop();
    Print("focus -> ordinary edit (class)", toOrdinary);
    Print("focus -> ES_PASSWORD edit (style)", toPassword);
    Print("focus -> protected control (MSAA)", toProtected);
    std::printf("changes not judged within 5 s: %d\n", lost);
    ::DestroyWindow(top);
    // The exit code is 1 when any step went unjudged, even if every other sample was recorded.
    return lost == 0 ? 0 : 1;
}
