/*
 * Simulates a set of measured samples and writes it as files in the station's layout. Each sample
 * gets random band heights, which become absorbances, then integer counts between the dark and
 * white levels, then one row of text. The property is computed from those rounded counts with
 * evaluateSpectrum, so it follows what can be recovered from the files and not the ideal curve.
 * Heights and noise come from a single seeded generator, so the order of the draws is part of the
 * result.
 */
#include "support/CalibrationSet.h"

#include <array>
#include <cmath>
#include <fstream>
#include <random>

#include "base/NumberFormat.h"
#include "processing/SpectrumEvaluation.h"

namespace Lumedra::test {
namespace {

constexpr int kWhite = 60000, kDark = 1000;
// Narrow bands close together, each of its own height: the difference at a
// channel depends on the few bands around it, so channels far apart vary
// independently and the true ones can be told from the rest.
constexpr int kBandSpacing = 4;     // channels
constexpr double kBandWidth = 2.0;  // channels

// The run of commas covers the leading columns that rowLine fills, so each wavelength stands above
// its counts.
std::string headerLines(double lower, double unit, int channels) {
    std::string text = "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,";
    for (int c = 0; c < channels; ++c) text += "," + formatGeneral(lower + unit * c);
    return text + "\r\n";
}

std::string rowLine(int number, const std::string& barcode, const std::vector<int>& counts) {
    std::string text = formatInt(number) + "," + barcode + ",A,0.0000,0,0,0,0,0,0,0,0,0,0";
    for (int v : counts) text += "," + formatInt(v);
    return text + "\r\n";
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

CalibrationSet writeCalibrationSet(const std::filesystem::path& folder, const CalibrationSetPlan& plan) {
    const int n = plan.channels;
    // Nanometres per channel: 256 channels give 3.125.
    const double unit = 800.0 / n;
    std::mt19937 random(plan.seed);
    std::uniform_real_distribution<double> height(0.0, 0.4);
    std::normal_distribution<double> noise(0.0, plan.noise);

    const std::string header = headerLines(plan.lower, unit, n);
    write(folder / "white.csv", header + rowLine(1, " ", std::vector<int>(n, kWhite)));
    write(folder / "dark.csv", header + rowLine(1, " ", std::vector<int>(n, kDark)));
    CalibrationSet set;
    set.settings = (folder / "Tavrilo.ini").string();
    set.samples = (folder / "samples.csv").string();
    set.check = (folder / "check.csv").string();
    set.reference = (folder / "ref.csv").string();
    write(set.settings, "[DB_INFO]\r\nDB_WHITE_FILE=" + (folder / "white.csv").string() +
                            "\r\nDB_DARK_FILE=" + (folder / "dark.csv").string() +
                            "\r\n[DB_DATA]\r\nDATA026=" + formatInt(n) +
                            "\r\nDATA016=10\r\nDATA017=10\r\nDATA013=0\r\nDATA030=10\r\nDATA031=20\r\n");

    std::string samples = header, check = header, reference = "sample,property\r\n";
    const std::vector<int> white(n, kWhite), dark(n, kDark);
    std::array<double, kSpectrumSlots> absorbance{}, smoothed{}, first{}, second{};
    for (int k = 0; k < plan.samples + plan.checkSamples; ++k) {
        // One band for each four channels, so 256 channels give 64.
        std::vector<double> heights(static_cast<std::size_t>(n / kBandSpacing));
        for (double& h : heights) h = height(random);
        std::vector<int> counts(n);
        for (int c = 0; c < n; ++c) {
            double a = 0.3;
            for (std::size_t b = 0; b < heights.size(); ++b) {
                // Band 0 is centred on channel 2, band 1 on channel 6. The bands are wide enough
                // to overlap their neighbours.
                const double centre = (static_cast<double>(b) + 0.5) * kBandSpacing;
                a += heights[b] * std::exp(-0.5 * std::pow((c - centre) / kBandWidth, 2));
            }
            // Inverts the absorbance formula: an absorbance of 0.3 alone gives 1000 + 59000 *
            // 10^-0.3, about 30570. It never drops below 0.3, so the counts stay under white.
            counts[c] = static_cast<int>(std::lround(kDark + (kWhite - kDark) * std::pow(10.0, -a)));
        }
        // Overwrites all four arrays for this sample; first must be filled before the property is
        // summed below.
        evaluateSpectrum(counts, white, dark, n, unit, 10.0, 10.0, {absorbance, smoothed, first, second});
        double property = plan.intercept + noise(random);
        // coefficients needs an entry for each true channel, and the channels must lie within the
        // spectrum.
        for (std::size_t t = 0; t < plan.trueChannels.size(); ++t)
            property += plan.coefficients[t] * first[static_cast<std::size_t>(plan.trueChannels[t])];
        set.properties.push_back(property);
        const bool forCheck = k >= plan.samples;
        // Check samples are numbered from 1 again: with 60 samples, k = 60 becomes C001. They are
        // drawn last, so asking for them leaves the earlier samples unchanged.
        const int number = forCheck ? k - plan.samples + 1 : k + 1;
        std::string barcode = (forCheck ? "C" : "S") +
                              std::string(number < 10    ? "00"
                                          : number < 100 ? "0"
                                                         : "") +
                              formatInt(number);
        (forCheck ? check : samples) += rowLine(number, barcode, counts);
        reference += barcode + "," + formatGeneral(property) + "\r\n";
    }
    write(set.samples, samples);
    // Without check samples no file is written, although set.check still holds its path.
    if (plan.checkSamples > 0) write(set.check, check);
    write(set.reference, reference);
    return set;
}

}  // namespace Lumedra::test
