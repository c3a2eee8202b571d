/*
 * Builds a calibration formula from measured samples with known reference values and writes it
 * with a settings file, a report and pictures. The command line is parsed first; a Builder then
 * loads settings and white and dark references, pairs S rows with reference values, fits by
 * cross-validation, describes the result and writes the output folder. These steps hand their
 * results on through the Builder's members, so their order is fixed: the summary in particular is
 * filled piece by piece and must be complete before the report is made. A step that fails prints
 * one message and ends the run with its exit code.
 */
#include "tools/Calibrating.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "base/NumberFormat.h"
#include "files/FileAccess.h"
#include "settings/ProfileDocument.h"
#include "settings/SettingsTable.h"
#include "tools/CalibrationFit.h"
#include "tools/CalibrationPictures.h"
#include "tools/CalibrationReport.h"
#include "tools/CalibrationSamples.h"
#include "tools/ReferenceValues.h"
#include "tools/ToolOptions.h"
#include "tools/ToolSettings.h"

namespace Lumedra {

const char* const kCalibrateUsage =
    "usage: tavrilo-calibrate [--settings INI] [--white CSV] [--dark CSV] --reference REF --out DIR "
    "[--force]\n"
    "                         [--terms N] [--derivative 1|2|auto] [--widths S/G,...] [--repeats N]\n"
    "                         [--validate SFILE]... SFILE...\n"
    "  Builds a calibration formula from S files of samples whose property is known.\n"
    "  --settings INI    settings file (default Tavrilo.ini beside the tool): channels, smoothing, segment,\n"
    "                    white and dark reference files\n"
    "  --white, --dark   reference files instead of the settings file's\n"
    "  --reference REF   lines 'key,value': the key is an S row's barcode (cell 2), or its measurement\n"
    "                    number (cell 1) when the rows carry no barcode and a single S file is given;\n"
    "                    rows of one key are one sample measured again and stay together in every split\n"
    "  --out DIR         a new folder for formula.fcd, Tavrilo.ini, report.html and its pictures\n"
    "  --force           replace DIR when it exists\n"
    "  --terms N         exactly N wavelengths, 1 to 6 (default: 1 to 6, chosen by cross-validation)\n"
    "  --derivative D    1 first difference, 2 second, auto both and keep the better (default)\n"
    "  --widths S/G,...  smoothing/segment width pairs in nm to choose from (default: the settings' own,\n"
    "                    both halved, both doubled, and each doubled with the other kept)\n"
    "  --repeats N       repeats of the 5-fold double cross-validation for the expected error (default 10,\n"
    "                    0 none)\n"
    "  --validate SFILE  samples kept out of the fit for an independent test (repeatable)\n";

namespace {

constexpr const char* kPrefix = "tavrilo-calibrate: ";
// The inner folds choose widths, derivative and number of terms; the outer folds estimate the
// error of that whole choice. With --repeats 10 there are 10 x 5 = 50 outer splits.
constexpr int kOuterFolds = 5, kInnerFolds = 5, kInnerRepeats = 2;
constexpr int kValidationNeeded = 3;

// Splits "8/8,16/12" into the pairs ("8","8") and ("16","12"). The numbers stay texts because the
// samples object takes widths as texts; whether they suit the axis is decided later in widthList,
// once the settings are known.
std::optional<std::vector<std::pair<std::string, std::string>>> parseWidths(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t from = 0;
    // The "<=" lets an empty list or a trailing comma produce one more, empty item, which has no
    // slash and is refused. After the last item, from is size + 1 and the loop ends.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const std::size_t slash = item.find('/');
        if (slash == std::string::npos) return std::nullopt;
        const std::string s = item.substr(0, slash), g = item.substr(slash + 1);
        if (!parseDouble(s) || !parseDouble(g)) return std::nullopt;
        pairs.emplace_back(s, g);
        from = comma + 1;
    }
    return pairs;
}

// Applies one option to the arguments and returns them, with error set when the value is refused.
// An option given twice keeps its last value, except --validate, which collects its files.
ParsedCalibrateArgs parseValue(ParsedCalibrateArgs parsed, const std::string& option,
                               const std::string& value) {
    CalibrateArgs& a = parsed.args;
    if (option == "--settings")
        a.settings = value;
    else if (option == "--white")
        a.white = value;
    else if (option == "--dark")
        a.dark = value;
    else if (option == "--reference")
        a.reference = value;
    else if (option == "--out")
        a.outDir = value;
    else if (option == "--validate")
        a.validate.push_back(value);
    else if (option == "--terms") {
        const auto terms = parseInt32(value);
        if (!terms || *terms < 1 || *terms > 6)
            parsed.error = "--terms takes a whole number from 1 to 6, not '" + value + "'";
        else {
            // The number alone is an upper limit for the search; exactTerms turns it into the one
            // count that is tried.
            a.terms = *terms;
            a.exactTerms = true;
        }
    } else if (option == "--repeats") {
        const auto repeats = parseInt32(value);
        if (!repeats || *repeats < 0 || *repeats > 100)
            parsed.error = "--repeats takes a whole number from 0 to 100, not '" + value + "'";
        else
            a.repeats = *repeats;
    } else if (option == "--widths") {
        const auto widths = parseWidths(value);
        if (!widths)
            parsed.error =
                "--widths takes smoothing/segment pairs in nm separated by commas (8/8,16/12), not '" +
                value + "'";
        else
            a.widths = *widths;
    } else if (option == "--derivative") {
        if (value == "1")
            a.derivative = DerivativeChoice::First;
        else if (value == "2")
            a.derivative = DerivativeChoice::Second;
        else if (value == "auto")
            a.derivative = DerivativeChoice::Better;
        else
            parsed.error = "--derivative takes 1, 2 or auto, not '" + value + "'";
    } else
        parsed.error = "unknown option " + option;
    return parsed;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    file << bytes;
    // Closing before the test matters: buffered bytes may reach the disk only now, and a failure
    // there sets the same flag as a failed open or write. One test therefore covers all three.
    file.close();
    return !file.fail();
}

// Three parallel lists: index i is the same sample in each. The sample pointers lead into the
// SampleFile lists held by Builder::run, so those lists must outlive this and must not change once
// matching has begun.
struct Matched {
    std::vector<const SampleSpectrum*> samples;
    std::vector<double> values;
    std::vector<std::string> keys;
};

// Pairs S rows with reference values; rows without one are left out.
class Matcher {
public:
    Matcher(const std::vector<ReferenceValue>& references, bool numbersAllowed)
        : references_(references), numbersAllowed_(numbersAllowed) {
        // emplace keeps the first entry of a key, so a repeated key would still lead to its first
        // line. The reference list itself is held by reference and must outlive the matcher.
        for (std::size_t i = 0; i < references.size(); ++i) index_.emplace(references[i].key, i);
    }

