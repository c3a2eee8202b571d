#pragma once
// Helpers of the Windows-only tests: the folder of the test program (where
// the test double of rcu1a.dll lies), UTF-8 texts of paths, and the check
// for a Japanese system code page.
#include <windows.h>

#include <filesystem>
#include <string>

namespace Lumedra::test {

inline std::filesystem::path programFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, n)).parent_path();
}

inline std::string utf8Of(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

inline bool japaneseCodePage() { return GetACP() == 932; }

}  // namespace Lumedra::test

// The stations run Japanese Windows; without its code page these checks say nothing.
#define SKIP_UNLESS_JAPANESE_CODE_PAGE()             \
    if (!::Lumedra::test::japaneseCodePage())        \
    GTEST_SKIP() << "ANSI code page is " << GetACP() \
                 << ", not 932: run under a Japanese locale (LANG=ja_JP.UTF-8, see cmake/wine-run.sh)"
