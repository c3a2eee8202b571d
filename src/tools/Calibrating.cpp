#include "tools/Calibrating.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "base/NumberFormat.h"
#include "files/FileAccess.h"
#include "settings/SettingsTable.h"
#include "tools/CalibrationFit.h"
#include "tools/CalibrationPictures.h"
#include "tools/CalibrationReport.h"
#include "tools/CalibrationSamples.h"
#include "tools/ReferenceValues.h"

namespace Lumedra {

const char* const kCalibrateUsage =
    "usage: tavrilo-calibrate [--settings INI] [--white CSV] [--dark CSV] --reference REF --out DIR\n"
    "                         [--terms N] [--derivative 1|2|auto] [--validate SFILE]... SFILE...\n"
    "  Builds a calibration formula from S files of samples whose property is known.\n"
    "  --settings INI    settings file (default Tavrilo.ini beside the tool): channels, smoothing, segment,\n"
    "                    white and dark reference files\n"
    "  --white, --dark   reference files instead of the settings file's\n"
    "  --reference REF   lines 'key,value': the key is an S row's barcode (cell 2), or its measurement\n"
    "                    number (cell 1) when the rows carry no barcode and a single S file is given\n"
    "  --out DIR         where formula.fcd, report.html, estimates.png and spectrum.png are written\n"
    "  --terms N         at most N wavelengths, 1 to 6 (default 6)\n"
    "  --derivative D    1 first difference, 2 second, auto both and keep the better (default)\n"
    "  --validate SFILE  samples kept out of the fit for an independent test (repeatable)\n";

namespace {

constexpr const char* kPrefix = "tavrilo-calibrate: ";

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
        else
            a.terms = *terms;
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
    file.close();
    return !file.fail();
}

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
        for (std::size_t i = 0; i < references.size(); ++i) index_.emplace(references[i].key, i);
    }

    // Empty on success, else why a row has no key.
    std::optional<std::string> match(const std::vector<SampleFile>& files, Matched& matched,
                                     std::vector<LeftOutRow>& leftOut) {
        for (const SampleFile& file : files)
            for (const SampleSpectrum& sample : file.samples) {
                if (sample.barcode.empty() && !numbersAllowed_)
                    return "row " + formatInt(sample.row) + " of '" + sample.file +
                           "' carries no barcode; measurement numbers name samples only when a single S file "
                           "is given";
                const std::string& key = sample.barcode.empty() ? sample.number : sample.barcode;
                const auto found = index_.find(key);
                if (found == index_.end() || !references_[found->second].value) {
                    leftOut.push_back({sample.file, sample.row, key});
                    continue;
                }
                used_.insert(found->second);
                matched.samples.push_back(&sample);
                matched.values.push_back(*references_[found->second].value);
                matched.keys.push_back(key);
            }
        return std::nullopt;
    }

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

CalibrationFit fitDerivative(const CalibrationSamples& samples, const Matched& training, bool first,
                             const FitOptions& options) {
    std::vector<std::vector<double>> values;
    for (const SampleSpectrum* s : training.samples) values.push_back(first ? s->first : s->second);
    const ChannelSpan span = samples.span(first);
    return fitCalibration(values, training.values, span.from, span.to, options);
}

class Builder {
public:
    Builder(const CalibrateArgs& args, std::ostream& out, std::ostream& err)
        : a_(args), out_(out), err_(err) {}
    int run(const std::string& toolFolder);

private:
    int fail(const std::string& message, int code = 1) {
        err_ << kPrefix << message << '\n';
        return code;
    }
    // False, with the first file's reason kept, when a file was not read to its end.
    bool readFiles(const std::vector<std::string>& paths, std::vector<SampleFile>& files);
    std::optional<std::string> fit(const Matched& training);
    std::optional<std::string> estimate(const Matched& matched, std::vector<SampleResult>& results,
                                        const std::vector<double>* crossValidated);
    int writeOutputs();

    const CalibrateArgs& a_;
    std::ostream& out_;
    std::ostream& err_;
    CalibrationSamples samples_;
    CalibrationFit fit_;
    Formula formula_;
    CalibrationSummary summary_;
    Matched training_;
    std::string unread_;
};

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