    // Empty on success, else why a row has no key.
    std::optional<std::string> match(const std::vector<SampleFile>& files, Matched& matched,
                                     std::vector<LeftOutRow>& leftOut) {
        for (const SampleFile& file : files)
            for (const SampleSpectrum& sample : file.samples) {
                // Measurement numbers can recur from file to file, so a row without a barcode
                // stops the run unless a single file is read.
                if (sample.barcode.empty() && !numbersAllowed_)
                    return "row " + formatInt(sample.row) + " of '" + sample.file +
                           "' carries no barcode; measurement numbers name samples only when a single S file "
                           "is given";
                const std::string& key = sample.barcode.empty() ? sample.number : sample.barcode;
                const auto found = index_.find(key);
                // Two cases end up here: a key that the reference list lacks, and a key listed
                // there without a value. The second is not marked as used, so unusedKeys reports
                // it too.
                if (found == index_.end() || !references_[found->second].value) {
                    leftOut.push_back({sample.file, sample.row, key});
                    continue;
                }
                // The set grows over successive calls of match, so a key found only among the
                // validation samples still counts as used.
                used_.insert(found->second);
                matched.samples.push_back(&sample);
                matched.values.push_back(*references_[found->second].value);
                matched.keys.push_back(key);
            }
        return std::nullopt;
    }

    // Meaningful only after match has run on the training files and the validation files; asked
    // earlier, it would also list keys still to be met.
    std::vector<UnusedKey> unusedKeys() const {
        std::vector<UnusedKey> unused;
        for (std::size_t i = 0; i < references_.size(); ++i)
            if (!used_.contains(i)) unused.push_back({references_[i].key, references_[i].line});
        return unused;
    }

private:
    const std::vector<ReferenceValue>& references_;
    bool numbersAllowed_;
    std::map<std::string, std::size_t> index_;
    std::set<std::size_t> used_;
};

// One processing the choice may take.
struct Processing {
    WidthPair widths;
    bool first = true;
    // Half open: channels from span.from up to, but not including, span.to have a derivative with
    // these widths.
    ChannelSpan span;
};

// Carries one run from the settings to the finished folder. The lists in its members are appended
// to and never cleared, so an object serves for one run. It holds the arguments and both streams
// by reference.
class Builder {
public:
    Builder(const CalibrateArgs& args, std::ostream& out, std::ostream& err, std::string date)
        : a_(args), out_(out), err_(err), date_(std::move(date)) {}
    int run(const std::string& toolFolder);

private:
    // Returns the code so that a caller can print and leave in one statement. By default it is 1,
    // for trouble with the data or the results; callers pass 2 when options, settings, white and
    // dark references or the output folder stand in the way.
    int fail(const std::string& message, int code = 1) {
        err_ << kPrefix << message << '\n';
        return code;
    }
    bool readFiles(const std::vector<std::string>& paths, std::vector<SampleFile>& files);
    std::optional<std::string> widthList(std::vector<WidthPair>& list) const;
    int build();
    void describe(const CalibrationFit& fit, const std::vector<Processing>& processings);
    int writeOutputs();
    bool writeInto(const std::string& folder);

