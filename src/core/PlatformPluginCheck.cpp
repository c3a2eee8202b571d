/*
 * Tests Qt's Windows platform plugin before Qt needs it, and reports a problem through the C
 * library and the Windows API alone. platformPluginProblem() settles the folder, looks for the
 * file and then maps it; the first step that fails supplies the text. reportStartProblem() takes
 * such a line and prints it, adding a message box where nobody could read the output.
 */
#ifdef _WIN32
#include "core/PlatformPluginCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/WindowsApi.h"
#include "base/WindowsText.h"

namespace Lumedra {

namespace {

std::wstring programFolder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that was cut off returns the full buffer size and a failed call returns 0; both leave
    // an empty path.
    path.resize(n < path.size() ? n : 0);
    const auto slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return path;
}

}  // namespace

std::optional<std::string> platformPluginProblem(const std::filesystem::path& given) {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    // Just the first seven characters count, so a value with options after the name, such as
    // "windows:darkmode=1", is still checked.
    if (asked && *asked && std::string_view(asked).substr(0, 7) != "windows") return std::nullopt;
    std::wstring folder = given.empty() ? programFolder() : given.wstring();
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    const std::wstring plugin = folder + L"\\platforms\\qwindows.dll";
    if (GetFileAttributesW(plugin.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "[ERROR] platforms\\qwindows.dll がありません: " + narrowToUtf8(folder) +
               " (プログラムフォルダーを丸ごとコピーしてください)";
    // Mapped as an image only: a damaged or foreign file is refused here, without running anything.
    HMODULE image = LoadLibraryExW(plugin.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image)
        return "[ERROR] platforms\\qwindows.dll を読み込めません (壊れているか 64 ビット用ではありません): " +
               narrowToUtf8(plugin);
    FreeLibrary(image);
    return std::nullopt;
}

void reportStartProblem(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // A program started from Explorer has no console and no error output to read.
    if (!GetConsoleWindow() && GetStdHandle(STD_ERROR_HANDLE) == nullptr) {
        // The length is passed explicitly, so n leaves out a terminating null and the wide string
        // gets exactly n characters.
        const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), n);
        MessageBoxW(nullptr, text.c_str(), L"Tavrilo 起動エラー", MB_OK | MB_ICONERROR);
    }
}

}  // namespace Lumedra

#endif
