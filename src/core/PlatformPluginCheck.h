#pragma once
// Before the window system starts on Windows: is Qt's platform plugin in the
// program folder? Without it Qt can only end the program with a message of
// its own about "reinstalling the application", which tells a service
// engineer nothing about the folder.
#ifdef _WIN32

#include <filesystem>
#include <optional>
#include <string>

namespace Lumedra {

// One line saying which file is missing or damaged and where, or nothing
// when platforms\qwindows.dll lies in the folder (empty: the program's own)
// and is a DLL. Nothing either when another platform is asked for
// (QT_QPA_PLATFORM).
std::optional<std::string> platformPluginProblem(const std::filesystem::path& folder = {});

// Says the line on the error output and, for a program without a console,
// in a message box of the station's own.
void reportStartProblem(const std::string& line);

}  // namespace Lumedra

#endif
