// inspector.exe: looks at and drives the windows of another program from
// inside the same Wine (or Windows) session, for the end-to-end tests.
//
//   inspector list [--pid N]... [--exe NAME] [--class NAME] [--children]
//   inspector procs [--exe NAME]
//   inspector count [--pid N]... [--exe NAME] [--visible]
//   inspector msgbox [--pid N]... [--exe NAME]
//   inspector press HWND ID          button ID of a dialog (IDOK 1, IDYES 6, IDNO 7)
//   inspector click HWND | radio HWND
//   inspector trackbar HWND POS      as if the user dragged the thumb to POS
//   inspector combo HWND INDEX       as if the user picked item INDEX
//   inspector close HWND             WM_CLOSE
//   inspector text HWND              WM_GETTEXT
//   inspector exists HWND
//   inspector atom NAME              GlobalFindAtomW
//   inspector kill PID [CODE]        TerminateProcess
//   inspector screen | foreground
//   inspector thread HWND            the GUI state of the window's thread (GetGUIThreadInfo):
//                                    active, focus, capture and menu-owner windows, in-menu
//   inspector held VK                whether the system holds the key down (GetAsyncKeyState)
//   inspector winevent foreground|focus|desktop [HWND]
//                                    raises the event as the system would (NotifyWinEvent;
//                                    desktop: a desktop switch, on the desktop window)
//   inspector post HWND MSG WPARAM LPARAM   PostMessageW (e.g. a notification icon's callback)
//   inspector keyinput VK SCAN FLAGS [VK SCAN FLAGS]...
//                                    keyboard input as a driver would give it (SendInput;
//                                    FLAGS: KEYEVENTF_ bits, 1 extended, 2 key up)
//   inspector serve                  one command per stdin line, one answer per stdout line
//
// Every answer is one line of JSON in UTF-8: an array for list, procs and
// msgbox, an object otherwise, {"error": "..."} on failure (exit code 1).
// Window handles are printed as numbers and read as decimal or 0x hex.
// Actions wait for the target's window procedure (up to --timeout ms, 2000 by
// default); with --post they are only posted.

#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- handles

class Handle {
public:
    explicit Handle(HANDLE h) noexcept : h_(h) {}
    ~Handle() {
        if (Valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] bool Valid() const noexcept { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE Get() const noexcept { return h_; }

private:
    HANDLE h_;
};

// ---------------------------------------------------------------- text and JSON

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Quote(const std::wstring& w) {
    const std::string s = Utf8(w);
    std::string out = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// A small writer for one JSON object: Field("a", 1).Field("b", "x").Str().
class Obj {
public:
    Obj& Raw(const char* key, const std::string& json) {
        out_ += out_.empty() ? "{" : ",";
        out_ += '"';
        out_ += key;
        out_ += "\":";
        out_ += json;
        return *this;
    }
    Obj& Num(const char* key, long long v) { return Raw(key, std::to_string(v)); }
    Obj& Hex(const char* key, unsigned long long v) {
        // Style bits read best in hex, but JSON has no hex numbers: a string.
        char buf[32];
        std::snprintf(buf, sizeof buf, "\"0x%08llX\"", v);
        return Raw(key, buf);
    }
    Obj& Bool(const char* key, bool v) { return Raw(key, v ? "true" : "false"); }
    Obj& Text(const char* key, const std::wstring& v) { return Raw(key, Quote(v)); }
    Obj& Null(const char* key) { return Raw(key, "null"); }
    [[nodiscard]] std::string Str() const { return out_.empty() ? "{}" : out_ + "}"; }

private:
    std::string out_;
};

std::string Array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out + "]";
}

std::string RectJson(const RECT& r) {
    return Obj().Num("left", r.left).Num("top", r.top).Num("right", r.right).Num("bottom", r.bottom).Str();
}

long long HwndNum(HWND h) { return static_cast<long long>(reinterpret_cast<uintptr_t>(h)); }

// ---------------------------------------------------------------- arguments

struct Failure {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

long long ParseNumber(const std::wstring& s) {
    if (s.empty()) Fail("number expected");
    wchar_t* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X');
    const long long v = hex ? static_cast<long long>(std::wcstoull(s.c_str() + 2, &end, 16))
                            : std::wcstoll(s.c_str(), &end, 10);
    if (end == nullptr || *end != L'\0') Fail("not a number: " + Utf8(s));
    return v;
}

HWND ParseHwnd(const std::wstring& s) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(ParseNumber(s)));
}

struct Args {
    std::vector<std::wstring> positional;
    std::vector<DWORD> pids;
    std::wstring exe;
    std::wstring cls;
    bool children = false;
    bool visibleOnly = false;
    bool post = false;
    UINT timeoutMs = 2000;
};

Args ParseArgs(const std::vector<std::wstring>& words) {
    Args a;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::wstring& w = words[i];
        auto value = [&]() -> const std::wstring& {
            if (i + 1 >= words.size()) Fail("missing value after " + Utf8(w));
            return words[++i];
        };
        if (w == L"--pid") {
            a.pids.push_back(static_cast<DWORD>(ParseNumber(value())));
        } else if (w == L"--exe") {
            a.exe = value();
        } else if (w == L"--class") {
            a.cls = value();
        } else if (w == L"--children") {
            a.children = true;
        } else if (w == L"--visible") {
            a.visibleOnly = true;
        } else if (w == L"--post") {
            a.post = true;
        } else if (w == L"--timeout") {
            a.timeoutMs = static_cast<UINT>(ParseNumber(value()));
        } else {
            a.positional.push_back(w);
        }
    }
    return a;
}

