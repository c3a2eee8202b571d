#pragma once
// A set of simulated samples for the calibration builder: spectra of narrow
// bands, one every four channels, whose heights vary from sample to sample, saved by the station's
// layout, and a property that is a known linear function of the station's
// first difference at a few channels plus normal noise.

#include <filesystem>
#include <string>
#include <vector>

namespace Lumedra::test {

struct CalibrationSetPlan {
    int samples = 60;
    int checkSamples = 0;  // a second S file of samples for validation
    int channels = 256;
    double lower = 900.0;  // nm; the step is 800 nm over the channels
    std::vector<int> trueChannels = {60, 121, 190};
    std::vector<double> coefficients = {150.0, -120.0, 90.0};
    double intercept = 50.0;
    double noise = 0.05;  // standard deviation of the property's noise
    unsigned seed = 7;
};

// Files written into the folder: Tavrilo.ini (with the references),
// white.csv, dark.csv, samples.csv (barcodes S001 on), check.csv (barcodes
// C001 on, when asked for) and ref.csv (a header, then barcode,property).
struct CalibrationSet {
    std::string settings, samples, check, reference;
    std::vector<double> properties;  // samples first, then check samples
};

CalibrationSet writeCalibrationSet(const std::filesystem::path& folder, const CalibrationSetPlan& plan);

}  // namespace Lumedra::test
