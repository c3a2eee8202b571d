/*
 * Evaluates saved S files again with the given settings, references and formula and writes the
 * results as a new or extended set of five data files. runReprocess checks arguments, formula and
 * output names before it touches the disk, then hands the S files one by one to a Reprocessor. The
 * first file that opens fixes the wavelength axis and causes the headers to be written. Within a
 * file, threads take chunks of rows, evaluate them independently and write them in turn, so the
 * output does not depend on the number of threads. Formula and references must be loaded before
 * the first processFile call.
 */
#include "tools/Reprocessing.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "files/CalibrationFile.h"
#include "files/SpectrumReaders.h"
#include "processing/CalibrationValidity.h"
#include "processing/WavelengthAxis.h"
#include "settings/SettingsTable.h"
#include "tools/ToolOptions.h"

namespace Lumedra {
namespace {

// Rows one thread evaluates and formats before their text is written.
constexpr int kRowsPerChunk = 16;

// Shortest time between two drawings by ProgressLine::update, which is called far more often than
// a reader could follow.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);
constexpr const char* kProvenanceHint = " (--ignore-provenance applies it all the same)";

// Used as index into Worker::text and FileRun::turns, so the enumerators have to count from 0
// without gaps.
std::size_t indexOf(DataFile file) { return static_cast<std::size_t>(file); }

// The log box's two-line messages on one line of stderr.
std::string oneLine(std::string text) {
    // The search can start from the beginning each time and still ends, because the replacement
    // holds no line break.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

std::string rowsText(const UnevaluatedRows& rows) {
    return rows.first == rows.last ? "row " + std::to_string(rows.first)
                                   : "rows " + std::to_string(rows.first) + "-" + std::to_string(rows.last);
}

// Rounds to whole seconds, then gives h:mm:ss: 3725.4 becomes 1:02:05, and 59.6 becomes 0:01:00.
// Hours are not wrapped into days.
std::string duration(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    const std::string mm = std::to_string(s / 60 % 60), ss = std::to_string(s % 60);
    return std::to_string(s / 3600) + ":" + (mm.size() < 2 ? "0" : "") + mm + ":" +
           (ss.size() < 2 ? "0" : "") + ss;
}

std::optional<int> parseJobs(const std::string& text) {
    const auto jobs = parseInt32(text);
    if (!jobs || *jobs < 1 || *jobs > 256) return std::nullopt;
    return *jobs;
}

std::filesystem::path fsPath(const std::string& utf8) { return pathFromUtf8(utf8); }

// Asks the file system whether both paths lead to one file, so different spellings and links are
// recognised, which comparing the strings would miss. An error counts as "not the same".
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

}  // namespace

const char* const kReprocessUsage =
    "usage: tavrilo-reprocess [--settings INI] [--white CSV] [--dark CSV] [--formula FCD] --out DIR\n"
    "                         [--name NAME] [--append] [--ignore-provenance] [--jobs N] SFILE...\n"
    "  --append   add to an existing file set of that name (else an existing output file is refused)\n"
    "  --ignore-provenance  apply a formula whose file records other processing (widths, axis)\n"
    "             than the settings and the S files give (else refused)\n"
    "  --jobs N   threads evaluating rows (default: one per core); the output is the same for any N\n"
    "On a terminal, stderr shows files and rows done, the rate and the time left.\n"
    "Rows outside the range of validity the formula file records (a term value outside its range, or\n"
    "a leverage above the limit) are counted on each file's line and listed on stderr; their estimates\n"
    "stand, the exit code does not change.\n"
    "exit codes: 0 every row evaluated and written\n"
    "            1 an S file stopped early, could not be read or was refused (another axis or\n"
    "              channel count than the set), no row was read, or an output file could not be written\n"
    "            2 usage or settings error, a formula file that gives no formula (not read, too short,\n"
    "              no intercept), a formula made for other processing (without --ignore-provenance),\n"
    "              or an output file that exists (without --append) or is an input: nothing written\n"
    "            3 every S file read and written, but rows without an estimate (listed on stderr);\n"
    "              1 wins when both apply\n";

// `ok` becomes true only at the very end, so it is false for --help as well; callers have to test
// `help` before they treat the result as an error.
ParsedArgs parseReprocessArgs(const std::vector<std::string>& args) {
    ParsedArgs parsed;
    ReprocessArgs& a = parsed.args;
    const ToolCommandLine line = splitToolCommandLine(args, {"--append", "--ignore-provenance"});
    parsed.help = line.help;
    parsed.error = line.error;
    if (parsed.help || !parsed.error.empty()) return parsed;
    for (const auto& [arg, value] : line.options) {
        if (arg == "--append")
            a.append = true;
        else if (arg == "--ignore-provenance")
            a.ignoreProvenance = true;
        else if (arg == "--settings")
            a.settings = value;
        else if (arg == "--white")
            a.white = value;
        else if (arg == "--dark")
            a.dark = value;
        else if (arg == "--formula")
            a.formula = value;
        else if (arg == "--out")
            a.outDir = value;
        else if (arg == "--name")
            a.name = value;
        else if (arg == "--jobs") {
            // Checked here rather than when threads are started, so a bad count ends as a usage
            // error before a file is opened.
            const auto jobs = parseJobs(value);
            if (!jobs) {
                parsed.error = "--jobs needs a whole number from 1 to 256, not '" + value + "'";
                return parsed;
            }
            a.jobs = *jobs;
        } else {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
    }
    a.sFiles = line.files;
    if (a.outDir.empty())
        parsed.error = "--out DIR is required";
    else if (a.sFiles.empty())
        parsed.error = "no S file given";
    else if (a.name && a.name->empty())
        parsed.error = "--name needs a non-empty name";
    parsed.ok = parsed.error.empty();
    return parsed;
}

// ------------------------------------------------------------ progress

ProgressLine::ProgressLine(std::ostream& out, int files, std::uintmax_t totalBytes)
    : out_(out), files_(files), totalBytes_(totalBytes), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::update(int filesDone, long long rows, std::uintmax_t bytesDone) {
    const auto now = std::chrono::steady_clock::now();
    // Calls that come too soon are dropped, not postponed; finish() draws without this test, so
    // the last figures are shown in any case.
    if (now - lastDrawn_ < kProgressInterval) return;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double part =
        totalBytes_ > 0 ? static_cast<double>(bytesDone) / static_cast<double>(totalBytes_) : 0.0;
    // Takes the bytes still to do to need the same time per byte as those done: 30 s for a quarter
    // of them gives 30 * 0.75 / 0.25 = 90 s left. Before the first bytes are done, -1 stands for
    // "not known" and draw() prints "?".
    draw(filesDone, rows, part > 0 ? elapsed * (1.0 - part) / part : -1.0);
}

void ProgressLine::finish(int filesDone, long long rows) {
    draw(filesDone, rows, 0.0);
    out_ << '\n' << std::flush;
}

// Returns to the line start and erases it, so that result lines printed next do not run into
// leftover progress text on the same terminal.
void ProgressLine::clear() { out_ << "\r\x1b[K" << std::flush; }

void ProgressLine::draw(int filesDone, long long rows, double left) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // An average since the start, not the present speed; the test avoids a division by zero on a
    // draw at the very first moment.
    const long long rate = elapsed > 0 ? static_cast<long long>(static_cast<double>(rows) / elapsed) : 0;
    out_ << "\r\x1b[Kfiles " << filesDone << "/" << files_ << ", rows " << rows << ", " << rate << " rows/s, "
         << (left >= 0 ? duration(left) : std::string("?")) << " left" << std::flush;
}

// --------------------------------------------------------- re-evaluation

struct Reprocessor::Worker {
    // One thread's buffers, used again for chunk after chunk. processFile sizes these five vectors
    // to the channel count before the threads start, and evaluateRows hands out spans of that
    // length.
    std::vector<int> counts;
    std::vector<double> absorbance, smoothed, first, second;
    std::array<std::string, 5> text;                       // S, A, D1_, D2_, C
    int rows = 0;                                          // rows read and formatted
    std::optional<std::string> stop;                       // why the row after them was not taken
    std::vector<std::pair<int, std::string>> unevaluated;  // row index, reason
    std::vector<RowOutside> outside;                       // row index, what
};

// With `jobs` at 0 or below, one thread per core is used; the max() is needed because
// hardware_concurrency() may return 0 when it cannot tell.
Reprocessor::Reprocessor(const ToolSettings& settings, DataFileSink& sink, const std::string& outDir,
                         const std::string& name, const std::string& dateTime, std::ostream& log, int jobs)
    : settings_(settings),
      writer_(sink, outDir, name),
      sink_(sink),
      dateTime_(dateTime),
      log_(log),
      jobs_(jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {
    // The part of the evaluation that is the same for the whole run. The wavelength range depends
    // on the S file, so evaluateRows sets it on a copy.
    evaluation_.channels = settings.channels;
    evaluation_.smoothingWidth = settings.smoothingText;
    evaluation_.segmentWidth = settings.segmentText;
    evaluation_.formula.firstDerivative = settings.firstDerivative;
}

void Reprocessor::loadReferences(const std::string& white, const std::string& dark) {
    references_ = loadReferencePair(white, dark, settings_.channels, log_);
}

// Returns false when the file gives no usable formula, though provenance and path are stored even
// then. The derivative choice comes from the settings, not from the file: the present value is
// passed through when the formula is replaced.
bool Reprocessor::loadFormula(const std::string& path) {
    const FormulaLoad load = loadFormulaFile(path);
    if (load.status == FormulaLoad::Status::TooFewLines)
        log_ << "'" << path << "': too few lines for a formula\n";
    if (!load.message.empty()) log_ << load.message << '\n';
    Formula& formula = evaluation_.formula;
    if (load.fieldsTouched) formula = load.formula(formula.firstDerivative);
    provenance_ = load.provenance;
    formulaPath_ = path;
    // A formula that loads has its intercept and terms: the reader takes no empty token.
    return load.status == FormulaLoad::Status::Loaded;
}

// Called with no axis before an S file is open, when only widths and derivative are known, and
// again from processFile with the axis of the first file. The `Lumedra::` prefix below is needed
// to reach the free function, which this member would otherwise hide.
std::vector<ProvenanceDifference> Reprocessor::provenanceDifferences(
    const std::optional<WavelengthRange>& axis) const {
    ProcessingInForce now;
    now.firstDerivative = evaluation_.formula.firstDerivative;
    now.smoothing = settings_.smoothingText;
    now.segment = settings_.segmentText;
    now.axis = axis;
    return Lumedra::provenanceDifferences(provenance_, now);
}

std::string provenanceText(const std::string& formulaPath,
                           const std::vector<ProvenanceDifference>& differences) {
    std::string text = "formula file '" + formulaPath + "' was made for other processing:";
    // The first difference follows the colon after a space, later ones are set off by "; ", so the
    // result stays on one line of stderr.
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const ProvenanceDifference& d = differences[i];
        text += (i ? "; " : " ") + d.key + " " + d.formula + " in the formula, " + d.inForce + " here";
    }
    return text;
}

// A full disk would fail for chunk after chunk with the same text; the set lets each distinct
// message through once. Threads at work on a file call this with the run's mutex held, since the
// set and the log are shared.
void Reprocessor::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) log_ << message << '\n';
}