const std::wstring& Positional(const Args& a, size_t i, const char* what) {
    if (i >= a.positional.size()) Fail(std::string("missing ") + what);
    return a.positional[i];
}

bool SameText(const std::wstring& x, const std::wstring& y) {
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

// ---------------------------------------------------------------- processes

struct Process {
    DWORD pid = 0;
    DWORD parent = 0;
    std::wstring exe;
};

std::map<DWORD, Process> Processes() {
    std::map<DWORD, Process> out;
    Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap.Valid()) Fail("CreateToolhelp32Snapshot failed");
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snap.Get(), &e); ok; ok = Process32NextW(snap.Get(), &e)) {
        out[e.th32ProcessID] = Process{e.th32ProcessID, e.th32ParentProcessID, e.szExeFile};
    }
    return out;
}

// The processes the --pid and --exe options select; nullopt means "any".
std::optional<std::vector<DWORD>> SelectedPids(const Args& a, const std::map<DWORD, Process>& procs) {
    if (a.pids.empty() && a.exe.empty()) return std::nullopt;
    std::vector<DWORD> pids = a.pids;
    if (!a.exe.empty()) {
        for (const auto& [pid, p] : procs) {
            if (SameText(p.exe, a.exe)) pids.push_back(pid);
        }
    }
    return pids;
}

// ---------------------------------------------------------------- windows

std::wstring ClassOf(HWND h) {
    wchar_t buf[256] = {};
    const int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The window's text as the window itself answers WM_GETTEXT (edit controls keep
// their own), or the text the system stores if it does not answer in time.
std::wstring TextOf(HWND h) {
    DWORD_PTR len = 0;
    if (SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &len) && len > 0) {
        std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
        DWORD_PTR got = 0;
        if (SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                                1000, &got)) {
            buf.resize(static_cast<size_t>(got));
            return buf;
        }
    }
    wchar_t buf[1024] = {};
    const int n = GetWindowTextW(h, buf, 1024);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::optional<LRESULT> Ask(HWND h, UINT msg, WPARAM w, LPARAM l) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, msg, w, l, SMTO_ABORTIFHUNG, 1000, &result)) return std::nullopt;
    return static_cast<LRESULT>(result);
}

std::string NumOrNull(const std::optional<LRESULT>& v) { return v ? std::to_string(static_cast<long long>(*v)) : "null"; }

