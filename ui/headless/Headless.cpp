// The headless backend: in-memory windows, a test clock for the timers,
// settable system state and scripted answers.
#include "ui/headless/Headless.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Peer.h"
#include "ui/System.h"
#include "ui/Tray.h"
#include "ui/headless/HeadlessState.h"

#ifndef TAPLUMO_ASSETS_DIR
// ResourceBytes matches file stems in this folder unless the build defines another one.
#define TAPLUMO_ASSETS_DIR "assets"
#endif

namespace ui::headless {

// One state for the whole backend, created on first use and shared with the other headless
// sources.
State& S() {
    static State state;
    return state;
}

namespace {

// Only peers of forms do anything. They enter S().forms in creation order, queue a paint when a
// visible form is shown or raised, and report a frame size.
class ControlPeer final : public Peer {
public:
    // The form is taken while it is being built (its constructor attaches
    // the peer); the peer outlives the form part of the object, so the
    // destructor uses this pointer and never casts the control again.
    explicit ControlPeer(Control& c)
        : form_(c.Kind() == ControlKind::Form ? static_cast<Form*>(&c) : nullptr) {
        if (form_) S().forms.push_back(form_);
    }
    ~ControlPeer() override {
        if (!form_) return;
        auto& forms = S().forms;
        forms.erase(std::remove(forms.begin(), forms.end(), form_), forms.end());
        // Leaving a destroyed form in the paint set would let RunPaints call into it.
        S().paintPending.erase(form_);
    }
    void Apply(Change what) override {
        if (!form_) return;
        // Other changes never paint, and a hidden form or suppressed painting queues nothing. The
        // set keeps one pending paint per form, however many changes arrive.
        if ((what == Change::Visible || what == Change::BringToFront) && form_->Visible() &&
            !S().paintsSuppressed) {
            S().paintPending.insert(form_);
        }
    }
    Point FrameSize() const override {
        if (form_ && form_->Style() == FormStyle::Dialog) {
            return {6, 29};  // a fixed border of 3 px and a 26 px title bar
        }
        // Non-dialog forms and all other controls report no frame.
        return {};
    }

private:
    Form* const form_;
};

// Each timer owns a slot listed in S().timers. The slot's order number comes from a counter that
// only grows and breaks ties between timers due at the same instant.
class HeadlessTimerPeer final : public TimerPeer {
public:
    explicit HeadlessTimerPeer(Timer& t) {
        slot_.timer = &t;
        slot_.order = S().nextOrder++;
        S().timers.push_back(&slot_);
    }
    ~HeadlessTimerPeer() override {
        auto& timers = S().timers;
        timers.erase(std::remove(timers.begin(), timers.end(), &slot_), timers.end());
    }
    void Start(unsigned intervalMs) override {
        slot_.running = true;
        // Periods under 10 ms become 10 ms. The first tick comes one period after the current test
        // time, so Start(50) at now 200 is due at 250.
        slot_.period = std::max(10u, intervalMs);
        slot_.due = S().now + slot_.period;
    }
    // Period and due time stay as they are; the next Start recomputes both.
    void Stop() override { slot_.running = false; }

private:
    TimerSlot slot_;
};

class HeadlessTrayPeer final : public TrayPeer {
public:
    void Apply(Change) override {}
};

// Each form is erased from the set before it is painted, so a paint handler that queues another
// paint is picked up by this same loop. Forms that are not Showing are skipped.
void RunPaints() {
    while (!S().paintPending.empty()) {
        Form* form = *S().paintPending.begin();
        S().paintPending.erase(S().paintPending.begin());
        if (form->Showing()) Application::Instance().Guard([form] { form->NotifyPaint(); });
    }
}

// Returns the running timer with the earliest due time not past limit, or null. Equal due times go
// to the lower order, so the timer created first fires first.
TimerSlot* NextDue(std::uint64_t limit) {
    TimerSlot* best = nullptr;
    for (TimerSlot* t : S().timers) {
        if (!t->running || t->due > limit) continue;
        if (best == nullptr || t->due < best->due || (t->due == best->due && t->order < best->order)) best = t;
    }
    return best;
}

}  // namespace

// The resource cache, the timer list and the order counter are left untouched. Hotkeys and focus
// inspection are reset by their own sources.
void Reset() {
    Application::Instance().ResetForTests();
    State& s = S();
    s.now = 0;
    s.paintPending.clear();
    s.paintsSuppressed = false;
    s.screenWidth = 1024;
    s.screenHeight = 768;
    s.toggled.clear();
    s.keysUp.clear();
    s.cursor = {};
    s.languageName = L"English (United States)";
    s.exePath = L"/tmp/taplumo-test/taplumo.exe";
    s.fileVersion.reset();
    s.markerHeldElsewhere = false;
    s.atoms.clear();
    s.messageBoxes.clear();
    s.messageBoxAnswers.clear();
    s.openedAddresses.clear();
    s.fontResults.clear();
    s.colorResults.clear();
    s.lastFontStart.reset();
    s.lastColorStart.reset();
    s.taskbarHidden = false;
    s.shellRefused = false;
    SetProfileWritesRefused(false);
    ResetHotkeys();
    ResetFocusInspection();
}

std::uint64_t Now() { return S().now; }

void SuppressPaints(bool on) {
    S().paintsSuppressed = on;
    // Turning suppression off queues nothing by itself. A form is painted again only after its
    // next Visible or BringToFront change.
    if (on) S().paintPending.clear();
}

// Posted calls run both before and after the paints, so calls that a paint handler posts also run
// within this Flush.
void Flush() {
    Application& app = Application::Instance();
    app.RunPosted();
    RunPaints();
    app.RunPosted();
}

void Advance(std::uint32_t ms) {
    // The target is fixed first, so ticks that handlers schedule past it wait for a later Advance.
    const std::uint64_t target = S().now + ms;
    Flush();
    while (TimerSlot* t = NextDue(target)) {
        S().now = t->due;
        // The next period is scheduled before the tick is raised, so a handler that calls Start or
        // Stop overrides it.
        t->due += t->period;
        Timer* timer = t->timer;
        Application::Instance().Guard([timer] { timer->NotifyTick(); });
        Flush();
    }
    // The clock ends at the target even when the last tick came earlier. For example, a 100 ms
    // timer started at 0 with Advance(250) ticks at 100 and 200, the clock ends at 250, and the
    // next tick is due at 300.
    S().now = target;
}

// Disabling a timer and setting its interval to 0 both call Stop, so this counts the timers that
// are enabled with a nonzero interval.
int RunningTimers() {
    return static_cast<int>(std::count_if(S().timers.begin(), S().timers.end(), [](const TimerSlot* t) {
        return t->running;
    }));
}

void SetScreenSize(int width, int height) {
    S().screenWidth = width;
    S().screenHeight = height;
}
void SetKeyToggled(int virtualKey, bool on) {
    if (on) {
        S().toggled.insert(virtualKey);
    } else {
        S().toggled.erase(virtualKey);
    }
}
void SetCursorPos(Point p) { S().cursor = p; }
void SetSystemLanguageName(std::wstring name) { S().languageName = std::move(name); }
void SetExePath(std::wstring path) { S().exePath = std::move(path); }
void SetExeFileVersion(std::optional<std::array<std::uint16_t, 4>> v) { S().fileVersion = v; }
void SetInstanceMarkerHeldElsewhere(bool held) { S().markerHeldElsewhere = held; }
bool GlobalAtomExistsForTest(const std::wstring& name) { return S().atoms.count(name) != 0; }
const std::vector<MessageBoxCall>& MessageBoxes() { return S().messageBoxes; }
void QueueMessageBoxAnswer(int answer) { S().messageBoxAnswers.push_back(answer); }
const std::vector<std::wstring>& OpenedAddresses() { return S().openedAddresses; }
void SetShellRefused(bool refused) { S().shellRefused = refused; }
void QueueFontDialogResult(std::optional<Font> font) { S().fontResults.push_back(std::move(font)); }
void QueueColorDialogResult(std::optional<Color> color) { S().colorResults.push_back(color); }
std::optional<Font> LastFontDialogStart() { return S().lastFontStart; }
std::optional<Color> LastColorDialogStart() { return S().lastColorStart; }
std::vector<Form*> LiveForms() { return S().forms; }
bool TaskbarButtonHidden() { return S().taskbarHidden; }

}  // namespace ui::headless

