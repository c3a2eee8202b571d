/*
 * Reads saved sample files into raw counts and turns them into absorbance and difference spectra
 * by the station's own evaluation. The calls build on each other: loadSettings supplies the
 * channel count, loadReferences the white and dark spectra, and the first file readFile opens
 * fixes the wavelength axis. Widths, spans and wavelength texts depend on that axis, so they have
 * no meaning before it. differences evaluates the stored counts again for a given pair of widths,
 * and estimate applies a formula to the result.
 */
#include "tools/CalibrationSamples.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/NumberFormat.h"
#include "files/FileAccess.h"
#include "processing/WavelengthAxis.h"

namespace Lumedra {
namespace {

// Strips spaces and tabs at both ends; text made of nothing else comes back empty.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

std::optional<std::string> CalibrationSamples::loadSettings(const std::string& iniPath) {
    return loadToolSettings(iniPath, settings_);
}

std::optional<std::string> CalibrationSamples::loadReferences(const std::string& white,
                                                              const std::string& dark) {
    // The loader's own messages are the station's log box texts; the tool
    // says it in its own words.
    std::ostringstream stationLog;
    // The channel count comes from the settings, so they must be loaded first.
    references_ = loadReferencePair(white, dark, settings_.channels, stationLog);
    std::string why;
    // Collects the failures of both references, so one message can name the two, parted by a
    // semicolon. Whether the file exists decides between "was not found" and "is no reference
    // spectrum".
    const auto add = [&](bool loaded, const char* which, const std::string& path) {
        if (loaded) return;
        const bool exists = std::filesystem::exists(pathFromUtf8(path));
        why += std::string(why.empty() ? "" : "; ") + "the " + which + " reference '" + path + "' " +
               (exists ? "is no reference spectrum of " + formatInt(settings_.channels) + " channels"
                       : "was not found");
    };
    add(references_.whiteLoaded, "white", white);
    add(references_.darkLoaded, "dark", dark);
    if (why.empty()) return std::nullopt;
    return why;
}

// Returns the samples read before the first row that failed, together with the message. complete
// is set only when the rows simply ran out.
SampleFile CalibrationSamples::readFile(const std::string& path) {
    SampleFile result;
    result.path = path;
    SavedDataFile file;
    if (auto problem = openSetFile(path, settings_.channels, setAxis_, file)) {
        result.message = problem->message;
        return result;
    }
    const int n = settings_.channels;
    // The first file that opens sets the axis for this object; later files are opened against it
    // and leave range_ and axis_ alone.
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
    // Rows the station could not evaluate stop the file, whatever widths are chosen later.
    for (int row = 0;; ++row) {
        const ReadOutcome read = readSetRow(file, row, n, counts);
        // The normal end of a file arrives here too, as a failed read with status TooFewLines. The
        // message is copied in either case, so complete, not an empty message, tells the two
        // apart.
        if (!read.ok()) {
            result.complete = read.status == ReadStatus::TooFewLines;
            result.message = read.message;
            break;
        }
        // Evaluated only to see whether it succeeds, with the widths of the settings. The spectra
        // are dropped and the counts kept, because differences works them out again for other
        // widths.
        const EvaluationOutcome outcome =
            evaluateRecord(counts, references_.view(), evaluation, {absorbance, smoothed, first, second});
        if (!outcome.spectra) {
            result.message = outcome.message;
            break;
        }
        SampleSpectrum sample;
        sample.file = path;
        // Rows count from 0 in the loop and from 1 in the result.
        sample.row = row + 1;
        sample.number = trimmed(file.rowCell(row, 0));
        sample.barcode = trimmed(file.rowCell(row, 1));
        sample.counts.assign(counts.begin(), counts.begin() + n);
        result.samples.push_back(std::move(sample));
    }
    return result;
}

std::optional<WidthPair> CalibrationSamples::widths(const std::string& smoothing,
                                                    const std::string& segment) const {
    const auto smoothingNm = parseDouble(smoothing), segmentNm = parseDouble(segment);
    WidthPair pair{smoothing, segment};
    // The order matters: both texts must have parsed before their values are read. Smoothing needs
    // at least one channel, while a segment of 0 channels is accepted.
    if (!smoothingNm || !segmentNm || !widthToChannels(*smoothingNm, range_.unit, pair.smoothingChannels) ||
        !widthToChannels(*segmentNm, range_.unit, pair.segmentChannels) || pair.smoothingChannels < 1 ||
        pair.segmentChannels < 0)
        return std::nullopt;
    return pair;
}

WidthPair CalibrationSamples::settingsWidths() const {
    // If the texts do not convert, the pair still carries them, but without converted channel
    // counts.
    return widths(settings_.smoothingText, settings_.segmentText)
        .value_or(WidthPair{settings_.smoothingText, settings_.segmentText});
}

std::string CalibrationSamples::widthText(int channels) const {
    const double width = 2.0 * channels * range_.unit;
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string text = formatGeneral(*parseDouble(formatFixed(width, decimals)));
        int got = -1;
        if (widthToChannels(*parseDouble(text), range_.unit, got) && got == channels) return text;
    }
    return formatGeneral(width);
}

SampleDifferences CalibrationSamples::differences(const SampleSpectrum& sample,
                                                  const WidthPair& widths) const {
    const int n = settings_.channels;
    EvaluationSettings evaluation;
    evaluation.channels = n;
    evaluation.range = range_;
    evaluation.smoothingWidth = widths.smoothing;
    evaluation.segmentWidth = widths.segment;
    std::array<int, kSpectrumSlots> counts{};
    // The buffer has the fixed size evaluateRecord works on; slots beyond the sample's counts stay
    // zero.
    std::copy(sample.counts.begin(), sample.counts.end(), counts.begin());
    std::array<double, kSpectrumSlots> absorbance{}, smoothed{}, first{}, second{};
    evaluateRecord(counts, references_.view(), evaluation, {absorbance, smoothed, first, second});
    SampleDifferences out;
    out.absorbance.assign(absorbance.begin(), absorbance.begin() + n);
    out.first.assign(first.begin(), first.begin() + n);
    out.second.assign(second.begin(), second.begin() + n);
    return out;
}

// Channels at the ends lack the neighbours that smoothing and differences need. With 100 channels,
// h = 3 and s = 5, the first difference gets 3 to 92 and the second 8 to 87.
ChannelSpan CalibrationSamples::span(bool firstDerivative, const WidthPair& widths) const {
    const int n = settings_.channels;
    const int h = widths.smoothingChannels, s = widths.segmentChannels;
    // The top s channels of the second difference only repeat the first with its sign turned.
    const ChannelSpan span = firstDerivative ? ChannelSpan{h, n - h - s} : ChannelSpan{h + s, n - h - 2 * s};
    // Widths too large for the spectrum would turn the limits round; the default span is returned
    // instead.
    return span.to > span.from ? span : ChannelSpan{};
}

// Starts from the middle of the channel, which leaves the most room for rounding on either side.
// From 1000 nm in steps of 2 nm, channel 10 has its middle at 1021. The shortest text that leads
// back to the channel is used.
std::string CalibrationSamples::wavelengthText(int channel) const {
    const double middle = range_.lower + range_.unit * (channel + 0.5);
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string text = formatGeneral(*parseDouble(formatFixed(middle, decimals)));
        if (wavelengthToChannel(range_, *parseDouble(text)) == channel) return text;
    }
    return formatGeneral(middle);
}

// The widths are not part of the call, so the sample must already have been worked out with those
// the formula belongs to.
FormulaResult CalibrationSamples::estimate(const Formula& formula, const SampleDifferences& sample) const {
    return evaluateFormula(formula, range_, settings_.channels, sample.first, sample.second);
}

}  // namespace Lumedra
