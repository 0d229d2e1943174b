// Message timers: one hidden message-only window receives WM_TIMER for every
// timer of the process; each timer has its own id, never reused, so a tick
// that was already queued for a destroyed timer finds nobody and is dropped.
#include "ui/win32/WindowPeer.h"

#include <unordered_map>

#include "ui/Application.h"
#include "ui/Timer.h"

namespace ui::win32 {

namespace {

constexpr UINT_PTR kFirstTimerId = 1;

class TimerPeerWin32;

class TimerRegistry {
public:
    // Lives until the process ends: timers owned by objects with static
    // lifetime may still be destroyed after every static of this file.
    static TimerRegistry& Instance() {
        static TimerRegistry* const registry = new TimerRegistry;
        return *registry;
    }

    HWND Window() {
        if (!window_) window_ = CreateTimerWindow();
        return window_.Get();
    }

    UINT_PTR Add(TimerPeerWin32& peer) {
        const UINT_PTR id = nextId_++;
        timers_.emplace(id, &peer);
        return id;
    }
    void Remove(UINT_PTR id) { timers_.erase(id); }
    TimerPeerWin32* Find(UINT_PTR id) const {
        const auto it = timers_.find(id);
        return it == timers_.end() ? nullptr : it->second;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    static UniqueWindow CreateTimerWindow() {
        static const ATOM atom = RegisterClassOnce(kTimerClass, &Proc);
        (void)atom;
        HWND hwnd = ::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
        if (!hwnd) {
            ReportLastError(L"CreateWindowExW");
            throw Error(L"Cannot create a window");
        }
        return UniqueWindow(hwnd);
    }

    UniqueWindow window_;
    std::unordered_map<UINT_PTR, TimerPeerWin32*> timers_;
    UINT_PTR nextId_ = kFirstTimerId;
};

class TimerPeerWin32 final : public TimerPeer {
public:
    explicit TimerPeerWin32(Timer& timer) : timer_(timer), id_(TimerRegistry::Instance().Add(*this)) {}
    ~TimerPeerWin32() override {
        Stop();
        TimerRegistry::Instance().Remove(id_);
    }
    TimerPeerWin32(const TimerPeerWin32&) = delete;
    TimerPeerWin32& operator=(const TimerPeerWin32&) = delete;

    // SetTimer with an existing id replaces that timer: the period restarts now.
    void Start(unsigned intervalMs) override {
        if (::SetTimer(TimerRegistry::Instance().Window(), id_, intervalMs, nullptr) == 0) {
            ReportLastError(L"SetTimer");
            return;
        }
        running_ = true;
    }

    void Stop() override {
        if (!running_) return;
        running_ = false;
        if (!::KillTimer(TimerRegistry::Instance().Window(), id_)) ReportLastError(L"KillTimer");
    }

    void OnTick() {
        if (!running_) return;  // a tick queued before Stop
        Timer& t = timer_;
        Application::Instance().Guard([&t] { t.NotifyTick(); });
    }

private:
    Timer& timer_;
    const UINT_PTR id_;
    bool running_ = false;
};

LRESULT CALLBACK TimerRegistry::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        if (TimerPeerWin32* peer = Instance().Find(static_cast<UINT_PTR>(wp))) peer->OnTick();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HWND TimerWindow() { return TimerRegistry::Instance().Window(); }

}  // namespace ui::win32

namespace ui {

std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) { return std::make_unique<win32::TimerPeerWin32>(timer); }

}  // namespace ui
