// The results journal and the shift report: what a measurement costs the
// operator's thread (the hand-over), what the journal's own thread spends
// per row (one transaction reaching the disk), and a report from a journal
// of 100,000 and 1,000,000 measurements, with the memory it took.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>
#include <sstream>

#include "journal/Journal.h"
#include "journal/JournalSchema.h"
#include "journal/JournalTime.h"
#include "journal/JournalWriter.h"
#include "support/TempDir.h"
#include "tools/Reporting.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Every field follows from n alone, so the live benchmarks and makeJournal work on the same rows
// and runs can be compared.
JournalEntry benchEntry(std::int64_t n) {
    JournalEntry e;
    // One measurement every 3.5 s, nine hours ahead of UTC. A million rows thus cover about 40
    // days.
    e.time = {civilMs(2026, 12, 14, 0, 0, 0) + n * 3'500, 9 * 60};
    e.station = n % 3 == 0 ? "LINE-1" : "LINE-2";
    e.programVersion = "1.0";
    e.screen = JournalScreen::Inspection;
    e.trigger = JournalTrigger::Barcode;
    e.measurementNumber = n;
    e.fileSet = "20261214090000.csv";
    e.fileRow = n;
    // Lots of 500 pieces: n = 1234 gives LOT2-1234.
    e.barcode = "LOT" + std::to_string(n / 500) + "-" + std::to_string(n);
    // The sine adds -2 to 2 and the remainder 0 to 1.8, so estimates run from about 13 to 18.8 and
    // cross both limits, 14 and 18.
    const double estimate =
        15.0 + 2.0 * std::sin(static_cast<double>(n) / 40.0) + static_cast<double>(n % 7) * 0.3;
    // Every 97th row, n = 0 included, has a reason in place of an estimate, so the report also
    // meets measurements without a result.
    if (n % 97 != 0)
        e.estimate = estimate;
    else
        e.reason = "白基準がありません";
    // The missing estimate is tested first because the local value exists even then. n = 1 gives
    // about 15.35, which is B; n = 0 has no estimate and is C.
    e.letter = !e.estimate ? 'C' : estimate < 14 ? 'A' : estimate < 18 ? 'B' : 'C';
    e.limitLow = 14;
    e.limitHigh = 18;
    e.formulaFile = "C:\\VALTOREN\\demo.fcd";
    e.formulaHash = "sha256:0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
    e.formula = "1.5;100@500;100@550;100@600";
    e.smoothing = e.segment = "8";
    e.integrationTime = "100";
    e.frames = 10;
    e.discarded = 2;
    e.whiteFile = "C:\\VALTOREN\\white.csv";
    e.whiteHash = e.formulaHash;
    e.darkFile = "C:\\VALTOREN\\dark.csv";
    e.darkHash = e.formulaHash;
    e.unitId = "RC-0042";
    return e;
}

// A journal of `rows` measurements, written in one go (not through the station's path).
void makeJournal(const std::string& path, std::int64_t rows) {
    {
        // Opening a Journal creates the table that the INSERT below needs. The inner scope ends it
        // before the plain SQLite connection opens the same file.
        Journal journal;
        if (journal.open(path)) return;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    // The limits, widths, integration time, frame counts and unit are literals that repeat what
    // benchEntry sets; a change there has to be made here too. The question marks must keep the
    // order of the binds below.
    std::string sql =
        "INSERT INTO measurement (time, time_utc_ms, utc_offset_min, station, program_version, screen, "
        "trigger, measurement_number, file_set, file_row, barcode, estimate, reason, letter, limit_low, "
        "limit_high, larger_is_better, formula_file, formula_hash, formula, derivative, smoothing, "
        "segment, integration_time_ms, frames, discarded_frames, frames_summed, white_file, white_hash, "
        "dark_file, dark_hash, unit_id) VALUES (?,?,?,?,?,'inspection','barcode',?,?,?,?,?,?,?,14,18,0,"
        "?,?,?,1,'8','8','100',10,2,1,?,?,?,?,'RC-0042')";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    for (std::int64_t n = 0; n < rows; ++n) {
        const JournalEntry e = benchEntry(n);
        const std::string time = isoText(e.time), letter(1, e.letter);
        int i = 0;
        // SQLite numbers parameters from 1, hence the increment before use. Each call takes the
        // next one, so the order of the calls decides which column a value reaches.
        const auto text = [&](const std::string& v) {
            sqlite3_bind_text(s, ++i, v.c_str(), -1, SQLITE_TRANSIENT);
        };
        text(time);
        sqlite3_bind_int64(s, ++i, e.time.utcMs);
        sqlite3_bind_int(s, ++i, e.time.offsetMinutes);
        text(e.station);
        text(e.programVersion);
        sqlite3_bind_int64(s, ++i, n);
        text(e.fileSet);
        sqlite3_bind_int64(s, ++i, n);
        text(e.barcode);
        // Exactly one of estimate and reason is null. Both branches use up one parameter, which
        // keeps the following binds in step.
        e.estimate ? sqlite3_bind_double(s, ++i, *e.estimate) : sqlite3_bind_null(s, ++i);
        // The comma expression gives the void call an int value, as both branches of the
        // conditional need matching types.
        e.estimate ? sqlite3_bind_null(s, ++i) : (text(e.reason), 0);
        text(letter);
        text(e.formulaFile);
        text(e.formulaHash);
        text(e.formula);
        text(e.whiteFile);
        text(e.whiteHash);
        text(e.darkFile);
        text(e.darkHash);
        sqlite3_step(s);
        // A reset makes the statement ready for the next row but keeps its bindings. None carries
        // over, since every parameter is bound again in each pass, nulls included.
        sqlite3_reset(s);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Linux gives ru_maxrss in KiB. It is the highest value since the process started and never falls,
// so later benchmarks inherit the peak of earlier ones.
double maxResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

// The operator's thread: a finished measurement's row handed to the journal's thread.
static void BM_JournalHandOver(benchmark::State& state) {
    TempDir dir;
    JournalWriter writer(dir.file("j.sqlite"), nullptr);
    std::int64_t n = 0;
    for (auto _ : state) writer.record(benchEntry(n++));
    writer.flush();  // after the timed loop: the thread's work is BM_JournalCommit
}
// The fixed count limits the rows handed over before the flush to 200.
BENCHMARK(BM_JournalHandOver)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The journal's thread: one row in its own transaction, synchronous=FULL (the disk's flush included).
static void BM_JournalCommit(benchmark::State& state) {
    TempDir dir;
    Journal journal;
    journal.open(dir.file("j.sqlite"));
    std::int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(journal.append(benchEntry(n++)));
}
BENCHMARK(BM_JournalCommit)->Unit(benchmark::kMillisecond)->Iterations(200);

// tavrilo-report on one journal of N measurements (two stations), every output written.
static void BM_ReportFromJournal(benchmark::State& state) {
    TempDir dir;
    const std::string journal = dir.file("Tavrilo-journal.sqlite");
    makeJournal(journal, state.range(0));
    // Read after the journal is built, so that the memory spent on building it is already in this
    // figure. The report's own need shows only where it exceeds this earlier peak.
    const double before = maxResidentMiB();
    int run = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const int code =
            runReport({"--out", dir.file("report" + std::to_string(run++)), journal}, out, err, false);
        if (code != 0) state.SkipWithError(err.str().c_str());
    }
    // kIsRate divides the total by the elapsed time, so the total is the journal's rows times the
    // passes.
    state.counters["measurements/s"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak MiB"] = maxResidentMiB();
    state.counters["peak MiB before"] = before;
}
BENCHMARK(BM_ReportFromJournal)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
