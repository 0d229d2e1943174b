// A profile store kept in memory, for the settings fuzzers: it stands in for
// the system's INI functions (ui::ProfileRead/ProfileWrite), so the program's
// own reading and saving code runs unchanged over keys the fuzzer sets, with
// no file format in between. Section and key names match regardless of ASCII
// case, as the system's do.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace fuzzprofile {

void Clear();
void Set(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value);
std::optional<std::wstring> Get(const std::wstring& path, const std::wstring& section, const std::wstring& key);
// Every key of a section: folded key name -> value.
std::map<std::wstring, std::wstring> Section(const std::wstring& path, const std::wstring& section);
// How many writes reached the store for a key since Clear() (refused ones not counted).
int Writes(const std::wstring& key);

}  // namespace fuzzprofile
