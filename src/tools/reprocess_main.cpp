// tavrilo-reprocess: re-evaluates saved S files with a settings file's
// references, widths, formula and limits, into one new file set.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/StationClock.h"
#include "base/TextEncoding.h"
#include "base/WindowsApi.h"
#include "base/Wording.h"
#include "tools/Reprocessing.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#include <cstdio>

namespace {

// The folder of this program, where its default settings file lies.
std::string toolFolder(const char* argv0) {
    std::filesystem::path exe;
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    if (n > 0 && n < 32768) exe = std::filesystem::path(std::wstring(buffer, n));
#else
    std::error_code ec;
    exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
#endif
    const std::u8string folder = exe.parent_path().u8string();
    return std::string(folder.begin(), folder.end());
}

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // The tool speaks English throughout, the core's messages included.
    Lumedra::setMessageLanguage(Lumedra::Language::English);
    // Arguments arrive in the system's code page; the core takes UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Lumedra::systemToUtf8(argv[i]));
    Lumedra::SystemClock clock;
    // Progress only for someone watching: a log file or a pipe gets none.
    std::ostream* progress = stderrIsTerminal() ? &std::cerr : nullptr;
    return Lumedra::runReprocess(args, toolFolder(argv[0]), clock.localNow(), std::cout, std::cerr, progress);
}
