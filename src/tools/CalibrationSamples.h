#pragma once
// Where the calibration builder meets the station's own routines: the
// settings, references and S files read as tavrilo-reprocess reads them,
// every row turned into its first and second differences by the station's
// evaluation, and a formula applied by the station's formula routine. The
// rest of the builder sees only the arrays made here.

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"
#include "tools/Reprocessing.h"
#include "tools/SetInputs.h"

namespace Lumedra {

// One measurement row of an S file, evaluated.
struct SampleSpectrum {
    std::string file;
    int row = 0;                        // 1 the first measurement row of the file
    std::string number;                 // cell 1, blanks dropped
    std::string barcode;                // cell 2, blanks dropped; empty when the station had no barcode
    std::vector<double> first, second;  // the differences on the settings' channels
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
    const ReprocessSettings& settings() const { return settings_; }
    // As tavrilo-reprocess loads them; what fails is said in `log`. False
    // unless both load.
    bool loadReferences(const std::string& white, const std::string& dark, std::ostream& log);

    // The file read once, each row evaluated. The first file read sets the
    // axis; a later file with another axis is refused with a reason.
    SampleFile readFile(const std::string& path);

    int channels() const { return settings_.channels; }
    const WavelengthRange& range() const { return range_; }
    // The wavelength of each channel, as the S files name them.
    const std::vector<double>& axis() const { return axis_; }
    ChannelSpan span(bool firstDerivative) const;

    // The shortest wavelength text, in the station's general form, that the
    // station turns into `channel` (the middle of the channel, rounded).
    std::string wavelengthText(int channel) const;
    // The station's estimate of a sample with this formula.
    FormulaResult estimate(const Formula& formula, const SampleSpectrum& sample) const;

private:
    ReprocessSettings settings_;
    ReferencePair references_;
    std::optional<SavedAxis> setAxis_;
    WavelengthRange range_;
    std::vector<double> axis_;
};

}  // namespace Lumedra