std::optional<std::string> Builder::fit(const Matched& training) {
    FitOptions options;
    options.maxTerms = a_.terms;
    const bool tryFirst = a_.derivative != DerivativeChoice::Second;
    const bool trySecond = a_.derivative != DerivativeChoice::First;
    CalibrationFit first, second;
    if (tryFirst) first = fitDerivative(samples_, training, true, options);
    if (trySecond) second = fitDerivative(samples_, training, false, options);
    if (!first.ok && !second.ok) {
        std::string why = tryFirst ? "first difference: " + first.error : "";
        if (trySecond) why += std::string(tryFirst ? "; " : "") + "second difference: " + second.error;
        return "no formula: " + why;
    }
    const bool keepFirst = first.ok && (!second.ok || first.rmsecv <= second.rmsecv);
    fit_ = keepFirst ? first : second;
    if (first.ok && second.ok) summary_.otherDerivativeRmsecv = keepFirst ? second.rmsecv : first.rmsecv;
    summary_.firstDerivative = keepFirst;
    return std::nullopt;
}

std::optional<std::string> Builder::estimate(const Matched& matched, std::vector<SampleResult>& results,
                                             const std::vector<double>* crossValidated) {
    for (std::size_t i = 0; i < matched.samples.size(); ++i) {
        const SampleSpectrum& s = *matched.samples[i];
        const FormulaResult r = samples_.estimate(formula_, s);
        if (!r.ok) return r.error;
        SampleResult result{matched.keys[i], s.file, s.row, matched.values[i], r.estimate, std::nullopt};
        if (crossValidated) result.crossValidated = (*crossValidated)[i];
        results.push_back(result);
    }
    return std::nullopt;
}

int Builder::run(const std::string& toolFolder) {
    const std::string iniPath =
        a_.settings.empty() ? joinFolder(toolFolder, std::string(kSettingsFileName)) : a_.settings;
    if (auto error = samples_.loadSettings(iniPath)) return fail(*error, 2);
    const ReprocessSettings& settings = samples_.settings();
    if (!samples_.loadReferences(a_.white.value_or(settings.whitePath), a_.dark.value_or(settings.darkPath),
                                 err_))
        return fail("the white and dark references are needed to compute the differences", 2);
    std::vector<ReferenceValue> references;
    if (auto error = readReferenceValues(a_.reference, references)) return fail(*error);

    std::vector<SampleFile> trainingFiles, validationFiles;
    // Both lists are read (and listed) even when the first has a fault.
    const bool allRead = readFiles(a_.sFiles, trainingFiles) & readFiles(a_.validate, validationFiles);
    if (!allRead) return fail("no formula: every S file must be read to its end; " + unread_);

    Matcher matcher(references, a_.sFiles.size() + a_.validate.size() == 1);
    Matched validation;
    if (auto error = matcher.match(trainingFiles, training_, summary_.leftOut)) return fail(*error);
    if (auto error = matcher.match(validationFiles, validation, summary_.leftOut)) return fail(*error);
    summary_.unusedKeys = matcher.unusedKeys();

    const std::size_t n = training_.samples.size();
    std::size_t rows = 0;
    for (const SampleFile& f : trainingFiles) rows += f.samples.size();
    if (rows == 0) return fail("no samples: the S files hold no measurement row");
    if (n == 0) return fail("no S row matches a key of '" + a_.reference + "'");
    if (n < static_cast<std::size_t>(a_.terms) + 2)
        return fail(formatInt(static_cast<std::int64_t>(n)) +
                    " samples with reference values are too few for up to " + formatInt(a_.terms) +
                    " terms: at least " + formatInt(a_.terms + 2) + " are needed (or fewer --terms)");
    const auto [lowest, highest] = std::minmax_element(training_.values.begin(), training_.values.end());
    if (*lowest == *highest)
        return fail("every reference value is " + formatGeneral(*lowest) + ": there is nothing to calibrate");

    if (auto error = fit(training_)) return fail(*error);
    formula_.firstDerivative = summary_.firstDerivative;
    formula_.base = formatGeneral(fit_.intercept);
    summary_.intercept = formula_.base;
    for (std::size_t t = 0; t < fit_.channels.size(); ++t) {
        formula_.coef[t] = formatGeneral(fit_.coefficients[t]);
        formula_.wave[t] = samples_.wavelengthText(fit_.channels[t]);
        summary_.coefficients.push_back(formula_.coef[t]);
        summary_.wavelengths.push_back(formula_.wave[t]);
    }
    summary_.channels = fit_.channels;
    summary_.collinearRefused = fit_.collinearRefused;
    summary_.smoothing = settings.smoothingText;
    summary_.segment = settings.segmentText;
    summary_.channelCount = settings.channels;
    summary_.files = a_.sFiles;
    summary_.validationFiles = a_.validate;
    if (auto error = estimate(training_, summary_.training, &fit_.crossValidated)) return fail(*error);
    if (auto error = estimate(validation, summary_.validation, nullptr)) return fail(*error);
    computeFigures(summary_);
    return writeOutputs();
}

