// tavrilo-report: the shift report from the stations' journals and file sets.

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "base/TextEncoding.h"
#include "base/Wording.h"
#include "tools/QtToolApplication.h"
#include "tools/Reporting.h"

int main(int argc, char** argv) {
    // The tool speaks English throughout, the core's messages included.
    Lumedra::setMessageLanguage(Lumedra::Language::English);
    // Arguments arrive in the system's code page; the core takes UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Lumedra::systemToUtf8(argv[i]));
    Lumedra::QtToolApplication app(argc, argv);
    return Lumedra::runReport(args, std::cout, std::cerr, isatty(2) != 0);
}