// Needs axis_ filled and the formula loaded, as both go into the headers. A failure is noted for
// the exit code, yet the headers count as written, so later files do not try again.
void Reprocessor::writeHeaders() {
    FileSetHeader header;
    header.dateTime = dateTime_;
    header.smoothing = settings_.smoothingText;
    header.segment = settings_.segmentText;
    header.firstDerivative = evaluation_.formula.firstDerivative;
    header.intercept = evaluation_.formula.base;
    header.coefficients = evaluation_.formula.coef;
    header.wavelengths = evaluation_.formula.wave;
    const auto channels = static_cast<std::size_t>(settings_.channels);
    for (const std::string& failure : writer_.writeHeaders(header, {axis_.data(), channels})) {
        writeFailed_ = true;
        reportOnce(failure);
    }
    headersWritten_ = true;
}

// Rows from..to-1 of the file: read, evaluated as the station evaluates a
// display spectrum, judged and turned into the text of the five files. Stops
// at a malformed row or one holding more channels than the set.
void Reprocessor::evaluateRows(const SavedDataFile& file, int from, int to, const WavelengthRange& range,
                               Worker& w) const {
    const int n = settings_.channels;
    const auto channels = static_cast<std::size_t>(n);
    // The worker still holds its previous chunk; text left here would be written a second time.
    for (auto& text : w.text) text.clear();
    w.rows = 0;
    w.stop.reset();
    w.unevaluated.clear();
    w.outside.clear();
    // A copy, because this method is const and runs in several threads at once, while the range
    // belongs to the file.
    EvaluationSettings evaluation = evaluation_;
    evaluation.range = range;
    const References references = references_.view();
    const SpectrumArrays arrays{w.absorbance, w.smoothed, w.first, w.second};
    RowLead lead;
    for (int row = from; row < to; ++row) {
        const ReadOutcome read = readSetRow(file, row, n, w.counts);
        if (!read.ok()) {
            // Rows of this chunk that came before the bad one stay in w.text and are still
            // written; work() ends the file after them.
            w.stop = read.message;
            return;
        }
        const EvaluationOutcome outcome = evaluateRecord(w.counts, references, evaluation, arrays);
        // Such a row is not dropped: it goes on to the five files like the others, and the reason
        // is kept for stderr.
        if (!outcome.estimate) w.unevaluated.emplace_back(row, outcome.message);
        // Has to follow evaluateRecord for the same row, because it judges the derivatives just
        // left in w.first and w.second.
        if (outcome.estimate && provenance_.validity.any())
            if (auto what = outsideValidity(evaluation, w.first, w.second)) w.outside.push_back({row, *what});
        lead.estimate = outcome.cellValue();
        // counter_ stands still while threads run and moves on after they have joined, so a row's
        // number follows from its place alone: with counter_ at 40, row 0 becomes 41 whichever
        // thread takes it.
        lead.counter = counter_ + row + 1;
        lead.cell2 = std::string(file.rowCell(row, 1));
        lead.letter =
            std::string(1, judgeOutcome(outcome, settings_.low, settings_.high, settings_.largerIsBetter));
        const MeasurementSpectra spectra{{w.counts.data(), channels},
                                         {w.absorbance.data(), channels},
                                         {w.first.data(), channels},
                                         {w.second.data(), channels},
                                         outcome.spectra};
        const std::string cells = leadCells(lead);
        appendMeasurementRow(w.text[indexOf(DataFile::S)], cells, spectra.counts);
        appendSpectrumRow(w.text[indexOf(DataFile::A)], cells, spectra.absorbance, spectra);
        appendSpectrumRow(w.text[indexOf(DataFile::D1)], cells, spectra.first, spectra);
        appendSpectrumRow(w.text[indexOf(DataFile::D2)], cells, spectra.second, spectra);
        w.text[indexOf(DataFile::C)] += resultRowBytes(lead);
        // Counted once the text for the five files is complete, so the number matches the rows
        // held in w.text.
        ++w.rows;
    }
}