namespace ui {

using headless::S;

// The factories the core classes call to build their peers; the tray peer ignores its icon.
std::unique_ptr<Peer> CreatePeer(Control& control) { return std::make_unique<headless::ControlPeer>(control); }
std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) { return std::make_unique<headless::HeadlessTimerPeer>(timer); }
std::unique_ptr<TrayPeer> CreateTrayPeer(TrayIcon&) { return std::make_unique<headless::HeadlessTrayPeer>(); }

namespace backend {
// There is nothing to wake or retitle, because posted calls run on Flush.
void WakeForPosted() {}
void TitleChanged() {}
}  // namespace backend

// Runs until terminated or until no timer runs. Each round flushes and then jumps the clock
// straight to the earliest due tick, so a program with a running timer stops only when something
// terminates it.
void Application::Run() {
    while (!terminated_) {
        headless::Flush();
        if (terminated_) break;
        std::uint64_t next = UINT64_MAX;
        for (const auto* t : S().timers) {
            if (t->running) next = std::min(next, t->due);
        }
        if (next == UINT64_MAX) break;  // nothing will ever happen again
        // Due times always lie after now, because Start and each tick set them at least one period
        // ahead, so the difference is positive.
        headless::Advance(static_cast<std::uint32_t>(next - S().now));
    }
}

