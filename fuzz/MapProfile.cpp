/*
 * Keeps profile data in one process-wide in-memory store and serves the window layer's profile
 * functions from it. Section and key names are folded to lowercase ASCII on every store and
 * lookup, while paths match exactly and values are kept as given. ProfileWrite counts each
 * accepted write under the folded key. While the refused flag is set, ProfileWrite and
 * CreateUtf16File return false without touching the store. Clear empties files and counts but
 * leaves the refused flag as it was.
 */
#include "fuzz/MapProfile.h"

#include <cwctype>

#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace fuzzprofile {

namespace {

// Only A–Z fold, so "Layout" and "LAYOUT" share an entry but "É" and "é" do not.
std::wstring Fold(const std::wstring& s) {
    std::wstring out = s;
    for (auto& c : out) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

struct Store {
    // path -> folded section -> folded key -> value
    std::map<std::wstring, std::map<std::wstring, std::map<std::wstring, std::wstring>>> files;
    std::map<std::wstring, int> writes;
    bool refused = false;
};

Store& S() {
    static Store store;
    return store;
}

}  // namespace

void Clear() {
    S().files.clear();
    S().writes.clear();
}

void Set(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    S().files[path][Fold(section)][Fold(key)] = value;
}

std::optional<std::wstring> Get(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
    const auto file = S().files.find(path);
    if (file == S().files.end()) return std::nullopt;
    const auto sec = file->second.find(Fold(section));
    if (sec == file->second.end()) return std::nullopt;
    const auto found = sec->second.find(Fold(key));
    if (found == sec->second.end()) return std::nullopt;
    return found->second;
}

std::map<std::wstring, std::wstring> Section(const std::wstring& path, const std::wstring& section) {
    const auto file = S().files.find(path);
    if (file == S().files.end()) return {};
    const auto sec = file->second.find(Fold(section));
    return sec == file->second.end() ? std::map<std::wstring, std::wstring>{} : sec->second;
}

int Writes(const std::wstring& key) {
    const auto found = S().writes.find(Fold(key));
    return found == S().writes.end() ? 0 : found->second;
}

}  // namespace fuzzprofile

// The window layer's profile functions, over the store above.
namespace ui {

std::wstring ProfileRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                         const std::wstring& def) {
    std::wstring value = fuzzprofile::Get(path, section, key).value_or(def);
    // Long values are cut: a 3000-character value reads back as its first 2047 characters.
    if (value.size() > 2047) value.resize(2047);
    return value;
}

bool ProfileWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
    if (fuzzprofile::S().refused) return false;
    fuzzprofile::Set(path, section, key, value);
    ++fuzzprofile::S().writes[fuzzprofile::Fold(key)];
    return true;
}

bool CreateUtf16File(const std::wstring& path) {
    if (fuzzprofile::S().refused) return false;
    // operator[] adds an empty entry for a new path and leaves an existing one intact.
    fuzzprofile::S().files[path];
    return true;
}

void ProfileFlush(const std::wstring&) {}

namespace headless {

void SetProfileWritesRefused(bool refused) { fuzzprofile::S().refused = refused; }

}  // namespace headless

}  // namespace ui
