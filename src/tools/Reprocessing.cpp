#include "tools/Reprocessing.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <thread>

#include "files/CalibrationFile.h"
#include "files/SavedData.h"
#include "files/SpectrumReaders.h"
#include "files/TextEncoding.h"
#include "processing/NumberFormat.h"
#include "processing/WavelengthAxis.h"
#include "settings/SettingsTable.h"

namespace Lumedra {
namespace {

// Rows evaluated before their text is made and written.
constexpr int kBlockRows = 128;

constexpr int kMinChannels = 2;  // the evaluation copies the last channel from the one below

std::string threeDigits(int n) {
    std::string s = std::to_string(n);
    return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

std::size_t indexOf(DataFile file) { return static_cast<std::size_t>(file); }

}  // namespace

const char* const kReprocessUsage =
    "usage: tavrilo-reprocess [--settings INI] [--white CSV] [--dark CSV] [--formula FCD] --out DIR "
    "[--name NAME] SFILE...\n";

ParsedArgs parseReprocessArgs(const std::vector<std::string>& args) {
    ParsedArgs parsed;
    ReprocessArgs& a = parsed.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            return parsed;
        }
        if (arg.size() > 2 && arg.starts_with("--")) {
            if (i + 1 >= args.size()) {
                parsed.error = "option " + arg + " needs a value";
                return parsed;
            }
            const std::string& value = args[++i];
            if (arg == "--settings")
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
            else {
                parsed.error = "unknown option " + arg;
                return parsed;
            }
            continue;
        }
        a.sFiles.push_back(arg);
    }
    if (a.outDir.empty())
        parsed.error = "--out DIR is required";
    else if (a.sFiles.empty())
        parsed.error = "no S file given";
    else if (a.name && a.name->empty())
        parsed.error = "--name needs a non-empty name";
    parsed.ok = parsed.error.empty();
    return parsed;
}

std::optional<std::string> loadReprocessSettings(const std::string& iniPath, ReprocessSettings& out) {
    // Checked first: nothing may be written in another encoding.
    if (!cp932Available())
        return "this system has no CP932 (Shift-JIS) converter, so no data file can be written";
    const ProfileFile file = loadProfileFile(pathFromUtf8(iniPath));
    if (!file.exists) return "settings file '" + iniPath + "' not found";
    if (!file.error.empty()) return "settings file '" + iniPath + "': " + file.error;
    const SettingValues v = readSettingValues(file.document);
    const std::vector<int> failing = failingSettings(checkSettings(v));
    if (!failing.empty()) {
        std::string numbers;
        for (int n : failing) numbers += " " + threeDigits(n);
        return "settings file '" + iniPath + "' fails the check of [DB_DATA] numbers:" + numbers;
    }
    const auto value = [&v](const SettingRow& row) -> const std::string& { return v[row.number]; };
    constexpr const SettingRow& channels = settingRow(SettingTarget::ChannelCount);
    out.channels = settingInteger(channels, value(channels));
    if (out.channels < kMinChannels || out.channels > kMaxChannelCount)
        return "settings file '" + iniPath + "': channel count (number " + threeDigits(channels.number) +
               ") " + value(channels) + " cannot be evaluated; it must lie between 2 and 2048";
    constexpr const SettingRow& smoothing = settingRow(SettingTarget::Smoothing);
    constexpr const SettingRow& segment = settingRow(SettingTarget::Segment);
    constexpr const SettingRow& derivative = settingRow(SettingTarget::Derivative);
    constexpr const SettingRow& direction = settingRow(SettingTarget::JudgeFormula);
    out.smoothingText = settingText(smoothing, value(smoothing));
    out.segmentText = settingText(segment, value(segment));
    out.smoothing = settingDecimal(out.smoothingText);
    out.segment = settingDecimal(out.segmentText);
    out.firstDerivative = settingFlag(derivative, value(derivative));
    out.low = settingDecimal(value(settingRow(SettingTarget::CalLow)));
    out.high = settingDecimal(value(settingRow(SettingTarget::CalHigh)));
    out.largerIsBetter = settingFlag(direction, value(direction));
    out.whitePath = readInfoPath(file.document, settingRow(SettingTarget::WhiteFile));
    out.darkPath = readInfoPath(file.document, settingRow(SettingTarget::DarkFile));
    out.formulaPath = readInfoPath(file.document, settingRow(SettingTarget::CalcFile));
    return std::nullopt;
}

