// What the program asks of Windows besides windows: screen, keys, cursor,
// global atoms, the instance marker, the language, the executable's file,
// version and resources, and the clock.
#include "ui/win32/WindowPeer.h"

#include <vector>

#include "ui/System.h"

namespace ui {

namespace {

// VerLanguageNameW writes at most this many characters, the terminator included.
constexpr DWORD kLanguageNameSize = 50;
constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
// The longest path Windows accepts, in UTF-16 units.
constexpr std::size_t kMaxPath = 32768;

}  // namespace

// In 96-DPI units, as every place and size of the program.
int ScreenWidth() { return ScaleFromDpi(::GetSystemMetrics(SM_CXSCREEN), win32::SystemDpi()); }
int ScreenHeight() { return ScaleFromDpi(::GetSystemMetrics(SM_CYSCREEN), win32::SystemDpi()); }

bool IsKeyToggled(int virtualKey) { return (::GetKeyState(virtualKey) & 1) != 0; }

Point CursorPos() {
    POINT p{};
    if (!::GetCursorPos(&p)) {
        win32::ReportLastError(L"GetCursorPos");
        return {};
    }
    return {p.x, p.y};
}

bool GlobalAtomExists(const std::wstring& name) { return ::GlobalFindAtomW(name.c_str()) != 0; }

void AddGlobalAtom(const std::wstring& name) {
    if (::GlobalAddAtomW(name.c_str()) == 0) win32::ReportLastError(L"GlobalAddAtomW");
}

void DeleteGlobalAtom(const std::wstring& name) {
    const ATOM atom = ::GlobalFindAtomW(name.c_str());
    if (atom == 0) return;
    if (::GlobalDeleteAtom(atom) != 0) win32::ReportLastError(L"GlobalDeleteAtom");  // 0 means deleted
}

bool TryHoldInstanceMarker(const std::wstring& name) {
    // The handles stay open until the process ends; the system closes them then.
    static std::vector<win32::UniqueHandle> held;
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (!mutex) {
        win32::ReportLastError(L"CreateMutexW");
        return false;  // e.g. held by a process of another user
    }
    win32::UniqueHandle handle(mutex);
    if (error == ERROR_ALREADY_EXISTS) return false;
    held.push_back(std::move(handle));
    return true;
}

std::wstring SystemLanguageName() {
    wchar_t name[kLanguageNameSize] = {};
    if (::VerLanguageNameW(::GetSystemDefaultLangID(), name, kLanguageNameSize) == 0) {
        win32::ReportLastError(L"VerLanguageNameW");
        return {};
    }
    return name;
}

std::wstring ExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            win32::ReportLastError(L"GetModuleFileNameW");
            return {};
        }
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= kMaxPath) return {};
        path.resize(path.size() * 2);  // the name was cut: try a larger buffer
    }
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::array<std::uint16_t, 4>> ExeFileVersion() {
    const std::wstring path = ExePath();
    if (path.empty()) return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return std::nullopt;  // no version resource
    std::vector<std::uint8_t> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        win32::ReportLastError(L"GetFileVersionInfoW");
        return std::nullopt;
    }
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (info->dwSignature != kFixedFileInfoSignature) return std::nullopt;
    return std::array<std::uint16_t, 4>{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                        HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

std::span<const std::uint8_t> ResourceBytes(const wchar_t* name) {
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC info = ::FindResourceW(module, name, RT_RCDATA);
    if (!info) return {};
    HGLOBAL loaded = ::LoadResource(module, info);  // lives as long as the module; nothing to free
    if (!loaded) return {};
    const void* bytes = ::LockResource(loaded);
    const DWORD size = ::SizeofResource(module, info);
    if (!bytes || size == 0) return {};
    return {static_cast<const std::uint8_t*>(bytes), size};
}

std::uint32_t TickCount() { return ::GetTickCount(); }

}  // namespace ui
