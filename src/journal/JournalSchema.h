#pragma once
// The journal's tables and version. A journal is an SQLite file whose
// application id says it is one of ours and whose user version is the
// schema version it was made with. Columns are only ever added, so a reader
// reads by name; a journal of a newer schema is refused for writing (its
// meaning could have changed) and read by the report only when its columns
// are a superset of ours.

#include <array>
#include <string_view>

namespace Lumedra {

inline constexpr int kJournalSchemaVersion = 1;
inline constexpr int kJournalApplicationId = 0x54415652;  // "TAVR"

struct JournalColumn {
    std::string_view name, type;
};

// Every column of the measurement table in order (the CSV export's too).
inline constexpr std::array<JournalColumn, 35> kJournalColumns = {{
    {"id", "INTEGER PRIMARY KEY"},
    {"time", "TEXT NOT NULL"},  // local, ISO 8601 with its UTC offset
    {"time_utc_ms", "INTEGER NOT NULL"},
    {"utc_offset_min", "INTEGER NOT NULL"},
    {"station", "TEXT NOT NULL"},
    {"program_version", "TEXT NOT NULL"},
    {"screen", "TEXT NOT NULL"},   // graph, inspection
    {"trigger", "TEXT NOT NULL"},  // single, continuous, barcode, serial, readback
    {"measurement_number", "INTEGER"},
    {"file_set", "TEXT"},  // NULL when not saved
    {"file_row", "INTEGER"},
    {"source_file", "TEXT"},  // read back: the S file and its row
    {"source_row", "INTEGER"},
    {"barcode", "TEXT"},
    {"estimate", "REAL"},  // NULL when none
    {"reason", "TEXT"},    // why none
    {"letter", "TEXT NOT NULL"},
    {"limit_low", "REAL"},
    {"limit_high", "REAL"},
    {"larger_is_better", "INTEGER"},
    {"formula_file", "TEXT"},
    {"formula_hash", "TEXT"},
    {"formula", "TEXT"},
    {"derivative", "INTEGER"},
    {"smoothing", "TEXT"},
    {"segment", "TEXT"},
    {"integration_time_ms", "TEXT"},
    {"frames", "INTEGER"},
    {"discarded_frames", "INTEGER"},
    {"frames_summed", "INTEGER"},
    {"white_file", "TEXT"},
    {"white_hash", "TEXT"},
    {"dark_file", "TEXT"},
    {"dark_hash", "TEXT"},
    {"unit_id", "TEXT"},
}};

}  // namespace Lumedra
