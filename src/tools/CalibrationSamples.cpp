#include "tools/CalibrationSamples.h"

#include <algorithm>
#include <ostream>

#include "base/NumberFormat.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {
namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

std::optional<std::string> CalibrationSamples::loadSettings(const std::string& iniPath) {
    return loadReprocessSettings(iniPath, settings_);
}

bool CalibrationSamples::loadReferences(const std::string& white, const std::string& dark,
                                        std::ostream& log) {
    references_ = loadReferencePair(white, dark, settings_.channels, log);
    return references_.whiteLoaded && references_.darkLoaded;
}

SampleFile CalibrationSamples::readFile(const std::string& path) {
    SampleFile result;
    result.path = path;
    SavedDataFile file;
    if (auto problem = openSetFile(path, settings_.channels, setAxis_, file)) {
        result.message = problem->message;
        return result;
    }
    const int n = settings_.channels;
    if (!setAxis_) {
        std::array<double, kSpectrumSlots> axis{};
        range_ = rebuildAxis(file.axis(), n, axis);
        axis_.assign(axis.begin(), axis.begin() + n);
        setAxis_ = file.axis();
    }

    EvaluationSettings evaluation;
    evaluation.channels = n;
    evaluation.range = range_;
    evaluation.smoothingWidth = settings_.smoothingText;
    evaluation.segmentWidth = settings_.segmentText;
    std::array<int, kSpectrumSlots> counts{};
    std::array<double, kSpectrumSlots> absorbance{}, smoothed{}, first{}, second{};
    for (int row = 0;; ++row) {
        const ReadOutcome read = readSetRow(file, row, n, counts);
        if (!read.ok()) {
            result.complete = read.status == ReadStatus::TooFewLines;
            result.message = read.message;
            break;
        }
        const EvaluationOutcome outcome =
            evaluateRecord(counts, references_.view(), evaluation, {absorbance, smoothed, first, second});
        if (!outcome.spectra) {
            result.message = outcome.message;
            break;
        }
        SampleSpectrum sample;
        sample.file = path;
        sample.row = row + 1;
        sample.number = trimmed(file.rowCell(row, 0));
        sample.barcode = trimmed(file.rowCell(row, 1));
        sample.first.assign(first.begin(), first.begin() + n);
        sample.second.assign(second.begin(), second.begin() + n);
        result.samples.push_back(std::move(sample));
    }
    return result;
}

ChannelSpan CalibrationSamples::span(bool firstDerivative) const {
    const int n = settings_.channels;
    int h = 0, s = 0;
    widthToChannels(settings_.smoothing, range_.unit, h);
    widthToChannels(settings_.segment, range_.unit, s);
    // The top s channels of the second difference only repeat the first with its sign turned.
    const ChannelSpan span = firstDerivative ? ChannelSpan{h, n - h - s} : ChannelSpan{h + s, n - h - 2 * s};
    return span.to > span.from ? span : ChannelSpan{};
}

std::string CalibrationSamples::wavelengthText(int channel) const {
    const double middle = range_.lower + range_.unit * (channel + 0.5);
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string text = formatGeneral(*parseDouble(formatFixed(middle, decimals)));
        if (wavelengthToChannel(range_, *parseDouble(text)) == channel) return text;
    }
    return formatGeneral(middle);
}

FormulaResult CalibrationSamples::estimate(const Formula& formula, const SampleSpectrum& sample) const {
    return evaluateFormula(formula, range_, settings_.channels, sample.first, sample.second);
}

}  // namespace Lumedra
