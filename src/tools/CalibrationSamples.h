#pragma once
// Where the calibration builder meets the station's own routines: the
// settings, references and S files read as tavrilo-reprocess reads them,
// every row turned into its first and second differences by the station's
// evaluation, and a formula applied by the station's formula routine. The
// rest of the builder sees only the arrays made here.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"
#include "tools/SetInputs.h"
#include "tools/ToolSettings.h"

namespace Lumedra {

// One measurement row of an S file.
struct SampleSpectrum {
    std::string file;
    int row = 0;              // 1 the first measurement row of the file
    std::string number;       // cell 1, blanks dropped
    std::string barcode;      // cell 2, blanks dropped; empty when the station had no barcode
    std::vector<int> counts;  // on the settings' channels
};

// A smoothing and a segment width as the settings file holds them (nm), and
// the half-lengths in channels they give on the set's axis.
struct WidthPair {
    std::string smoothing, segment;
    int smoothingChannels = 0, segmentChannels = 0;
};

// A sample evaluated with one pair of widths.
struct SampleDifferences {
    std::vector<double> absorbance, first, second;
};

// The channels where a difference holds a value of its own: from the
// smoothing length up, below the segment's reach at the top.
struct ChannelSpan {
    int from = 0, to = 0;  // [from, to)
};

struct SampleFile {
    std::string path;
    bool complete = false;  // read to its end
    std::string message;    // why it stopped or could not be read
    std::vector<SampleSpectrum> samples;
};

class CalibrationSamples {
public:
    // The settings of tavrilo-reprocess: same messages.
    std::optional<std::string> loadSettings(const std::string& iniPath);
    const ToolSettings& settings() const { return settings_; }
    // As tavrilo-reprocess loads them. Empty when both load, else one line
    // saying which did not and why.
    std::optional<std::string> loadReferences(const std::string& white, const std::string& dark);

    // The file read once, each row evaluated with the settings' widths (a
    // row the station could not evaluate stops it). The first file read
    // sets the axis; a later file with another axis is refused with a reason.
    SampleFile readFile(const std::string& path);

    // Widths in nm as channel half-lengths on the set's axis; nothing when
    // they give no channel (no smoothing, a negative segment, not a number).
    std::optional<WidthPair> widths(const std::string& smoothing, const std::string& segment) const;
    // The settings' own widths.
    WidthPair settingsWidths() const;
    // The shortest width text (nm) that gives this many channels on the
    // set's axis.
    std::string widthText(int channels) const;
    // The station's evaluation of the sample with these widths.
    SampleDifferences differences(const SampleSpectrum& sample, const WidthPair& widths) const;

    int channels() const { return settings_.channels; }
    const WavelengthRange& range() const { return range_; }
    // The wavelength of each channel, as the S files name them.
    const std::vector<double>& axis() const { return axis_; }
    ChannelSpan span(bool firstDerivative, const WidthPair& widths) const;

    // The shortest wavelength text, in the station's general form, that the
    // station turns into `channel` (the middle of the channel, rounded).
    std::string wavelengthText(int channel) const;
    // The station's estimate of a sample's differences with this formula.
    FormulaResult estimate(const Formula& formula, const SampleDifferences& sample) const;

private:
    ToolSettings settings_;
    ReferencePair references_;
    std::optional<SavedAxis> setAxis_;
    WavelengthRange range_;
    std::vector<double> axis_;
};

}  // namespace Lumedra