void AddControlState(Obj& o, HWND h, const std::wstring& cls, LONG_PTR style) {
    if (SameText(cls, TRACKBAR_CLASSW)) {
        o.Raw("pos", NumOrNull(Ask(h, TBM_GETPOS, 0, 0)));
        o.Raw("min", NumOrNull(Ask(h, TBM_GETRANGEMIN, 0, 0)));
        o.Raw("max", NumOrNull(Ask(h, TBM_GETRANGEMAX, 0, 0)));
    } else if (SameText(cls, L"Button")) {
        const auto type = static_cast<unsigned>(style & BS_TYPEMASK);
        const char* kind = "push";
        switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: kind = "check"; break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: kind = "radio"; break;
        case BS_GROUPBOX: kind = "group"; break;
        default: break;
        }
        o.Raw("kind", std::string("\"") + kind + "\"");
        if (std::string(kind) == "check" || std::string(kind) == "radio") {
            o.Raw("checked", NumOrNull(Ask(h, BM_GETCHECK, 0, 0)));
        }
    } else if (SameText(cls, L"ComboBox")) {
        const auto count = Ask(h, CB_GETCOUNT, 0, 0);
        o.Raw("cursel", NumOrNull(Ask(h, CB_GETCURSEL, 0, 0)));
        std::vector<std::string> items;
        for (LRESULT i = 0; count && i < *count; ++i) {
            const auto len = Ask(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            if (!len || *len < 0) {
                items.emplace_back("null");
                continue;
            }
            std::wstring buf(static_cast<size_t>(*len) + 1, L'\0');
            const auto got = Ask(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
            buf.resize(got && *got >= 0 ? static_cast<size_t>(*got) : 0);
            items.push_back(Quote(buf));
        }
        o.Raw("items", Array(items));
    }
}

std::string ChildJson(HWND h, int depth);

std::string ChildrenJson(HWND parent, int depth) {
    std::vector<std::string> items;
    if (depth > 16) return Array(items);
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        items.push_back(ChildJson(c, depth + 1));
    }
    return Array(items);
}

std::string ChildJson(HWND h, int depth) {
    RECT r{};
    GetWindowRect(h, &r);
    const std::wstring cls = ClassOf(h);
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    Obj o;
    o.Num("hwnd", HwndNum(h))
        .Text("class", cls)
        .Text("text", TextOf(h))
        .Raw("rect", RectJson(r))
        .Hex("style", static_cast<unsigned long long>(style) & 0xFFFFFFFFull)
        .Hex("exstyle", static_cast<unsigned long long>(GetWindowLongPtrW(h, GWL_EXSTYLE)) & 0xFFFFFFFFull)
        .Num("id", static_cast<long long>(GetDlgCtrlID(h)))
        .Bool("visible", IsWindowVisible(h) != FALSE)
        .Bool("enabled", IsWindowEnabled(h) != FALSE);
    AddControlState(o, h, cls, style);
    o.Raw("children", ChildrenJson(h, depth));
    return o.Str();
}