int Builder::writeOutputs() {
    if (ensureFolder(a_.outDir) == FolderCheck::Failed)
        return fail("output folder '" + a_.outDir + "' cannot be created", 2);
    PlotPoints trainingPoints, validationPoints, mean;
    for (const SampleResult& r : summary_.training) {
        trainingPoints.x.push_back(r.reference);
        trainingPoints.y.push_back(r.estimate);
    }
    for (const SampleResult& r : summary_.validation) {
        validationPoints.x.push_back(r.reference);
        validationPoints.y.push_back(r.estimate);
    }
    const ChannelSpan span = samples_.span(summary_.firstDerivative);
    for (int c = span.from; c < span.to; ++c) {
        double sum = 0.0;
        for (const SampleSpectrum* s : training_.samples)
            sum += (summary_.firstDerivative ? s->first : s->second)[c];
        mean.x.push_back(samples_.axis()[static_cast<std::size_t>(c)]);
        mean.y.push_back(sum / static_cast<double>(training_.samples.size()));
    }
    std::vector<double> chosen;
    for (const std::string& w : summary_.wavelengths) chosen.push_back(*parseDouble(w));

    const std::string title = std::string("Mean ") + (summary_.firstDerivative ? "first" : "second") +
                              " difference, chosen wavelengths marked";
    const bool written =
        writeFile(joinFolder(a_.outDir, "formula.fcd"), formulaFileText(summary_)) &&
        drawEstimatePicture(joinFolder(a_.outDir, "estimates.png"), trainingPoints, validationPoints) &&
        drawSpectrumPicture(joinFolder(a_.outDir, "spectrum.png"), mean, chosen, title) &&
        writeFile(joinFolder(a_.outDir, "report.html"),
                  reportHtml(summary_, "estimates.png", "spectrum.png"));
    if (!written) return fail("cannot write the results into '" + a_.outDir + "'");
    out_ << reportText(summary_);
    return 0;
}

}  // namespace

ParsedCalibrateArgs parseCalibrateArgs(const std::vector<std::string>& args) {
    ParsedCalibrateArgs parsed;
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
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
            parsed = parseValue(std::move(parsed), arg, args[++i]);
            continue;
        }
        parsed.args.sFiles.push_back(arg);
    }
    if (!parsed.error.empty()) return parsed;
    if (parsed.args.reference.empty())
        parsed.error = "--reference REF is required";
    else if (parsed.args.outDir.empty())
        parsed.error = "--out DIR is required";
    else if (parsed.args.sFiles.empty())
        parsed.error = "no S file given";
    parsed.ok = parsed.error.empty();
    return parsed;
}

int runCalibrate(const std::vector<std::string>& args, const std::string& toolFolder, std::ostream& out,
                 std::ostream& err) {
    const ParsedCalibrateArgs parsed = parseCalibrateArgs(args);
    if (parsed.help) {
        out << kCalibrateUsage;
        return 0;
    }
    if (!parsed.ok) {
        err << kPrefix << parsed.error << '\n' << kCalibrateUsage;
        return 2;
    }
    return Builder(parsed.args, out, err).run(toolFolder);
}

}  // namespace Lumedra
