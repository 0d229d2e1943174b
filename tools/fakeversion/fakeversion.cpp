// A test-only VERSION.dll. Put beside a program and loaded in place of the
// system's one (under Wine: WINEDLLOVERRIDES=version=n,b), it answers
// VerLanguageNameW with the name held in the environment variable
// TAPLUMO_TEST_LANGUAGE_NAME, as a Windows in that display language would,
// and passes every other call on to the system's VERSION.dll unchanged.
// Without the variable VerLanguageNameW is passed on too.
//
// Wine names every language in English ("Chinese (Simplified)") whatever the
// locale; this DLL lets the end-to-end tests start the programs as on a
// Chinese Windows ("中文(简体，中国)").

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kNameVariable[] = L"TAPLUMO_TEST_LANGUAGE_NAME";

// The system's VERSION.dll, loaded by full path on first use (never from
// DllMain) and kept until the process ends.
HMODULE SystemVersionDll() {
    static const HMODULE module = [] {
        wchar_t dir[MAX_PATH] = {};
        const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return HMODULE{};
        const std::wstring path = std::wstring(dir, n) + L"\\version.dll";
        return ::LoadLibraryW(path.c_str());
    }();
    return module;
}

// The system's function `name` with the type of `Fn`, or null.
template <class Fn>
Fn* SystemFunction(const char* name) {
    const HMODULE module = SystemVersionDll();
    if (!module) return nullptr;
    // FARPROC to the real type: the usual cast for GetProcAddress results.
    return reinterpret_cast<Fn*>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Calls the system's function `name` with the signature of this DLL's own
// Test<name>; when it cannot be found the call fails the way the function
// reports a failure (`failed`).
#define PASS_ON(name, failed, ...)                                                \
    do {                                                                          \
        static auto* const real = SystemFunction<decltype(Test##name)>(#name);    \
        if (!real) {                                                              \
            ::SetLastError(ERROR_PROC_NOT_FOUND);                                 \
            return failed;                                                        \
        }                                                                         \
        return real(__VA_ARGS__);                                                 \
    } while (false)

// The language name from the environment; false when the variable is unset.
bool NameFromEnvironment(std::wstring& name) {
    const DWORD size = ::GetEnvironmentVariableW(kNameVariable, nullptr, 0);
    if (size == 0) return false;
    name.assign(size, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(kNameVariable, name.data(), size);
    if (got == 0 || got >= size) return false;
    name.resize(got);
    return true;
}

}  // namespace

// Each function is exported under its system name (version.def); the own
// names keep clear of the SDK's declarations, whose const-ness differs
// between SDKs.
extern "C" {

// As Windows does: the name cut to fit the buffer and always terminated; the
// answer is the number of characters copied, without the terminating zero.
DWORD WINAPI TestVerLanguageNameW(DWORD wLang, LPWSTR szLang, DWORD cchLang) {
    std::wstring name;
    if (!NameFromEnvironment(name)) PASS_ON(VerLanguageNameW, 0, wLang, szLang, cchLang);
    if (!szLang || cchLang == 0) return static_cast<DWORD>(name.size());
    const std::size_t n = std::min<std::size_t>(name.size(), cchLang - 1);
    std::wmemcpy(szLang, name.data(), n);
    szLang[n] = L'\0';
    return static_cast<DWORD>(n);
}

DWORD WINAPI TestVerLanguageNameA(DWORD wLang, LPSTR szLang, DWORD cchLang) {
    PASS_ON(VerLanguageNameA, 0, wLang, szLang, cchLang);
}

BOOL WINAPI TestGetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
    PASS_ON(GetFileVersionInfoA, FALSE, lptstrFilename, dwHandle, dwLen, lpData);
}

BOOL WINAPI TestGetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
    PASS_ON(GetFileVersionInfoW, FALSE, lptstrFilename, dwHandle, dwLen, lpData);
}

BOOL WINAPI TestGetFileVersionInfoExA(DWORD dwFlags, LPCSTR lpwstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
    PASS_ON(GetFileVersionInfoExA, FALSE, dwFlags, lpwstrFilename, dwHandle, dwLen, lpData);
}

BOOL WINAPI TestGetFileVersionInfoExW(DWORD dwFlags, LPCWSTR lpwstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
    PASS_ON(GetFileVersionInfoExW, FALSE, dwFlags, lpwstrFilename, dwHandle, dwLen, lpData);
}

DWORD WINAPI TestGetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
    PASS_ON(GetFileVersionInfoSizeA, 0, lptstrFilename, lpdwHandle);
}