std::string TopLevelJson(HWND h, const std::map<DWORD, Process>& procs, bool children) {
    RECT r{};
    GetWindowRect(h, &r);
    RECT c{};
    GetClientRect(h, &c);
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(h, &pid);
    const auto exStyle = static_cast<unsigned long long>(GetWindowLongPtrW(h, GWL_EXSTYLE)) & 0xFFFFFFFFull;
    const HWND owner = GetWindow(h, GW_OWNER);
    const auto proc = procs.find(pid);
    wchar_t caption[1024] = {};
    const int n = GetWindowTextW(h, caption, 1024);

    Obj o;
    o.Num("hwnd", HwndNum(h))
        .Text("class", ClassOf(h))
        .Text("text", std::wstring(caption, n > 0 ? static_cast<size_t>(n) : 0))
        .Raw("rect", RectJson(r))
        .Num("clientWidth", c.right - c.left)
        .Num("clientHeight", c.bottom - c.top)
        .Hex("style", static_cast<unsigned long long>(GetWindowLongPtrW(h, GWL_STYLE)) & 0xFFFFFFFFull)
        .Hex("exstyle", exStyle)
        .Bool("visible", IsWindowVisible(h) != FALSE)
        .Bool("enabled", IsWindowEnabled(h) != FALSE)
        .Bool("topmost", (exStyle & WS_EX_TOPMOST) != 0)
        .Bool("toolwindow", (exStyle & WS_EX_TOOLWINDOW) != 0)
        .Bool("transparent", (exStyle & WS_EX_TRANSPARENT) != 0)
        .Num("pid", pid)
        .Num("tid", tid)
        .Text("exe", proc != procs.end() ? proc->second.exe : L"");
    if (owner != nullptr) {
        o.Num("owner", HwndNum(owner)).Text("ownerClass", ClassOf(owner)).Bool("ownerVisible", IsWindowVisible(owner) != FALSE);
    } else {
        o.Null("owner");
    }
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    if ((exStyle & WS_EX_LAYERED) != 0 && GetLayeredWindowAttributes(h, &key, &alpha, &flags)) {
        o.Raw("layered", Obj().Num("alpha", alpha)
                             .Num("colorKey", static_cast<long long>(key))
                             .Num("flags", static_cast<long long>(flags))
                             .Bool("useAlpha", (flags & LWA_ALPHA) != 0)
                             .Bool("useColorKey", (flags & LWA_COLORKEY) != 0)
                             .Str());
    } else {
        o.Null("layered");
    }
    if (children) o.Raw("children", ChildrenJson(h, 0));
    return o.Str();
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Top-level windows of the selected processes, in Z order (topmost first).
std::vector<HWND> SelectWindows(const Args& a, const std::map<DWORD, Process>& procs) {
    const auto pids = SelectedPids(a, procs);
    std::vector<HWND> out;
    for (const HWND h : TopLevelWindows()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pids) {
            bool match = false;
            for (const DWORD p : *pids) match = match || p == pid;
            if (!match) continue;
        }
        if (!a.cls.empty() && !SameText(ClassOf(h), a.cls)) continue;
        if (a.visibleOnly && !IsWindowVisible(h)) continue;
        out.push_back(h);
    }
    return out;
}

HWND CheckedWindow(const Args& a, size_t i) {
    const HWND h = ParseHwnd(Positional(a, i, "window handle"));
    if (!IsWindow(h)) Fail("no such window");
    return h;
}

// Delivers an action: waits for the target's window procedure unless --post.
std::string Deliver(const Args& a, HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (a.post) {
        if (!PostMessageW(h, msg, w, l)) Fail("PostMessage failed");
        return Obj().Bool("ok", true).Bool("posted", true).Str();
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, msg, w, l, SMTO_NORMAL, a.timeoutMs, &result)) {
        // Most often the handler opened a modal window: it runs on, we stop waiting.
        return Obj().Bool("ok", true).Bool("timedOut", true).Str();
    }
    return Obj().Bool("ok", true).Bool("timedOut", false).Num("result", static_cast<long long>(result)).Str();
}

// ---------------------------------------------------------------- commands

std::string CmdList(const Args& a) {
    const auto procs = Processes();
    std::vector<std::string> items;
    for (const HWND h : SelectWindows(a, procs)) items.push_back(TopLevelJson(h, procs, a.children));
    return Array(items);
}

std::string CmdProcs(const Args& a) {
    std::vector<std::string> items;
    for (const auto& [pid, p] : Processes()) {
        if (!a.exe.empty() && !SameText(p.exe, a.exe)) continue;
        items.push_back(Obj().Num("pid", pid).Num("parent", p.parent).Text("exe", p.exe).Str());
    }
    return Array(items);
}

std::string CmdCount(const Args& a) {
    const auto procs = Processes();
    return Obj().Num("count", static_cast<long long>(SelectWindows(a, procs).size())).Str();
}