    const CalibrateArgs& a_;
    std::ostream& out_;
    std::ostream& err_;
    std::string date_, iniPath_;
    CalibrationSamples samples_;
    CalibrationSummary summary_;
    Matched training_, validation_;
    // Group number of each training sample, parallel to training_; samples of one key share a
    // number.
    std::vector<int> groups_;
    // The first reading failure, kept for the closing message while the other files are still
    // being read.
    std::string unread_;
    Processing chosen_;
    Formula formula_;
    // Differences of the training samples with the chosen widths, in the order of training_. They
    // are kept from describe for the mean spectra in writeInto.
    std::vector<SampleDifferences> trainingDifferences_;
};

// Goes on after a faulty file so that the user sees the state of each one in a single run. A file
// that stopped part way keeps its rows in the list, but the false result makes run refuse to build
// a formula from them.
bool Builder::readFiles(const std::vector<std::string>& paths, std::vector<SampleFile>& files) {
    bool all = true;
    for (const std::string& path : paths) {
        files.push_back(samples_.readFile(path));
        const SampleFile& file = files.back();
        out_ << path << ": " << file.samples.size() << " rows";
        if (!file.complete) {
            out_ << (!file.samples.empty() ? " (stopped: " : " (not read: ") << file.message << ")";
            if (unread_.empty()) unread_ = path + ": " + file.message;
            all = false;
        }
        out_ << '\n';
    }
    return all;
}

// The widths asked for, or five pairs around the settings' own (in
// channels): their own, both halved, both doubled, and one doubled with the
// other kept; pairs that give the same channels once.
std::optional<std::string> Builder::widthList(std::vector<WidthPair>& list) const {
    // Compares channel counts, not texts: two width pairs in nm that come out at the same channels
    // would be the same candidate twice. The first one stays.
    std::set<std::pair<int, int>> seen;
    const auto add = [&](const WidthPair& pair) {
        if (seen.insert({pair.smoothingChannels, pair.segmentChannels}).second) list.push_back(pair);
    };
    if (!a_.widths.empty()) {
        for (const auto& [s, g] : a_.widths) {
            // A pair the user asked for must work, so a failure here ends the run; a pair derived
            // from the settings further down is merely skipped.
            const auto pair = samples_.widths(s, g);
            if (!pair)
                return "the widths " + s + "/" + g + " nm give no smoothing on this axis (step " +
                       formatGeneral(samples_.range().unit) + " nm)";
            add(*pair);
        }
        return std::nullopt;
    }
    const WidthPair own = samples_.settingsWidths();
    add(own);
    const int h = own.smoothingChannels, g = own.segmentChannels;
    // With own widths of 4 and 6 channels this gives 2/3, 8/12, 4/12 and 8/6. A width of one
    // channel cannot be halved further and stays 1, and a segment of 0 stays 0. With 4/0 only 2/0
    // and 8/0 are new, and add drops the rest.
    const std::pair<int, int> around[] = {
        {std::max(1, h / 2), g > 0 ? std::max(1, g / 2) : 0}, {2 * h, 2 * g}, {h, 2 * g}, {2 * h, g}};
    // Going through the nm text and back builds these pairs the same way as pairs given on the
    // command line.
    for (const auto& [smoothing, segment] : around)
        if (auto pair = samples_.widths(samples_.widthText(smoothing), samples_.widthText(segment)))
            add(*pair);
    return std::nullopt;
}

int Builder::run(const std::string& toolFolder) {
    // Tested before any reading or fitting, so that a long run does not end at a folder it may not
    // replace.
    if (std::filesystem::exists(pathFromUtf8(a_.outDir)) && !a_.force)
        return fail("output folder '" + a_.outDir + "' exists; give --force to replace it", 2);
    iniPath_ = a_.settings.empty() ? joinFolder(toolFolder, std::string(kSettingsFileName)) : a_.settings;
    if (auto error = samples_.loadSettings(iniPath_)) return fail(*error, 2);
    const ToolSettings& settings = samples_.settings();
    // A path from the command line wins over the settings file's. The summary keeps the path
    // really used, for the report.
    summary_.whitePath = a_.white.value_or(settings.whitePath);
    summary_.darkPath = a_.dark.value_or(settings.darkPath);
    if (auto why = samples_.loadReferences(summary_.whitePath, summary_.darkPath))
        return fail("the white and dark references are needed to compute the differences: " + *why, 2);
    std::vector<ReferenceValue> references;
    PropertyName property;
    if (auto error = readReferenceValues(a_.reference, references, &property)) return fail(*error);
    summary_.property = property.name;
    summary_.unit = property.unit;

    std::vector<SampleFile> trainingFiles, validationFiles;
    // Both lists are read (and listed) even when the first has a fault.
    const bool allRead = readFiles(a_.sFiles, trainingFiles) & readFiles(a_.validate, validationFiles);
    if (!allRead) return fail("no formula: every S file must be read to its end; " + unread_);

    // The count takes training and validation files together: one S file plus one --validate file
    // already makes two, and barcodes are then required.
    Matcher matcher(references, a_.sFiles.size() + a_.validate.size() == 1);
    if (auto error = matcher.match(trainingFiles, training_, summary_.leftOut)) return fail(*error);
    if (auto error = matcher.match(validationFiles, validation_, summary_.leftOut)) return fail(*error);
    // Taken after both match calls, since each of them marks keys as used.
    summary_.unusedKeys = matcher.unusedKeys();

    const std::size_t n = training_.samples.size();
    std::size_t rows = 0;
    for (const SampleFile& f : trainingFiles) rows += f.samples.size();
    // Tells files without any row apart from rows whose keys do not fit the reference file, as the
    // user has to look in different places.
    if (rows == 0) return fail("no samples: the S files hold no measurement row");
    if (n == 0) return fail("no S row matches a key of '" + a_.reference + "'");
    std::map<std::string, int> groupOfKey;
    // The map's size is read before the insertion, so a new key gets the next free number, while
    // emplace hands back the old number for a known key. Keys A, B, A give the groups 0, 1, 0.
    for (const std::string& key : training_.keys)
        groups_.push_back(groupOfKey.emplace(key, static_cast<int>(groupOfKey.size())).first->second);
    summary_.groups = static_cast<int>(groupOfKey.size());
    // Each innermost fit keeps at least two degrees of freedom.
    const int needed = a_.repeats > 0 ? samplesForDoubleCv(a_.terms + 3, kOuterFolds, kInnerFolds)
                                      : samplesForDoubleCv(a_.terms + 3, 1, kInnerFolds);
    // Compares distinct keys, not rows: repeated measurements of one sample stay in one fold and
    // add nothing to the number of possible splits.
    if (summary_.groups < needed)
        return fail(formatInt(static_cast<std::int64_t>(n)) +
                    " samples with reference values are too few for " + (a_.exactTerms ? "" : "up to ") +
                    formatInt(a_.terms) + " terms (" + formatInt(summary_.groups) + " distinct keys): the " +
                    (a_.repeats > 0 ? "double cross-validation" : "cross-validation") + " needs at least " +
                    formatInt(needed) + " samples of distinct keys (or fewer --terms" +
                    (a_.repeats > 0 ? ", or --repeats 0" : "") + ")");
    // Counted in rows here, so a validation sample measured three times satisfies the minimum.
    if (!a_.validate.empty() && validation_.samples.size() < kValidationNeeded)
        return fail(
            formatInt(static_cast<std::int64_t>(validation_.samples.size())) +
            " validation samples with reference values are too few for an RMSEP with its interval: at "
            "least " +
            formatInt(kValidationNeeded) + " are needed");
    const auto [lowest, highest] = std::minmax_element(training_.values.begin(), training_.values.end());
    if (*lowest == *highest)
        return fail("every reference value is " + formatGeneral(*lowest) + ": there is nothing to calibrate");
    // The fit must happen inside this call, because the matched samples point into the file lists
    // local to this method.
    return build();
}

// Sets up the candidates, lets the fit choose among them, estimates the expected error if asked,
// and then describes and writes the choice. The lists processings and columns must keep the same
// order, because the fit names its choice by an index that is used on processings.
int Builder::build() {
    std::vector<WidthPair> widths;
    if (auto error = widthList(widths)) return fail(*error, 2);
    std::vector<Processing> processings;
    for (const WidthPair& w : widths)
        for (bool first : {true, false}) {
            // Skips the derivative that was not asked for; with the choice "auto" neither
            // comparison holds and both are kept.
            if (first ? a_.derivative == DerivativeChoice::Second : a_.derivative == DerivativeChoice::First)
                continue;
            const ChannelSpan span = samples_.span(first, w);
            // Wide windows can leave no channel on a short axis. Such a candidate is dropped
            // quietly, and it is an error only when none remains.
            if (span.to > span.from) processings.push_back({w, first, span});
        }
    if (processings.empty())
        return fail("the width list gives no channel of a derivative of its own on this axis", 2);

    const std::size_t n = training_.samples.size();
    std::vector<CandidateColumns> columns;
    bool anyVaries = false;
    for (const WidthPair& w : widths) {
        // Computed once per width pair and shared by its first and second difference. Walking the
        // widths in the order used above keeps columns in step with processings.
        std::vector<SampleDifferences> differences;
        for (const SampleSpectrum* s : training_.samples) differences.push_back(samples_.differences(*s, w));
        for (const Processing& p : processings) {
            if (p.widths.smoothing != w.smoothing || p.widths.segment != w.segment) continue;
            CandidateColumns c;
            c.from = p.span.from;
            // One row per sample, one column per channel of the span. With a span starting at
            // channel 5, column 0 is channel 5, which is why c.from travels with the matrix.
            c.values.resize(static_cast<Eigen::Index>(n), p.span.to - p.span.from);
            for (std::size_t s = 0; s < n; ++s)
                for (int ch = p.span.from; ch < p.span.to; ++ch)
                    c.values(static_cast<Eigen::Index>(s), ch - p.span.from) =
                        (p.first ? differences[s].first
                                 : differences[s].second)[static_cast<std::size_t>(ch)];
            // Comes before the comparison of largest and smallest value, which would mean nothing
            // with NaN among them.
            if (!c.values.allFinite()) return fail("the derivative is not a finite number on some channel");
            // One varying channel in any candidate is enough, so the search stops at the first one
            // found.
            for (Eigen::Index j = 0; j < c.values.cols() && !anyVaries; ++j)
                anyVaries = c.values.col(j).maxCoeff() > c.values.col(j).minCoeff();
            columns.push_back(std::move(c));
        }
    }
    if (!anyVaries)
        return fail("the derivative is the same for every sample on every channel: nothing to calibrate on");

    FitOptions options;
    options.maxTerms = a_.terms;
    options.exactTerms = a_.exactTerms;
    options.folds = kInnerFolds;
    options.repeats = kInnerRepeats;
    // Flushed so that the line is visible while the fit, which can take a while, is running.
    out_ << "choosing among " << widths.size() << " width pairs, "
         << (a_.derivative == DerivativeChoice::Better ? "both differences" : "one difference") << ", "
         << (a_.exactTerms ? formatInt(a_.terms) : "1 to " + formatInt(a_.terms)) << " terms by "
         << kInnerRepeats << " x " << kInnerFolds << "-fold cross-validation\n"
         << std::flush;
    const CalibrationFit fit = fitCalibration(columns, training_.values, groups_, options);
    if (!fit.ok) return fail("no formula: " + fit.error);
    // Receives the same options as the fit above, so that the estimated error belongs to the same
    // way of choosing. It changes no part of the chosen formula, and --repeats 0 leaves it out.
    if (a_.repeats > 0) {
        out_ << "double cross-validation: " << a_.repeats << " x " << kOuterFolds << "-fold\n" << std::flush;
        const ExpectedError e =
            doubleCrossValidate(columns, training_.values, groups_, options, a_.repeats, kOuterFolds);
        DoubleCvFigures d{e.repeats, e.folds,  kInnerRepeats, kInnerFolds,   e.rmsep,
                          e.spread,  e.lowest, e.highest,     e.termsChosen, e.failedFits};
        summary_.expected = d;
        // Each sample's prediction by formulas built without it, for the report's pictures.
        summary_.training.resize(n);
        // A sample without a finite prediction keeps an empty value and is later drawn as NaN
        // instead of as a false number.
        for (std::size_t i = 0; i < n && i < e.prediction.size(); ++i)
            if (std::isfinite(e.prediction[i])) summary_.training[i].crossValidated = e.prediction[i];
    }
    describe(fit, processings);
    return writeOutputs();
}

// The chosen formula as texts, the station's estimates and the range of validity.
void Builder::describe(const CalibrationFit& fit, const std::vector<Processing>& processings) {
    // Everything below depends on this choice: the texts of the formula, the differences of each
    // sample and the channels drawn in the pictures.
    chosen_ = processings[static_cast<std::size_t>(fit.processing)];
    CalibrationSummary& s = summary_;
    for (std::size_t i = 0; i < fit.scores.size(); ++i) {
        const CandidateScore& c = fit.scores[i];
        const Processing& p = processings[static_cast<std::size_t>(c.processing)];
        // The last field marks the chosen candidate, the one with both the processing and the
        // number of terms of the fit.
        s.scores.push_back(
            {p.widths.smoothing, p.widths.segment, p.first, c.terms, c.rmsecv, c.standardError,
             c.processing == fit.processing && c.terms == static_cast<int>(fit.channels.size())});
    }
    s.chooseRepeats = kInnerRepeats;
    s.chooseFolds = fit.folds;
    s.termsAsked = a_.exactTerms;
    s.rmsecv = fit.rmsecv;
    s.rmsecvError = fit.standardError;
    s.collinearRefused = fit.collinearRefused;
    s.firstDerivative = chosen_.first;
    s.smoothing = chosen_.widths.smoothing;
    s.segment = chosen_.widths.segment;
    s.channelCount = samples_.channels();
    s.axisLower = samples_.range().lower;
    s.axisUpper = samples_.range().upper;
    s.axisStep = samples_.range().unit;
    s.tool = "tavrilo-calibrate 1.0";
    s.date = date_;
    s.settingsPath = iniPath_;
    s.referencePath = a_.reference;
    s.files = a_.sFiles;
    s.validationFiles = a_.validate;

    // Once filled, these texts are also what the estimates below are computed from, so the
    // reported figures belong to the formula as written and not to the unformatted coefficients.
    formula_.firstDerivative = chosen_.first;
    formula_.base = formatGeneral(fit.intercept);
    s.intercept = formula_.base;
    for (std::size_t t = 0; t < fit.channels.size(); ++t) {
        formula_.coef[t] = formatGeneral(fit.coefficients[t]);
        formula_.wave[t] = samples_.wavelengthText(fit.channels[t]);
        s.coefficients.push_back(formula_.coef[t]);
        s.wavelengths.push_back(formula_.wave[t]);
    }
    s.channels = fit.channels;

    // The values follow the order of fit.channels. Coefficients, term ranges, means and the term
    // numbers of a verdict share that order, so it must not be sorted here.
    const auto termValues = [&](const SampleDifferences& d) {
        std::vector<double> values;
        for (int c : fit.channels)
            values.push_back((chosen_.first ? d.first : d.second)[static_cast<std::size_t>(c)]);
        return values;
    };
    const std::size_t n = training_.samples.size();
    // After a double cross-validation the list already has this size and holds its predictions;
    // resizing to the same n leaves them in place.
    s.training.resize(n);
    std::vector<std::vector<double>> terms;
    for (std::size_t i = 0; i < n; ++i) {
        const SampleSpectrum& sample = *training_.samples[i];
        trainingDifferences_.push_back(samples_.differences(sample, chosen_.widths));
        SampleResult& r = s.training[i];
        r.key = training_.keys[i];
        r.file = sample.file;
        r.row = sample.row;
        r.reference = training_.values[i];
        r.estimate = samples_.estimate(formula_, trainingDifferences_.back()).estimate;
        r.terms = termValues(trainingDifferences_.back());
        // Without the double cross-validation the simpler predictions of the fit take their place.
        // The two kinds are never mixed, even if single samples lack a value.
        if (!s.expected) r.crossValidated = fit.crossValidated[i];
        terms.push_back(r.terms);
    }
    // Leverage and studentised residuals depend on the whole set of samples, hence the second pass
    // over the results once each row of terms is known.
    const FitDiagnostics d = diagnoseFit(terms, training_.values, fit.intercept, fit.coefficients);
    s.standardErrors = d.standardErrors;
    s.inflation = d.inflation;
    for (std::size_t i = 0; i < n; ++i) {
        s.training[i].leverage = d.leverage[i];
        s.training[i].studentised = d.studentised[i];
    }
    const auto [lo, hi] = std::minmax_element(training_.values.begin(), training_.values.end());
    s.referenceRange = {*lo, *hi};
    CalibrationValidity& v = s.validity;
    for (std::size_t t = 0; t < fit.channels.size(); ++t) {
        // Starts with an inverted range, so the first sample sets both ends. There is at least
        // one, since run refuses an empty training set.
        double low = INFINITY, high = -INFINITY;
        for (const auto& row : terms) {
            low = std::min(low, row[t]);
            high = std::max(high, row[t]);
        }
        v.termRanges.push_back({low, high});
    }
    v.samples = static_cast<int>(n);
    v.termMeans = d.termMeans;
    v.inverseSums = d.inverseSums;
    // Three times the mean leverage: the usual bound for a sample the
    // formula reaches by extrapolation.
    v.leverageLimit = 3.0 * static_cast<double>(fit.channels.size() + 1) / static_cast<double>(n);
    for (std::size_t i = 0; i < validation_.samples.size(); ++i) {
        const SampleSpectrum& sample = *validation_.samples[i];
        const SampleDifferences diff = samples_.differences(sample, chosen_.widths);
        SampleResult r;
        r.key = validation_.keys[i];
        r.file = sample.file;
        r.row = sample.row;
        r.reference = validation_.values[i];
        r.estimate = samples_.estimate(formula_, diff).estimate;
        r.terms = termValues(diff);
        // The rule the station and the re-evaluation apply.
        const ValidityVerdict verdict = checkValidity(v, r.terms);
        r.leverage = verdict.leverage.value_or(0.0);
        // Collects the reasons in one text separated by blanks, such as "term2 leverage estimate".
        // Term indexes count from 0, the text from 1.
        for (const TermOutside& t : verdict.terms)
            r.outside += (r.outside.empty() ? "" : " ") + std::string("term") + formatInt(t.term + 1);
        if (verdict.leverageAbove) r.outside += (r.outside.empty() ? "" : " ") + std::string("leverage");
        // Separate from the validity verdict: this compares the estimate with the reference values
        // the formula was built on.
        if (r.estimate < s.referenceRange.first || r.estimate > s.referenceRange.second)
            r.outside += (r.outside.empty() ? "" : " ") + std::string("estimate");
        s.validation.push_back(r);
    }
    // Has to come last, when the training and validation results are both complete.
    computeFigures(s);
}

// The settings file given, with the chosen widths and derivative.
std::string settingsText(const std::string& iniPath, const CalibrationSummary& s, TextForm& form) {
    // Starts from the user's own file, so comments and settings other than the three below survive
    // into the new one.
    ProfileFile file = loadProfileFile(pathFromUtf8(iniPath));
    const auto set = [&](int number, const std::string& value) {
        file.document.set("DB_DATA", settingKey(number), value);
    };
    set(settingNumber(SettingTarget::Smoothing), s.smoothing);
    set(settingNumber(SettingTarget::Segment), s.segment);
    set(settingNumber(SettingTarget::Derivative), s.firstDerivative ? "0" : "1");
    // Handed back so that the copy is saved in the same text form as the original.
    form = file.form;
    return file.document.serialize();
}

// Collects the points of the pictures, then writes the files one after the other. The chain stops
// at the first failure and returns false, whereupon writeOutputs discards the folder.
bool Builder::writeInto(const std::string& folder) {
    const CalibrationSummary& s = summary_;
    PlotPoints cv, validation, byReference, byOrder, leverage;
    for (std::size_t i = 0; i < s.training.size(); ++i) {
        const SampleResult& r = s.training[i];
        // NaN carries over into both residuals below, so a sample without a prediction keeps its
        // place in the lists.
        const double predicted = r.crossValidated.value_or(NAN);
        cv.x.push_back(r.reference);
        cv.y.push_back(predicted);
        byReference.x.push_back(r.reference);
        byReference.y.push_back(predicted - r.reference);
        byOrder.x.push_back(static_cast<double>(i + 1));
        byOrder.y.push_back(predicted - r.reference);
        leverage.x.push_back(r.leverage);
        leverage.y.push_back(r.studentised);
    }
    for (const SampleResult& r : s.validation) {
        validation.x.push_back(r.reference);
        validation.y.push_back(r.estimate);
    }
    const ChannelSpan span = samples_.span(s.firstDerivative, chosen_.widths);
    // Computes mean and standard deviation over the training samples for each channel in the
    // range, dividing by n and not n - 1. The flag picks absorbance; otherwise the chosen
    // derivative is taken.
    const auto meanAndSd = [&](bool absorbance, int from, int to, PlotPoints& mean, std::vector<double>& sd) {
        for (int c = from; c < to; ++c) {
            double sum = 0.0, squares = 0.0;
            for (const SampleDifferences& d : trainingDifferences_) {
                const double v = (absorbance          ? d.absorbance
                                  : s.firstDerivative ? d.first
                                                      : d.second)[static_cast<std::size_t>(c)];
                sum += v;
                squares += v * v;
            }
            const double n = static_cast<double>(trainingDifferences_.size());
            mean.x.push_back(samples_.axis()[static_cast<std::size_t>(c)]);
            mean.y.push_back(sum / n);
            // For the values 1 and 3 this is 10 / 2 - 2 x 2 = 1, so the deviation is 1. For nearly
            // equal values rounding can push the difference just below zero, and without the limit
            // the root would be NaN.
            sd.push_back(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))));
        }
    };
    PlotPoints meanDifference, meanAbsorbance;
    std::vector<double> sdDifference, sdAbsorbance;
    // The derivative exists only within the span of its widths, while absorbance is drawn over the
    // full axis.
    meanAndSd(false, span.from, span.to, meanDifference, sdDifference);
    meanAndSd(true, 0, samples_.channels(), meanAbsorbance, sdAbsorbance);
    std::vector<double> chosen;
    for (const std::string& w : s.wavelengths) chosen.push_back(*parseDouble(w));

    const std::string difference = s.firstDerivative ? "first difference" : "second difference";
    // Bare names, because the report refers to its pictures from within the same folder and that
    // folder is renamed after writing.
    const ReportPictures pictures{"estimates.png", "residuals.png", "leverage.png", "spectrum.png",
                                  "absorbance.png"};
    TextForm form = TextForm::System;
    const std::string ini = settingsText(iniPath_, s, form);
    ProfileDocument document = ProfileDocument::parse(ini);
    std::string error;
    return writeFile(joinFolder(folder, "formula.fcd"), formulaFileText(s)) &&
           saveProfileFile(pathFromUtf8(joinFolder(folder, std::string(kSettingsFileName))), document, error,
                           form) &&
           drawEstimatePicture(joinFolder(folder, pictures.estimates), cv, validation,
                               s.expected ? "Double cross-validated estimate against reference"
                                          : "Cross-validated estimate against reference") &&
           drawResidualPicture(joinFolder(folder, pictures.residuals), byReference, byOrder) &&
           drawLeveragePicture(joinFolder(folder, pictures.leverage), leverage, *s.validity.leverageLimit) &&
           drawSpectrumPicture(joinFolder(folder, pictures.spectrum), meanDifference, sdDifference, chosen,
                               "Mean " + difference + " +- SD, chosen wavelengths marked", difference) &&
           drawSpectrumPicture(joinFolder(folder, pictures.absorbance), meanAbsorbance, sdAbsorbance, chosen,
                               "Mean absorbance +- SD, chosen wavelengths marked", "absorbance") &&
           writeFile(joinFolder(folder, "report.html"), reportHtml(s, pictures)) &&
           writeFile(joinFolder(folder, "report.txt"), reportText(s));
}

