#include "tools/CalibrationSamples.h"

#include <algorithm>
#include <ostream>

#include "files/SavedData.h"
#include "files/SpectrumReaders.h"
#include "processing/NumberFormat.h"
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
    std::array<int, kSpectrumSlots> work{};
    const auto load = [&](const std::string& path, std::array<int, kSpectrumSlots>& reference) {
        const ReadOutcome outcome = readSpectrumRowFromFile(path, 2, settings_.channels, work);
        if (outcome.status == ReadStatus::Failed)
            log << outcome.message << '\n';
        else if (outcome.status == ReadStatus::TooFewLines)
            log << "'" << path << "': no measurement row\n";
        std::copy_n(work.begin(), settings_.channels, reference.begin());
        return outcome.ok();
    };
    const bool whiteOk = load(white, white_);
    const bool darkOk = load(dark, dark_);
    return whiteOk && darkOk;
}

SampleFile CalibrationSamples::readFile(const std::string& path) {
    SampleFile result;
    result.path = path;
    SavedDataFile file;
    if (auto error = file.open(path)) {
        result.message = *error;
        return result;
    }
    const int n = settings_.channels;
    const auto channels = static_cast<std::size_t>(n);
    if (!haveAxis_) {
        range_ = {file.axis().lower, 0.0, file.axis().unit};
        std::array<double, kSpectrumSlots> axis{};
        fillUniformAxis(range_, n, axis);
        range_.upper = waveUpperFromLastAxisValue(axis[channels - 1]);
        axis_.assign(axis.begin(), axis.begin() + n);
        haveAxis_ = true;
    } else if (file.axis().lower != range_.lower || file.axis().unit != range_.unit) {
        result.message = "its wavelength axis (" + formatGeneral(file.axis().lower) + " nm, step " +
                         formatGeneral(file.axis().unit) + " nm) differs from the first file's (" +
                         formatGeneral(range_.lower) + " nm, step " + formatGeneral(range_.unit) + " nm)";
        return result;
    }

    std::array<int, kSpectrumSlots> counts{};
    std::array<double, kSpectrumSlots> absorbance{}, smoothed{}, first{}, second{};
    for (int row = 0;; ++row) {
        const ReadOutcome outcome = file.readRow(row, n, counts);
        if (!outcome.ok()) {
            result.complete = outcome.status == ReadStatus::TooFewLines;
            result.message = outcome.message;
            break;
        }
        const EvaluationStatus status =
            evaluateSpectrum(counts, white_, dark_, n, range_.unit, settings_.smoothing, settings_.segment,
                             {absorbance, smoothed, first, second});
        if (!status.ok) {
            result.message = status.error;
            break;
        }
        smoothingLength_ = status.smoothingLength;
        segmentLength_ = status.segmentLength;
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
    const int n = settings_.channels, h = smoothingLength_, s = segmentLength_;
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
