#pragma once
// The report's sources: journal files, and folders holding journals and/or
// file sets (searched through, sub-folders too). Journals are read first; a
// C-file row that a journal already holds (same file set and row) is left
// out, the others come in with their set's start time, marked approximate.
// Nothing is written to a source: journals are opened read-only.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "journal/JournalReader.h"
#include "tools/ReportData.h"

namespace Lumedra {

// The lot of a barcode: its first `length` characters when a length is
// given, else the part before the first `separator` (the whole code when it
// has none); "" for no barcode.
struct LotRule {
    std::size_t length = 0;
    char separator = '-';
    std::string lotOf(const std::string& barcode) const;
};

// measurements.csv: UTF-8 with a byte-order mark, one row per measurement,
// every journal column, then whether the time is approximate and the source.
class CsvWriter {
public:
    // Nothing on success, else why the file cannot be made.
    std::optional<std::string> open(const std::string& path);
    void row(const std::vector<std::string_view>& cells);
    // Nothing when everything reached the disk, else why not.
    std::optional<std::string> close();
    ~CsvWriter();

private:
    void cell(std::string_view text);
    std::FILE* file_ = nullptr;
    std::string path_, line_;
    bool failed_ = false;
};

struct SourceFiles {
    std::vector<std::string> journals, cFiles;
};
// The journals and C files a source names; problems (a source that is
// missing or neither) are added to `problems`.
void collectSources(const std::vector<std::string>& sources, SourceFiles& files,
                    std::vector<std::string>& problems);

// Reads every file into `data` and `csv`. `progress` is told the rows read
// so far now and then. Returns the problems met (each one line); the rows of
// a source with a problem are taken as far as they could be read.
std::vector<std::string> readSources(const SourceFiles& files, const JournalRange& range, const LotRule& lots,
                                     ReportData& data, CsvWriter& csv,
                                     const std::function<void(std::size_t)>& progress);

// A C file's rows, as the report reads them (also for tests).
struct CFileSet {
    std::int64_t startWallMs = 0;
    bool hasStart = false;
    int firstLine = 0;  // 1-based line of the set's header, for messages
    ReportContext context;
    struct Row {
        std::int64_t number = 0;
        std::string barcode;
        char letter = 'C';
        std::string estimateText;
    };
    std::vector<Row> rows;
};
// Nothing on success, else why the file cannot be read.
std::optional<std::string> readCFile(const std::string& path, std::vector<CFileSet>& sets);

}  // namespace Lumedra