std::string CmdMsgbox(const Args& a) {
    Args sel = a;
    sel.cls = L"#32770";
    const auto procs = Processes();
    std::vector<std::string> boxes;
    for (const HWND h : SelectWindows(sel, procs)) {
        std::vector<std::string> texts;
        std::vector<std::string> buttons;
        bool icon = false;
        for (HWND c = GetWindow(h, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            const std::wstring cls = ClassOf(c);
            const LONG_PTR style = GetWindowLongPtrW(c, GWL_STYLE);
            if (SameText(cls, L"Static")) {
                if ((style & SS_TYPEMASK) == SS_ICON) {
                    // The icon slot exists in every box; it holds an icon only when asked for.
                    const auto hicon = Ask(c, STM_GETICON, 0, 0);
                    icon = icon || (hicon && *hicon != 0);
                } else {
                    texts.push_back(Quote(TextOf(c)));
                }
            } else if (SameText(cls, L"Button")) {
                buttons.push_back(Obj().Num("hwnd", HwndNum(c))
                                      .Num("id", GetDlgCtrlID(c))
                                      .Text("text", TextOf(c))
                                      .Bool("visible", IsWindowVisible(c) != FALSE)
                                      .Str());
            }
        }
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t caption[512] = {};
        const int n = GetWindowTextW(h, caption, 512);
        boxes.push_back(Obj().Num("hwnd", HwndNum(h))
                            .Num("pid", pid)
                            .Text("caption", std::wstring(caption, n > 0 ? static_cast<size_t>(n) : 0))
                            .Raw("texts", Array(texts))
                            .Raw("buttons", Array(buttons))
                            .Bool("icon", icon)
                            .Bool("visible", IsWindowVisible(h) != FALSE)
                            .Str());
    }
    return Array(boxes);
}

std::string CmdPress(const Args& a) {
    const HWND dlg = CheckedWindow(a, 0);
    const int id = static_cast<int>(ParseNumber(Positional(a, 1, "button id")));
    const HWND button = GetDlgItem(dlg, id);
    Args posted = a;
    posted.post = true;  // the dialog ends its own modal loop: never wait on it
    if (button != nullptr) return Deliver(posted, button, BM_CLICK, 0, 0);
    return Deliver(posted, dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

std::string CmdClick(const Args& a) { return Deliver(a, CheckedWindow(a, 0), BM_CLICK, 0, 0); }

std::string CmdTrackbar(const Args& a) {
    const HWND h = CheckedWindow(a, 0);
    const auto pos = static_cast<WORD>(ParseNumber(Positional(a, 1, "position")));
    if (!Ask(h, TBM_SETPOS, TRUE, pos)) Fail("TBM_SETPOS failed");
    const HWND parent = GetParent(h);
    if (parent == nullptr) Fail("track bar has no parent");
    const UINT scroll = (GetWindowLongPtrW(h, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    Deliver(a, parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(h));
    std::string last = Deliver(a, parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(h));
    return last;
}

std::string CmdCombo(const Args& a) {
    const HWND h = CheckedWindow(a, 0);
    const auto index = static_cast<WPARAM>(ParseNumber(Positional(a, 1, "index")));
    const auto set = Ask(h, CB_SETCURSEL, index, 0);
    if (!set || *set == CB_ERR) Fail("CB_SETCURSEL failed");
    const HWND parent = GetParent(h);
    if (parent == nullptr) Fail("combo box has no parent");
    return Deliver(a, parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
}

std::string CmdClose(const Args& a) {
    const HWND h = CheckedWindow(a, 0);
    if (!PostMessageW(h, WM_CLOSE, 0, 0)) Fail("PostMessage failed");
    return Obj().Bool("ok", true).Str();
}

std::string CmdText(const Args& a) { return Obj().Text("text", TextOf(CheckedWindow(a, 0))).Str(); }

std::string CmdExists(const Args& a) {
    const HWND h = ParseHwnd(Positional(a, 0, "window handle"));
    return Obj().Bool("exists", IsWindow(h) != FALSE).Str();
}

std::string CmdAtom(const Args& a) {
    const std::wstring& name = Positional(a, 0, "atom name");
    const ATOM atom = GlobalFindAtomW(name.c_str());
    return Obj().Text("atom", name).Bool("exists", atom != 0).Num("value", atom).Str();
}

std::string CmdKill(const Args& a) {
    const auto pid = static_cast<DWORD>(ParseNumber(Positional(a, 0, "process id")));
    const UINT code = a.positional.size() > 1 ? static_cast<UINT>(ParseNumber(a.positional[1])) : 1;
    Handle p(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!p.Valid()) Fail("OpenProcess failed");
    if (!TerminateProcess(p.Get(), code)) Fail("TerminateProcess failed");
    const bool ended = WaitForSingleObject(p.Get(), 5000) == WAIT_OBJECT_0;
    return Obj().Bool("ok", true).Bool("ended", ended).Str();
}

std::string CmdScreen(const Args&) {
    return Obj().Num("width", GetSystemMetrics(SM_CXSCREEN)).Num("height", GetSystemMetrics(SM_CYSCREEN)).Str();
}

std::string CmdForeground(const Args&) {
    const HWND h = GetForegroundWindow();
    if (h == nullptr) return Obj().Null("hwnd").Str();
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return Obj().Num("hwnd", HwndNum(h)).Text("class", ClassOf(h)).Num("pid", pid).Str();
}

std::string CmdThread(const Args& a) {
    const HWND h = CheckedWindow(a, 0);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info)) Fail("GetGUIThreadInfo failed");
    auto window = [](HWND w) { return w ? std::to_string(HwndNum(w)) : std::string("null"); };
    return Obj()
        .Raw("active", window(info.hwndActive))
        .Raw("focus", window(info.hwndFocus))
        .Raw("capture", window(info.hwndCapture))
        .Raw("menuOwner", window(info.hwndMenuOwner))
        .Bool("inMenu", (info.flags & GUI_INMENUMODE) != 0)
        .Str();
}

std::string CmdPost(const Args& a) {
    const HWND h = CheckedWindow(a, 0);
    const auto msg = static_cast<UINT>(ParseNumber(Positional(a, 1, "message")));
    const auto wp = static_cast<WPARAM>(ParseNumber(Positional(a, 2, "wParam")));
    const auto lp = static_cast<LPARAM>(ParseNumber(Positional(a, 3, "lParam")));
    if (!PostMessageW(h, msg, wp, lp)) Fail("PostMessageW failed");
    return Obj().Bool("ok", true).Str();
}

std::string CmdKeyInput(const Args& a) {
    if (a.positional.empty() || a.positional.size() % 3 != 0) Fail("keyinput takes VK SCAN FLAGS triples");
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < a.positional.size(); i += 3) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = static_cast<WORD>(ParseNumber(a.positional[i]));
        in.ki.wScan = static_cast<WORD>(ParseNumber(a.positional[i + 1]));
        in.ki.dwFlags = static_cast<DWORD>(ParseNumber(a.positional[i + 2]));
        inputs.push_back(in);
    }
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) Fail("SendInput failed");
    return Obj().Num("sent", sent).Str();
}

std::string CmdHeld(const Args& a) {
    const auto vk = static_cast<int>(ParseNumber(Positional(a, 0, "virtual-key code")));
    return Obj().Num("vk", vk).Bool("held", (GetAsyncKeyState(vk) & 0x8000) != 0).Str();
}

// Wine raises no foreground, focus or desktop-switch events by itself; this
// raises one, so that out-of-context event hooks of any program hear it.
std::string CmdWinEvent(const Args& a) {
    const std::wstring& name = Positional(a, 0, "event name (foreground, focus, desktop)");
    DWORD event = 0;
    if (name == L"foreground") event = EVENT_SYSTEM_FOREGROUND;
    if (name == L"focus") event = EVENT_OBJECT_FOCUS;
    if (name == L"desktop") event = EVENT_SYSTEM_DESKTOPSWITCH;
    if (event == 0) Fail("unknown event: " + Utf8(name));
    const HWND h = event == EVENT_SYSTEM_DESKTOPSWITCH ? GetDesktopWindow()
                   : a.positional.size() > 1      ? ParseHwnd(a.positional[1])
                                                  : GetForegroundWindow();
    if (h == nullptr) Fail("no window to raise the event on");
    NotifyWinEvent(event, h, event == EVENT_OBJECT_FOCUS ? OBJID_CLIENT : OBJID_WINDOW, CHILDID_SELF);
    return Obj().Text("event", name).Num("hwnd", HwndNum(h)).Str();
}

// The program's own counts, asked from its application window: GDI objects
// held by its wrappers, running timers, forms it owns.
std::string CmdDiag(const Args& a) {
    const auto pid = static_cast<DWORD>(ParseNumber(Positional(a, 0, "process id")));
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || ClassOf(h) != L"TaplumoApplication") return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Fail("no application window for that process");
    const UINT msg = RegisterWindowMessageW(L"Taplumo.Diagnostics");
    auto ask = [&](WPARAM what) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(search.found, msg, what, 0, SMTO_ABORTIFHUNG, 5000, &result)) Fail("no answer");
        return static_cast<long long>(static_cast<LONG_PTR>(result));
    };
    return Obj().Num("gdi", ask(0)).Num("timers", ask(1)).Num("forms", ask(2)).Str();
}