Reprocessor::Reprocessor(const ReprocessSettings& settings, DataFileSink& sink, const std::string& outDir,
                         const std::string& name, const std::string& dateTime, std::ostream& log)
    : settings_(settings), writer_(sink, outDir, name), sink_(sink), dateTime_(dateTime), log_(log) {
    formula_.firstDerivative = settings.firstDerivative;
    const auto channels = static_cast<std::size_t>(std::clamp(settings.channels, 0, kSpectrumSlots));
    block_.leads.resize(kBlockRows);
    block_.counts.resize(kBlockRows * channels);
    block_.absorbance.resize(kBlockRows * channels);
    block_.first.resize(kBlockRows * channels);
    block_.second.resize(kBlockRows * channels);
    pieces_.resize(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void Reprocessor::loadReferences(const std::string& white, const std::string& dark) {
    const auto load = [&](const std::string& path, std::array<int, kSpectrumSlots>& reference) {
        const ReadOutcome outcome = readSpectrumRowFromFile(path, 2, settings_.channels, work_);
        if (outcome.status == ReadStatus::Failed)
            log_ << outcome.message << '\n';
        else if (outcome.status == ReadStatus::TooFewLines)
            log_ << "'" << path << "': no measurement row\n";
        std::copy_n(work_.begin(), settings_.channels, reference.begin());
        return outcome.ok();
    };
    whiteOk_ = load(white, white_);
    darkOk_ = load(dark, dark_);
}

void Reprocessor::loadFormula(const std::string& path) {
    const FormulaLoad load = loadFormulaFile(path);
    if (load.status == FormulaLoad::Status::TooFewLines)
        log_ << "'" << path << "': too few lines for a formula\n";
    if (!load.message.empty()) log_ << load.message << '\n';
    if (load.firstDerivative) formula_.firstDerivative = *load.firstDerivative;
    if (!load.fieldsTouched) return;
    formula_.base = load.fields[0];
    for (std::size_t k = 0; k < 6; ++k) {
        formula_.coef[k] = load.fields[1 + 2 * k];
        formula_.wave[k] = load.fields[2 + 2 * k];
    }
}

void Reprocessor::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) log_ << message << '\n';
}

// As the station evaluates a display spectrum: nothing without both
// references, the arrays kept from the last evaluation when it is refused.
double Reprocessor::evaluate(const WavelengthRange& range) {
    if (!whiteOk_ || !darkOk_) return 0.0;
    const int n = settings_.channels;
    const EvaluationStatus status =
        evaluateSpectrum(counts_, white_, dark_, n, range.unit, settings_.smoothing, settings_.segment,
                         {absorbance_, smoothed_, first_, second_});
    if (!status.ok) {
        reportOnce(status.error);
        return 0.0;
    }
    const FormulaResult result = evaluateFormula(formula_, range, n, first_, second_);
    if (!result.ok) reportOnce(result.error);
    return result.estimate;
}

FileReport Reprocessor::processFile(const std::string& path) {
    FileReport report;
    report.path = path;
    SavedDataFile file;
    if (auto error = file.open(path)) {
        report.message = *error;
        return report;
    }
    report.opened = true;
    const int n = settings_.channels;
    const auto channels = static_cast<std::size_t>(n);
    WavelengthRange range{file.axis().lower, 0.0, file.axis().unit};
    fillUniformAxis(range, n, axis_);
    range.upper = waveUpperFromLastAxisValue(axis_[channels - 1]);

    if (!headersWritten_) {
        FileSetHeader header;
        header.dateTime = dateTime_;
        header.smoothing = settings_.smoothingText;
        header.segment = settings_.segmentText;
        header.firstDerivative = formula_.firstDerivative;
        header.intercept = formula_.base;
        header.coefficients = formula_.coef;
        header.wavelengths = formula_.wave;
        for (const std::string& failure : writer_.writeHeaders(header, {axis_.data(), channels})) {
            writeFailed_ = true;
            reportOnce(failure);
        }
        headersWritten_ = true;
    }

    RowLead lead;
    for (int row = 0;; ++row) {
        const ReadOutcome outcome = file.readRow(row, n, work_);
        if (!outcome.ok()) {
            report.complete = outcome.status == ReadStatus::TooFewLines;
            report.message = outcome.message;
            break;
        }
        std::copy_n(work_.begin(), channels, counts_.begin());
        lead.estimate = evaluate(range);
        lead.counter = ++counter_;
        lead.cell2 = std::string(file.rowCell(row, 1));
        lead.letter =
            std::string(1, judge(lead.estimate, settings_.low, settings_.high, settings_.largerIsBetter));
        keepRow(lead);
        ++report.rows;
    }
    return report;
}