std::optional<std::string> Reprocessor::outsideValidity(const EvaluationSettings& evaluation,
                                                        std::span<const double> first,
                                                        std::span<const double> second) const {
    const Formula& formula = evaluation.formula;
    const ValidityVerdict verdict = checkRecordValidity(provenance_.validity, formula, evaluation.range,
                                                        evaluation.channels, first, second);
    if (!verdict.outside()) return std::nullopt;
    const std::vector<std::string> waves = termWavelengths(formula);
    std::string text;
    // Terms are indexed from 0 and shown from 1, so index 2 reads "term 3". A record can fail on
    // several terms and on leverage; the parts are joined by "; ".
    for (const TermOutside& t : verdict.terms)
        text += (text.empty() ? "" : "; ") + std::string("term ") + formatInt(t.term + 1) + " (" +
                waves[static_cast<std::size_t>(t.term)] + " nm) " + validityFigure(t.value) + " not in " +
                validityFigure(t.lowest) + " to " + validityFigure(t.highest);
    if (verdict.leverageAbove)
        text += (text.empty() ? "" : "; ") + std::string("leverage ") + validityFigure(*verdict.leverage) +
                " above " + validityFigure(verdict.leverageLimit);
    return text;
}

// What the threads working on one file share. Chunks of rows are taken in
// file order, and each data file takes them in that order: the thread whose
// chunk is next for a file writes it there while the others evaluate theirs
// or write theirs to another file.
struct Reprocessor::FileRun {
    // Takes the header lines off the line count. A file with nothing below its header gives 0 or
    // less, and work() then returns at its first chunk.
    FileRun(const SavedDataFile& file, const WavelengthRange& range, FileReport& report,
            ProgressLine* progress, int filesDone, std::uintmax_t bytesBefore)
        : file(file),
          range(range),
          lines(static_cast<int>(file.text().lines.size()) - kFirstSavedRowLine),
          report(report),
          progress(progress),
          filesDone(filesDone),
          bytesBefore(bytesBefore) {}

