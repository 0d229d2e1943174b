// Private-profile (INI) access through the system's own functions.
#include "ui/System.h"

#include <windows.h>

#include <array>

namespace ui {

namespace {

// The reading buffer: 2048 characters including the terminating zero.
constexpr DWORD kProfileBufferChars = 2048;

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

}  // namespace

std::wstring ProfileRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                         const std::wstring& def) {
    std::array<wchar_t, kProfileBufferChars> buffer{};
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                  kProfileBufferChars, path.c_str());
    return std::wstring(buffer.data(), length);
}

bool ProfileWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

void ProfileFlush(const std::wstring& path) {
    // With section, key and value all null the call flushes the system's cache
    // of the file; it reports FALSE by design.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

bool CreateUtf16File(const std::wstring& path) {
    FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    static constexpr BYTE kMark[2] = {0xFF, 0xFE};
    DWORD written = 0;
    return WriteFile(file.Get(), kMark, sizeof kMark, &written, nullptr) != FALSE && written == sizeof kMark;
}

}  // namespace ui
