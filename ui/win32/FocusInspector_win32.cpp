// Focus inspection on Windows.
//  - The focused window: GetGUIThreadInfo of the foreground thread.
//  - Window facts: class name and style, read from the system's window data
//    (no message goes to the other program).
//  - Accessibility: MSAA (AccessibleObjectFromEvent, get_accState; through
//    get_accFocus when the whole client area is named), then UI Automation's
//    IsPassword of the focused element only when MSAA gave no answer. These
//    calls go into the other program, which may hang: they run on a worker
//    thread (COM multithreaded) that posts its answer back to a message-only
//    window. A worker still busy after kWorkerPatienceMs when a new question
//    comes is left to finish on its own (its answer is dropped) and a fresh
//    worker takes the question.
#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ui/FocusInspector.h"
#include "ui/win32/WindowPeer.h"

namespace ui::win32 {

namespace {

// Class of the message-only window that receives the worker's answers; the constructor registers
// it once per process through a function-local static.
constexpr wchar_t kFocusAnswerClass[] = L"TaplumoFocusAnswers";
// Posted by the worker with no parameters: the answers themselves wait in the worker's shared
// vector. The first message handled takes every queued answer, so a later message may find the
// vector empty.
constexpr UINT kAnswerMessage = WM_APP + 7;
// Checked only when a new question arrives in Ask. A worker still inside one ask for longer than
// this is abandoned and a fresh worker takes the question.
constexpr auto kWorkerPatience = std::chrono::milliseconds(1000);

// The part of UI Automation's client interfaces used here, declared by
// vtable order (older MinGW headers do not carry them).
constexpr CLSID kCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
using UiaPropertyId = int;
// Passed to GetCurrentPropertyValue; only a VT_BOOL reply counts as an answer.
constexpr UiaPropertyId kIsPasswordProperty = 30019;

// COM interfaces are released through IUnknown, never deleted.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The slots must keep this order up to GetCurrentPropertyValue, the only method called here. The
// earlier entries are never called, and their parameter types do not matter, but removing or
// reordering any of them shifts the slot that is called.
struct UiaElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(UiaPropertyId, VARIANT*) = 0;
};

// Only GetFocusedElement is called. It must stay sixth after the IUnknown methods, so the entries
// before it keep their places.
struct UiaClient : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY*, SAFEARRAY*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(UiaElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, UiaElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, UiaElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(UiaElement**) = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A COM interface pointer released at scope end.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Hands the slot to a creating call. It is used only while the slot is empty, because any
    // earlier pointer would be overwritten without Release.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// VariantClear at scope end frees what the variant holds. This includes the dispatch pointer that
// get_accFocus may return.
class ScopedVariant {
public:
    ScopedVariant() { ::VariantInit(&v_); }
    ~ScopedVariant() { ::VariantClear(&v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* Out() { return &v_; }
    const VARIANT& Get() const { return v_; }

private:
    VARIANT v_;
};

// Empty when get_accState fails or answers in a type other than VT_I4. Otherwise the answer is
// whether the protected bit is set.
std::optional<bool> ProtectedState(IAccessible* acc, const VARIANT& child) {
    ScopedVariant state;
    if (FAILED(acc->get_accState(child, state.Out())) || state.Get().vt != VT_I4) return std::nullopt;
    return (state.Get().lVal & STATE_SYSTEM_PROTECTED) != 0;
}

// The state of the object the system named; for a whole client area, the
// state of its focused descendant when it names one.
std::optional<bool> AskMsaa(const FocusTarget& target) {
    ComRef<IAccessible> acc;
    ScopedVariant child;
    HWND hwnd = reinterpret_cast<HWND>(target.Window);
    if (FAILED(::AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(target.ObjectId),
                                           static_cast<DWORD>(target.ChildId), acc.Out(), child.Out())) ||
        !acc)
        return std::nullopt;
    std::optional<bool> answer = ProtectedState(acc.operator->(), child.Get());
    // The focused descendant is consulted only when the named object did not say protected and is
    // the whole client area. A specific child, or a true answer, ends the question here.
    if (answer == true || target.ObjectId != OBJID_CLIENT || target.ChildId != CHILDID_SELF) return answer;
    ScopedVariant focus;
    if (FAILED(acc->get_accFocus(focus.Out()))) return answer;
    // get_accFocus names a simple child by number, which is asked through the same object, or
    // names a full object, which is asked about itself with CHILDID_SELF. If neither gives a
    // state, the outer answer stands, even when that answer is empty.
    if (focus.Get().vt == VT_I4 && focus.Get().lVal != CHILDID_SELF) {
        if (auto inner = ProtectedState(acc.operator->(), focus.Get())) return inner;
    } else if (focus.Get().vt == VT_DISPATCH && focus.Get().pdispVal) {
        ComRef<IAccessible> inner;
        if (SUCCEEDED(focus.Get().pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(inner.Out()))) &&
            inner) {
            ScopedVariant self;
            self.Out()->vt = VT_I4;
            self.Out()->lVal = CHILDID_SELF;
            if (auto state = ProtectedState(inner.operator->(), self.Get())) return state;
        }
    }
    return answer;
}

// Asks about the element that has focus system-wide, not about the target. The client is created
// afresh on each call, inside the worker's multithreaded apartment.
std::optional<bool> AskUiAutomation() {
    ComRef<UiaClient> uia;
    if (FAILED(::CoCreateInstance(kCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, kIUIAutomation,
                                  reinterpret_cast<void**>(uia.Out()))) ||
        !uia)
        return std::nullopt;
    ComRef<UiaElement> element;
    if (FAILED(uia->GetFocusedElement(element.Out())) || !element) return std::nullopt;
    ScopedVariant value;
    if (FAILED(element->GetCurrentPropertyValue(kIsPasswordProperty, value.Out())) || value.Get().vt != VT_BOOL)
        return std::nullopt;
    return value.Get().boolVal != VARIANT_FALSE;
}

// A false from MSAA is an answer, so UI Automation is asked only when MSAA returned nothing. In
// that case IsPassword stays empty.
AccessibilityAnswer AskAccessibility(const FocusTarget& target) {
    AccessibilityAnswer answer;
    answer.Protected = AskMsaa(target);
    if (!answer.Protected) answer.IsPassword = AskUiAutomation();
    return answer;
}

// One worker thread and what it shares with the interface thread.
struct Worker {
    std::mutex lock;
    std::condition_variable wake;
    // Ask replaces a question the worker has not yet taken, so a burst of focus changes is asked
    // only once, with its last ticket.
    std::optional<std::pair<FocusTarget, std::uint64_t>> question;  // the newest only
    // Filled by the worker and swapped out whole by DeliverAnswers on the interface thread.
    std::vector<std::pair<std::uint64_t, AccessibilityAnswer>> answers;
    // Set while AskAccessibility runs and cleared afterwards. Ask compares it with
    // kWorkerPatience.
    std::optional<std::chrono::steady_clock::time_point> busySince;
    // Set before the thread starts and only read afterwards.
    HWND reply = nullptr;
    // Once set, the worker exits at its next wait, or after its current ask, without storing that
    // answer.
    bool abandoned = false;
};

// The thread holds its own shared_ptr, so Worker outlives a peer that abandoned it. CoUninitialize
// runs only if initialisation succeeded, and S_FALSE counts as success.
void WorkerLoop(std::shared_ptr<Worker> w) {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        std::pair<FocusTarget, std::uint64_t> q;
        {
            std::unique_lock<std::mutex> hold(w->lock);
            w->wake.wait(hold, [&] { return w->abandoned || w->question.has_value(); });
            if (w->abandoned) break;
            // Clearing the slot keeps the same question from being asked twice.
            q = *std::exchange(w->question, std::nullopt);
            w->busySince = std::chrono::steady_clock::now();
        }
        const AccessibilityAnswer answer = AskAccessibility(q.first);
        // The ask runs without the lock, so Ask can queue a newer question or abandon this worker
        // in the meantime. The lock is taken again only to store the result.
        std::lock_guard<std::mutex> hold(w->lock);
        w->busySince.reset();
        if (w->abandoned) break;
        w->answers.emplace_back(q.second, answer);
        ::PostMessageW(w->reply, kAnswerMessage, 0, 0);
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
}

class FocusInspectorPeerWin32 final : public FocusInspectorPeer {
public:
    // If the class cannot be registered or the window cannot be made, window_ stays empty and
    // every Ask returns at once.
    explicit FocusInspectorPeerWin32(FocusInspector& owner) : owner_(owner) {
        static const ATOM atom = RegisterClassOnce(kFocusAnswerClass, &Proc);
        if (atom) {
            window_.Reset(::CreateWindowExW(0, kFocusAnswerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            ::GetModuleHandleW(nullptr), nullptr));
        }
        if (!window_) {
            ReportLastError(L"CreateWindowExW");
            return;
        }
        ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Clearing the user data makes a late answer message fall through to DefWindowProcW instead of
    // reaching a destroyed peer.
    ~FocusInspectorPeerWin32() override {
        Abandon();
        if (window_) ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    }
    FocusInspectorPeerWin32(const FocusInspectorPeerWin32&) = delete;
    FocusInspectorPeerWin32& operator=(const FocusInspectorPeerWin32&) = delete;

    // Asks about the foreground thread. Falls back to its active window when no control has focus,
    // and returns 0 when the call fails.
    std::uintptr_t FocusedWindow() const override {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!::GetGUIThreadInfo(0, &info)) return 0;
        return reinterpret_cast<std::uintptr_t>(info.hwndFocus ? info.hwndFocus : info.hwndActive);
    }

    WindowFacts ReadWindow(std::uintptr_t window) const override {
        WindowFacts facts;
        HWND hwnd = reinterpret_cast<HWND>(window);
        wchar_t name[128] = {};
        // Longer class names are cut to the buffer, so a prefix test still works on them.
        const int n = ::GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
        if (n > 0) facts.ClassName.assign(name, static_cast<std::size_t>(n));
        facts.PasswordStyle = (::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_PASSWORD) != 0;
        DWORD process = 0;
        ::GetWindowThreadProcessId(hwnd, &process);
        // A window counts as the program's own only when it is in this process and its class also
        // carries the prefix.
        facts.OwnWindow = process == ::GetCurrentProcessId() && facts.ClassName.starts_with(kOwnClassPrefix);
        return facts;
    }

    void Ask(const FocusTarget& target, std::uint64_t ticket) override {
        if (!window_) return;  // no answer can come back: the caller keeps treating the field as guarded
        if (worker_) {
            std::lock_guard<std::mutex> hold(worker_->lock);
            // For example, a worker busy for 1.2 s is abandoned and replaced. One busy for 0.5 s
            // keeps the job, and the new question waits in its slot.
            if (worker_->busySince && std::chrono::steady_clock::now() - *worker_->busySince > kWorkerPatience) {
                worker_->abandoned = true;
                worker_->wake.notify_one();
                worker_.reset();
            }
        }
        // When no thread can be started, the question gets no answer.
        if (!worker_ && !StartWorker()) return;
        std::lock_guard<std::mutex> hold(worker_->lock);
        worker_->question.emplace(target, ticket);
        worker_->wake.notify_one();
    }

private:
    // reply is set before the thread starts, so the worker never reads it unset. The thread is
    // detached; Abandon only signals it and never waits.
    bool StartWorker() {
        auto w = std::make_shared<Worker>();
        w->reply = window_.Get();
        try {
            std::thread(WorkerLoop, w).detach();
        } catch (const std::system_error&) {
            return false;
        }
        worker_ = std::move(w);
        return true;
    }

    void Abandon() {
        if (!worker_) return;
        std::lock_guard<std::mutex> hold(worker_->lock);
        worker_->abandoned = true;
        worker_->wake.notify_one();
    }

    // The swap happens under the lock and NotifyAnswer runs outside it, so a NotifyAnswer that
    // calls Ask can take the lock again. An abandoned worker stores nothing, so only the current
    // worker's answers arrive.
    void DeliverAnswers() {
        if (!worker_) return;
        std::vector<std::pair<std::uint64_t, AccessibilityAnswer>> answers;
        {
            std::lock_guard<std::mutex> hold(worker_->lock);
            answers.swap(worker_->answers);
        }
        for (const auto& [ticket, answer] : answers) owner_.NotifyAnswer(ticket, answer);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        // Messages that come before the constructor stores the pointer, or after the destructor
        // clears it, find a null peer.
        auto* peer = reinterpret_cast<FocusInspectorPeerWin32*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (peer && msg == kAnswerMessage) {
            peer->DeliverAnswers();
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

    FocusInspector& owner_;
    UniqueWindow window_;
    std::shared_ptr<Worker> worker_;
};

}  // namespace

}  // namespace ui::win32

namespace ui {

std::unique_ptr<FocusInspectorPeer> CreateFocusInspectorPeer(FocusInspector& owner) {
    return std::make_unique<win32::FocusInspectorPeerWin32>(owner);
}

}  // namespace ui