    const SavedDataFile& file;
    const WavelengthRange range;
    const int lines;  // measurement rows the file may hold
    FileReport& report;
    ProgressLine* const progress;
    const int filesDone;
    const std::uintmax_t bytesBefore;

    // Atomic so that a chunk can be claimed without the mutex; two threads cannot get the same
    // number.
    std::atomic<int> nextChunk{0};
    // Guards turns, stoppedAt and the report, and while threads run also writeFailed_, reportOnce
    // and the progress line.
    std::mutex mutex;
    std::condition_variable turnPassed;
    std::array<int, kAllDataFiles.size()> turns{};  // per data file, the chunk written there next
    // The chunk that ended at a row that cannot be taken: none after it is written.
    int stoppedAt = std::numeric_limits<int>::max();
};

// Claims chunks until the file is used up. With 40 rows and 16 per chunk, chunks 0, 1 and 2 cover
// rows 0-15, 16-31 and 32-39; chunk 3 would start at 48, so the thread that draws it leaves.
void Reprocessor::work(FileRun& run, Worker& w) {
    for (;;) {
        const int chunk = run.nextChunk.fetch_add(1);
        const int from = chunk * kRowsPerChunk;
        if (from >= run.lines) return;
        {
            const std::lock_guard lock(run.mutex);
            // Spares the evaluation of rows that lie behind a stop already found; the test after
            // the wait is the one that keeps them out of the files.
            if (chunk > run.stoppedAt) return;
        }
        const int to = std::min(run.lines, from + kRowsPerChunk);
        evaluateRows(run.file, from, to, run.range, w);
        for (DataFile out : kAllDataFiles) {
            const std::size_t k = indexOf(out);
            {
                std::unique_lock lock(run.mutex);
                // The second condition is needed because chunks behind a stop leave without
                // passing on their turn; a thread waiting for such a turn alone would hang and the
                // join with it.
                run.turnPassed.wait(
                    lock, [&run, chunk, k] { return run.turns[k] == chunk || chunk > run.stoppedAt; });
                if (chunk > run.stoppedAt) return;
                // Done once per chunk, at the first data file, so outcomes arrive in row order. It
                // also sets stoppedAt before a later chunk has had a turn at that file, which
                // keeps rows after a stop out of all five.
                if (out == kAllDataFiles.front()) takeOutcome(run, w, chunk, to);
            }
            // Only the thread whose turn it is at this file gets here.
            const auto error = sink_.append(writer_.path(out), w.text[k]);
            {
                const std::lock_guard lock(run.mutex);
                if (error) {
                    writeFailed_ = true;
                    reportOnce(*error);
                }
                // The turn passes on even after a failed write, or the threads waiting for it
                // would never wake.
                ++run.turns[k];
            }
            // Wakes all waiters, since they wait for different chunks and files and a single
            // wake-up could reach one whose turn it is not.
            run.turnPassed.notify_all();
        }
        // Reached after the rows before the stop have gone to the five files.
        if (w.stop) return;
    }
}