// Runs posted calls and paints; the clock does not move.
void Application::ProcessMessages() { headless::Flush(); }

void Application::HideTaskbarButton() { S().taskbarHidden = true; }

int ScreenWidth() { return S().screenWidth; }
int ScreenHeight() { return S().screenHeight; }
bool IsKeyToggled(int virtualKey) { return S().toggled.count(virtualKey) != 0; }
Point CursorPos() { return S().cursor; }

bool GlobalAtomExists(const std::wstring& name) { return S().atoms.count(name) != 0; }
void AddGlobalAtom(const std::wstring& name) { S().atoms.insert(name); }
void DeleteGlobalAtom(const std::wstring& name) { S().atoms.erase(name); }
// The name is ignored. The marker is refused only when a test says another process holds it.
bool TryHoldInstanceMarker(const std::wstring&) { return !S().markerHeldElsewhere; }

// Only the first 49 characters of the set name are returned.
std::wstring SystemLanguageName() { return S().languageName.substr(0, 49); }
std::wstring ExePath() { return S().exePath; }

bool FileExists(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

std::optional<std::array<std::uint16_t, 4>> ExeFileVersion() { return S().fileVersion; }

// The lookup ignores case: the name and each file stem in the assets folder are upper-cased, so
// "MainIcon" matches mainicon.ico. The first match's bytes are cached. A name with no file, or an
// unreadable folder, caches an empty vector, so each name is scanned once. The span points into
// the cached vector.
std::span<const std::uint8_t> ResourceBytes(const wchar_t* name) {
    std::wstring key(name);
    for (auto& ch : key) ch = static_cast<wchar_t>(std::towupper(ch));
    auto& cache = S().resources;
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::vector<std::uint8_t> bytes;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(TAPLUMO_ASSETS_DIR, ec)) {
            std::wstring stem = entry.path().stem().wstring();
            for (auto& ch : stem) ch = static_cast<wchar_t>(std::towupper(ch));
            if (stem != key) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            break;
        }
        it = cache.emplace(key, std::move(bytes)).first;
    }
    return {it->second.data(), it->second.size()};
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    S().messageBoxes.push_back({text, caption, flags});
    if (!S().messageBoxAnswers.empty()) {
        const int answer = S().messageBoxAnswers.front();
        S().messageBoxAnswers.pop_front();
        return answer;
    }
    // Every call is recorded and queued answers are used in order. With none queued, a Yes/No box
    // answers No and every other kind answers Ok.
    return (flags & 0x0F) == box::YesNo ? answer::No : answer::Ok;
}

void ShellOpen(const std::wstring& address) { S().openedAddresses.push_back(address); }

bool InitializeShell() { return !S().shellRefused; }
bool ShellReady() { return !S().shellRefused; }

bool ExecuteFontDialog(Form*, Font& font) {
    // The start font is recorded even when nothing is queued. No queued result, or a queued
    // nullopt, counts as Cancel and leaves font unchanged.
    S().lastFontStart = font;
    if (S().fontResults.empty()) return false;
    auto result = S().fontResults.front();
    S().fontResults.pop_front();
    if (!result) return false;
    font = *result;
    return true;
}

bool ExecuteColorDialog(Form*, Color& color) {
    // Works like the font dialog, for a colour.
    S().lastColorStart = color;
    if (S().colorResults.empty()) return false;
    auto result = S().colorResults.front();
    S().colorResults.pop_front();
    if (!result) return false;
    color = *result;
    return true;
}

// The test clock truncated to 32 bits, so it wraps after 2^32 ms (about 49.7 days of test time),
// as a system tick count does.
std::uint32_t TickCount() { return static_cast<std::uint32_t>(S().now); }

}  // namespace ui