void Reprocessor::keepRow(const RowLead& lead) {
    const auto channels = static_cast<std::size_t>(settings_.channels);
    const std::size_t at = static_cast<std::size_t>(block_.size) * channels;
    block_.leads[static_cast<std::size_t>(block_.size)] = lead;
    std::copy_n(counts_.begin(), channels, block_.counts.begin() + at);
    std::copy_n(absorbance_.begin(), channels, block_.absorbance.begin() + at);
    std::copy_n(first_.begin(), channels, block_.first.begin() + at);
    std::copy_n(second_.begin(), channels, block_.second.begin() + at);
    if (++block_.size == kBlockRows) writeBlock();
}

void Reprocessor::formatRows(int from, int to, std::array<std::string, 5>& out) const {
    const auto channels = static_cast<std::size_t>(settings_.channels);
    for (auto& text : out) text.clear();
    for (int r = from; r < to; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * channels;
        const RowLead& lead = block_.leads[static_cast<std::size_t>(r)];
        appendMeasurementRow(out[indexOf(DataFile::S)], lead,
                             std::span<const int>(&block_.counts[at], channels));
        appendMeasurementRow(out[indexOf(DataFile::A)], lead,
                             std::span<const double>(&block_.absorbance[at], channels));
        appendMeasurementRow(out[indexOf(DataFile::D1)], lead,
                             std::span<const double>(&block_.first[at], channels));
        appendMeasurementRow(out[indexOf(DataFile::D2)], lead,
                             std::span<const double>(&block_.second[at], channels));
        out[indexOf(DataFile::C)] += resultRowBytes(lead);
    }
}

void Reprocessor::writeBlock() {
    if (block_.size == 0) return;
    const int parts = std::min(static_cast<int>(pieces_.size()), block_.size);
    const auto bound = [&](int p) { return block_.size * p / parts; };
    std::vector<std::thread> helpers;
    for (int p = 1; p < parts; ++p) {
        auto& piece = pieces_[static_cast<std::size_t>(p)];
        try {
            helpers.emplace_back([this, p, &bound, &piece] { formatRows(bound(p), bound(p + 1), piece); });
        } catch (const std::system_error&) {
            formatRows(bound(p), bound(p + 1), piece);  // no thread to be had: do it here
        }
    }
    formatRows(0, bound(1), pieces_[0]);
    for (auto& helper : helpers) helper.join();
    block_.size = 0;
    for (DataFile file : kAllDataFiles) {
        for (int p = 0; p < parts; ++p) {
            const std::string& text = pieces_[static_cast<std::size_t>(p)][indexOf(file)];
            if (auto error = sink_.append(writer_.path(file), text)) {
                writeFailed_ = true;
                reportOnce(*error);
            }
        }
    }
}

bool Reprocessor::finish() {
    writeBlock();
    return !writeFailed_;
}

int runReprocess(const std::vector<std::string>& args, const std::string& toolFolder,
                 const LocalDateTime& now, std::ostream& out, std::ostream& err) {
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
    ReprocessSettings settings;
    if (auto error = loadReprocessSettings(iniPath, settings)) {
        err << "tavrilo-reprocess: " << *error << '\n';
        return 2;
    }
    if (ensureFolder(a.outDir) == FolderCheck::Failed) {
        err << "tavrilo-reprocess: output folder '" << a.outDir << "' cannot be created\n";
        return 2;
    }
    Reprocessor reprocessor(settings, diskFileSink(), a.outDir, a.name.value_or(fileSetName(now)),
                            headerDateTime(now), err);
    reprocessor.loadReferences(a.white.value_or(settings.whitePath), a.dark.value_or(settings.darkPath));
    reprocessor.loadFormula(a.formula.value_or(settings.formulaPath));

    int exitCode = 0;
    for (const std::string& path : a.sFiles) {
        const FileReport report = reprocessor.processFile(path);
        out << path << ": " << report.rows << " rows";
        if (!report.complete) {
            out << (report.opened ? " (stopped: " : " (not read: ") << report.message << ")";
            exitCode = 1;
        }
        out << '\n';
    }
    if (!reprocessor.finish()) exitCode = 1;
    return exitCode;
}

}  // namespace Lumedra