// Everything goes into a folder beside the output first, which takes the
// output's place only when every file was written.
int Builder::writeOutputs() {
    namespace fs = std::filesystem;
    // Trailing separators must go before the suffix is added: "result/" has to give
    // "result.partial" beside the output, not "result/.partial" inside it. A lone "/" is kept.
    std::string outText = a_.outDir;
    while (outText.size() > 1 && (outText.back() == '/' || outText.back() == '\\')) outText.pop_back();
    const std::string stagingPath = outText + ".partial";
    const fs::path out = pathFromUtf8(outText), staging = pathFromUtf8(stagingPath);
    std::error_code ec;
    // Clears what an interrupted run may have left, which would otherwise move into the new output
    // along with the fresh files.
    fs::remove_all(staging, ec);
    if (ensureFolder(stagingPath) == FolderCheck::Failed)
        return fail("output folder '" + a_.outDir + "' cannot be created", 2);
    const bool written = writeInto(stagingPath);
    if (written) {
        // A rename does not replace a folder that has content, so the old one is removed first,
        // and not before the new files are completely written. The rename then sets ec anew, so
        // the test below judges the rename.
        if (a_.force) fs::remove_all(out, ec);
        fs::rename(staging, out, ec);
    }
    if (!written || ec) {
        fs::remove_all(staging, ec);
        return fail("cannot write the results into '" + a_.outDir + "'");
    }
    // Printed last, so the report appears on the console only when the folder is in place.
    out_ << reportText(summary_);
    return 0;
}

}  // namespace