DWORD WINAPI TestGetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
    PASS_ON(GetFileVersionInfoSizeW, 0, lptstrFilename, lpdwHandle);
}

DWORD WINAPI TestGetFileVersionInfoSizeExA(DWORD dwFlags, LPCSTR lpwstrFilename, LPDWORD lpdwHandle) {
    PASS_ON(GetFileVersionInfoSizeExA, 0, dwFlags, lpwstrFilename, lpdwHandle);
}

DWORD WINAPI TestGetFileVersionInfoSizeExW(DWORD dwFlags, LPCWSTR lpwstrFilename, LPDWORD lpdwHandle) {
    PASS_ON(GetFileVersionInfoSizeExW, 0, dwFlags, lpwstrFilename, lpdwHandle);
}

BOOL WINAPI TestVerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    PASS_ON(VerQueryValueA, FALSE, pBlock, lpSubBlock, lplpBuffer, puLen);
}

BOOL WINAPI TestVerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    PASS_ON(VerQueryValueW, FALSE, pBlock, lpSubBlock, lplpBuffer, puLen);
}

DWORD WINAPI TestVerFindFileA(DWORD uFlags, LPCSTR szFileName, LPCSTR szWinDir, LPCSTR szAppDir, LPSTR szCurDir,
                          PUINT puCurDirLen, LPSTR szDestDir, PUINT puDestDirLen) {
    PASS_ON(VerFindFileA, VFF_BUFFTOOSMALL, uFlags, szFileName, szWinDir, szAppDir, szCurDir, puCurDirLen, szDestDir,
            puDestDirLen);
}

DWORD WINAPI TestVerFindFileW(DWORD uFlags, LPCWSTR szFileName, LPCWSTR szWinDir, LPCWSTR szAppDir, LPWSTR szCurDir,
                          PUINT puCurDirLen, LPWSTR szDestDir, PUINT puDestDirLen) {
    PASS_ON(VerFindFileW, VFF_BUFFTOOSMALL, uFlags, szFileName, szWinDir, szAppDir, szCurDir, puCurDirLen, szDestDir,
            puDestDirLen);
}

DWORD WINAPI TestVerInstallFileA(DWORD uFlags, LPCSTR szSrcFileName, LPCSTR szDestFileName, LPCSTR szSrcDir,
                             LPCSTR szDestDir, LPCSTR szCurDir, LPSTR szTmpFile, PUINT puTmpFileLen) {
    PASS_ON(VerInstallFileA, VIF_CANNOTREADSRC, uFlags, szSrcFileName, szDestFileName, szSrcDir, szDestDir, szCurDir,
            szTmpFile, puTmpFileLen);
}

DWORD WINAPI TestVerInstallFileW(DWORD uFlags, LPCWSTR szSrcFileName, LPCWSTR szDestFileName, LPCWSTR szSrcDir,
                             LPCWSTR szDestDir, LPCWSTR szCurDir, LPWSTR szTmpFile, PUINT puTmpFileLen) {
    PASS_ON(VerInstallFileW, VIF_CANNOTREADSRC, uFlags, szSrcFileName, szDestFileName, szSrcDir, szDestDir, szCurDir,
            szTmpFile, puTmpFileLen);
}

}  // extern "C"
