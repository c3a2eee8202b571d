/*
 * Declares the command-line entry of the shift report tool and the usage text that goes with it.
 */
#pragma once
// tavrilo-report: the shift report from journals and file sets.

#include <iosfwd>
#include <string>
#include <vector>

namespace Lumedra {

// Printed to `out` for --help and to `err` after an argument error. The exit codes listed here are
// the values runReport returns, so a change to one needs the other changed too. Being inline, the
// constant can be defined in this header and included from several source files.
inline constexpr const char* kReportUsage =
    "usage: tavrilo-report --out DIR [--from T] [--to T] [--station S] [--lot N|C] SOURCE...\n"
    "  SOURCE   a journal file, or a folder holding journals and/or file sets (searched with its "
    "sub-folders)\n"
    "  --from T, --to T  time range, from inclusive, to exclusive: YYYY-MM-DD[THH:MM[:SS]] in the stations'\n"
    "           own local time, or with Z / +HH:MM for an absolute time\n"
    "  --station S  only the journal rows of station S (C-file rows without a journal are left out)\n"
    "  --lot N|C    lot of a barcode: its first N characters, or the part before the first C (default '-')\n"
    "writes DIR/report.html, its pictures and DIR/measurements.csv; nothing in the sources is changed.\n"
    "exit: 0 report written from every source; 1 report written but a source could not be read whole,\n"
    "      or no measurement in the range, or the report could not be written; 2 usage error or an output\n"
    "      file that exists: nothing written\n";

// Runs the tool; `terminal`: stderr is a terminal, so progress is shown there.
int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace Lumedra