// The caller holds run.mutex and calls in chunk order. Both the merging of neighbouring rows and
// the running row count depend on that order.
void Reprocessor::takeOutcome(FileRun& run, const Worker& w, int chunk, int to) {
    FileReport& report = run.report;
    // `row` counts from 0 and `last` from 1, so equality means the row directly after. Rows 4 and
    // 5 with one reason: the first gives 5-5, then last == 5 extends it to 5-6. Since chunks come
    // in order, a run of rows merges across their borders too.
    for (const auto& [row, reason] : w.unevaluated) {
        auto& u = report.unevaluated;
        if (!u.empty() && u.back().last == row && u.back().reason == reason)
            ++u.back().last;
        else
            u.push_back({row + 1, row + 1, reason});
    }
    for (const RowOutside& o : w.outside) report.outside.push_back({o.row + 1, o.what});
    report.rows += w.rows;
    if (w.stop) {
        report.message = *w.stop;
        run.stoppedAt = chunk;
    } else if (run.progress) {
        const auto fileBytes = static_cast<std::uintmax_t>(run.file.text().text.size());
        // Bytes done are estimated from the share of rows: in a file of 1,000,000 bytes and 40
        // rows, a chunk ending at 16 counts as 400,000, added to the files before. `lines` cannot
        // be 0 here, because a chunk was taken.
        run.progress->update(run.filesDone, counter_ + report.rows,
                             run.bytesBefore + fileBytes * static_cast<std::uintmax_t>(to) /
                                                   static_cast<std::uintmax_t>(run.lines));
    }
}