ParsedCalibrateArgs parseCalibrateArgs(const std::vector<std::string>& args) {
    ParsedCalibrateArgs parsed;
    const ToolCommandLine line = splitToolCommandLine(args, {"--force"});
    parsed.help = line.help;
    parsed.error = line.error;
    // A request for help ends the parsing before options are judged, so it works beside faulty or
    // missing ones.
    if (parsed.help || !parsed.error.empty()) return parsed;
    for (const auto& [option, value] : line.options) {
        if (option == "--force")
            parsed.args.force = true;
        else
            parsed = parseValue(std::move(parsed), option, value);
        // Stops at the first refused option, so the message names that one and a later option
        // cannot overwrite it.
        if (!parsed.error.empty()) return parsed;
    }
    parsed.args.sFiles = line.files;
    if (!parsed.error.empty()) return parsed;
    if (parsed.args.reference.empty())
        parsed.error = "--reference REF is required";
    else if (parsed.args.outDir.empty())
        parsed.error = "--out DIR is required";
    else if (parsed.args.sFiles.empty())
        parsed.error = "no S file given";
    // The only place that sets ok; the earlier returns leave it as it was.
    parsed.ok = parsed.error.empty();
    return parsed;
}

int runCalibrate(const std::vector<std::string>& args, const std::string& toolFolder, std::ostream& out,
                 std::ostream& err, const std::string& date) {
    const ParsedCalibrateArgs parsed = parseCalibrateArgs(args);
    // Asked before ok, because a help request returns without setting ok and would otherwise be
    // treated as an error.
    if (parsed.help) {
        out << kCalibrateUsage;
        return 0;
    }
    if (!parsed.ok) {
        err << kPrefix << parsed.error << '\n' << kCalibrateUsage;
        return 2;
    }
    return Builder(parsed.args, out, err, date).run(toolFolder);
}

}  // namespace Lumedra