std::string Run(const std::vector<std::wstring>& words) {
    if (words.empty()) Fail("no command");
    const std::wstring& cmd = words[0];
    const Args a = ParseArgs(std::vector<std::wstring>(words.begin() + 1, words.end()));
    struct Entry {
        const wchar_t* name;
        std::string (*fn)(const Args&);
    };
    static const Entry table[] = {
        {L"list", CmdList},         {L"procs", CmdProcs},       {L"count", CmdCount},       {L"msgbox", CmdMsgbox},
        {L"press", CmdPress},       {L"click", CmdClick},       {L"radio", CmdClick},       {L"trackbar", CmdTrackbar},
        {L"combo", CmdCombo},       {L"close", CmdClose},       {L"text", CmdText},         {L"exists", CmdExists},
        {L"atom", CmdAtom},         {L"kill", CmdKill},         {L"screen", CmdScreen},     {L"foreground", CmdForeground},
        {L"diag", CmdDiag},         {L"held", CmdHeld},         {L"winevent", CmdWinEvent}, {L"keyinput", CmdKeyInput},
        {L"post", CmdPost},         {L"thread", CmdThread},
    };
    for (const Entry& e : table) {
        if (cmd == e.name) return e.fn(a);
    }
    Fail("unknown command: " + Utf8(cmd));
}

void WriteLine(const std::string& line) {
    const std::string s = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
}

std::string ErrorJson(const std::string& message) { return Obj().Text("error", Wide(message)).Str(); }

// Splits a command line at blanks; double quotes group words ("a b").
std::vector<std::wstring> SplitWords(const std::wstring& line) {
    std::vector<std::wstring> words;
    std::wstring cur;
    bool quoted = false;
    bool any = false;
    for (const wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == L' ' || c == L'\t' || c == L'\r')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

int Serve() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buf[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buf, sizeof buf, &got, nullptr) || got == 0) return 0;
        pending.append(buf, got);
        size_t nl = 0;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            const auto words = SplitWords(Wide(line));
            if (words.empty()) continue;
            if (words[0] == L"quit") return 0;
            try {
                WriteLine(Run(words));
            } catch (const Failure& f) {
                WriteLine(ErrorJson(f.message));
            }
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> words(argv + 1, argv + argc);
    if (!words.empty() && words[0] == L"serve") return Serve();
    try {
        WriteLine(Run(words));
        return 0;
    } catch (const Failure& f) {
        WriteLine(ErrorJson(f.message));
        return 1;
    }
}