// Runs one S file to its end or to the first row that cannot be taken, and returns what happened
// instead of throwing it at the caller. Must be called for one file at a time, as row numbers
// continue from the file before.
FileReport Reprocessor::processFile(const std::string& path, ProgressLine* progress, int filesDone,
                                    std::uintmax_t bytesBefore) {
    FileReport report;
    report.path = path;
    SavedDataFile file;
    if (auto problem = openSetFile(path, settings_.channels, setAxis_, file)) {
        report.opened = report.refused = problem->refused;  // a refused file was read
        report.message = problem->message;
        return report;
    }
    report.opened = true;
    const int n = settings_.channels;
    std::array<double, kSpectrumSlots> axis{};
    const WavelengthRange range = rebuildAxis(file.axis(), n, axis);
    // Possible only now, as the formula's axis is compared with that of a real file. It comes
    // before the headers so that a refusal leaves no output file behind and runReprocess can still
    // end with 2.
    if (!headersWritten_ && checkAxis_) {
        const auto differences = provenanceDifferences(range);
        if (!differences.empty()) {
            report.refused = report.provenance = true;
            report.message = provenanceText(formulaPath_, differences) + kProvenanceHint;
            return report;
        }
    }
    if (!headersWritten_) {
        // The first file to open sets the axis for the set; openSetFile is given setAxis_ for the
        // files after it. A file that failed to open does not get this far, so the next one takes
        // the role.
        axis_ = axis;
        setAxis_ = file.axis();
        writeHeaders();
    }

    FileRun run(file, range, report, progress, filesDone, bytesBefore);
    const auto channels = static_cast<std::size_t>(n);
    // Must keep its size from here on: the helper threads hold references to its elements.
    std::vector<Worker> workers(static_cast<std::size_t>(jobs_));
    for (Worker& w : workers) {
        w.counts.resize(channels);
        for (auto* array : {&w.absorbance, &w.smoothed, &w.first, &w.second}) array->resize(channels);
    }
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread does the work of workers[0]. The file is therefore
    // processed even if no helper can be started.
    for (std::size_t k = 1; k < workers.size(); ++k) {
        try {
            helpers.emplace_back([this, &run, &w = workers[k]] { work(run, w); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running take every chunk
        }
    }
    work(run, workers[0]);
    // `run`, `workers` and `report` live on this stack frame, so the threads have to end before
    // they are read for the result or go out of scope.
    for (auto& helper : helpers) helper.join();
    // Past the last row the reader says the file ended.
    report.complete = report.message.empty();
    counter_ += report.rows;
    return report;
}

// ------------------------------------------------------------- the tool

namespace {

// Why the set cannot be written as asked; nothing is written then.
std::optional<std::string> outputRefusal(const ReprocessArgs& a, const FileSetWriter& writer,
                                         const std::vector<std::string>& inputs) {
    // Inputs are compared before --append is considered, so adding to a set whose S file is being
    // read is refused as well. A path that does not exist yet cannot clash and is skipped.
    for (DataFile file : kAllDataFiles) {
        const std::string path = writer.path(file);
        std::error_code ec;
        if (!std::filesystem::exists(fsPath(path), ec)) continue;
        for (const std::string& input : inputs)
            if (sameFile(path, input))
                return "output file '" + path + "' is the input '" + input +
                       "'; choose another --out or --name";
        if (!a.append)
            return "output file '" + path +
                   "' exists; choose another --out or --name, or add to it with --append";
    }
    return std::nullopt;
}

// Files whose size cannot be read count as 0; the sum serves the progress display, and such files
// are reported when they are opened.
std::uintmax_t totalSize(const std::vector<std::string>& paths) {
    std::uintmax_t total = 0;
    for (const std::string& path : paths) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(fsPath(path), ec);
        if (!ec) total += size;
    }
    return total;
}

}  // namespace

// The order of steps carries the promise that exit code 2 means nothing written: arguments,
// settings, formula, provenance and output names are checked first, the folder is made after them,
// and data files appear only inside processFile.
int runReprocess(const std::vector<std::string>& args, const std::string& toolFolder,
                 const LocalDateTime& now, std::ostream& out, std::ostream& err, std::ostream* progress) {
    const ParsedArgs parsed = parseReprocessArgs(args);
    if (parsed.help) {
        out << kReprocessUsage;
        return 0;
    }
    if (!parsed.ok) {
        err << "tavrilo-reprocess: " << parsed.error << '\n' << kReprocessUsage;
        return 2;
    }
    const ReprocessArgs& a = parsed.args;
    const std::string iniPath =
        a.settings.empty() ? joinFolder(toolFolder, std::string(kSettingsFileName)) : a.settings;
    ToolSettings settings;
    if (auto error = loadToolSettings(iniPath, settings)) {
        err << "tavrilo-reprocess: " << *error << '\n';
        return 2;
    }
    // A path given on the command line wins over the one in the settings file.
    const std::string white = a.white.value_or(settings.whitePath), dark = a.dark.value_or(settings.darkPath);
    const std::string formula = a.formula.value_or(settings.formulaPath);
    std::vector<std::string> inputs = a.sFiles;
    // The settings, reference and formula files are listed along with the S files, so that an
    // output name cannot overwrite one of them.
    inputs.insert(inputs.end(), {iniPath, white, dark, formula});
    const std::string name = a.name.value_or(fileSetName(now));
    Reprocessor reprocessor(settings, diskFileSink(), a.outDir, name, headerDateTime(now), err, a.jobs);
    if (!reprocessor.loadFormula(formula)) {
        err << "tavrilo-reprocess: formula file '" << formula << "' gives no formula to evaluate\n";
        return 2;
    }
    // No axis yet: this catches differences in widths or derivative before a folder is made. The
    // axis is compared later, in processFile.
    if (const auto differences = reprocessor.provenanceDifferences(std::nullopt); !differences.empty()) {
        if (!a.ignoreProvenance) {
            err << "tavrilo-reprocess: " << provenanceText(formula, differences) << kProvenanceHint << '\n';
            return 2;
        }
        err << "tavrilo-reprocess: warning: " << provenanceText(formula, differences)
            << "; applied as --ignore-provenance asks\n";
    }
    if (!a.ignoreProvenance) reprocessor.checkAxisProvenance();
    if (auto why = outputRefusal(a, FileSetWriter(diskFileSink(), a.outDir, name), inputs)) {
        err << "tavrilo-reprocess: " << *why << '\n';
        return 2;
    }
    // The result is kept, as a folder made by this run is taken away again if the first S file's
    // axis does not suit the formula.
    const FolderCheck folder = ensureFolder(a.outDir);
    if (folder == FolderCheck::Failed) {
        err << "tavrilo-reprocess: output folder '" << a.outDir << "' cannot be created\n";
        return 2;
    }
    reprocessor.loadReferences(white, dark);

    std::optional<ProgressLine> line;
    if (progress) line.emplace(*progress, static_cast<int>(a.sFiles.size()), totalSize(a.sFiles));
    bool failed = false, unevaluated = false;
    long long rows = 0;
    std::uintmax_t bytesDone = 0;
    for (std::size_t i = 0; i < a.sFiles.size(); ++i) {
        const std::string& path = a.sFiles[i];
        const FileReport report =
            reprocessor.processFile(path, line ? &*line : nullptr, static_cast<int>(i), bytesDone);
        if (report.provenance) {
            err << "tavrilo-reprocess: " << report.message << '\n';
            std::error_code ec;
            if (folder == FolderCheck::Created) std::filesystem::remove(fsPath(a.outDir), ec);  // empty still
            return 2;
        }
        // Added for unread and refused files too, so that the share of bytes done still reaches
        // the total.
        bytesDone += totalSize({path});
        rows += report.rows;
        // Takes the progress line away before the result lines; the update at the end of the loop
        // may draw it again.
        if (line) line->clear();
        out << path << ": " << report.rows << " rows";
        if (!report.outside.empty()) out << ", " << report.outside.size() << " outside the range of validity";
        if (!report.complete) {
            out << (report.refused  ? " (refused: "
                    : report.opened ? " (stopped: "
                                    : " (not read: ")
                << report.message << ")";
            // The loop goes on with the next S file; one bad file costs the exit code, not the
            // rest of the run.
            failed = true;
        }
        out << '\n';
        for (const UnevaluatedRows& u : report.unevaluated) {
            err << "tavrilo-reprocess: '" << path << "' " << rowsText(u)
                << ": no estimate: " << oneLine(u.reason) << '\n';
            // Kept apart from `failed`, because these rows were written and lead to an exit code
            // of their own. Rows outside the range of validity set neither flag.
            unevaluated = true;
        }
        for (const RowOutside& o : report.outside)
            err << "tavrilo-reprocess: '" << path << "' row " << o.row
                << ": outside the range of validity, estimate kept: " << o.what << '\n';
        if (line) line->update(static_cast<int>(i + 1), rows, bytesDone);
    }
    if (line) line->finish(static_cast<int>(a.sFiles.size()), rows);
    if (!reprocessor.finish()) failed = true;
    if (rows == 0) {
        err << "tavrilo-reprocess: no measurement row was read\n";
        failed = true;
    }
    // Tested first so that 1 wins over the code for rows without an estimate when both apply.
    if (failed) return 1;
    return unevaluated ? kExitRowsWithoutEstimate : 0;
}

}  // namespace Lumedra
