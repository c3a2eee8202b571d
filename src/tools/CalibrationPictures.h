#pragma once
// The report's pictures, drawn as the station draws its spectrum charts:
// black plot, white border and labels, grey dotted grid.

#include <string>
#include <vector>

namespace Lumedra {

struct PlotPoints {
    std::vector<double> x, y;
};

// Estimate against reference with the 1:1 line; validation samples in a
// second colour. False when the file cannot be written.
bool drawEstimatePicture(const std::string& path, const PlotPoints& training, const PlotPoints& validation);

// The mean derivative spectrum over the channels it holds values on, the
// chosen wavelengths marked.
bool drawSpectrumPicture(const std::string& path, const PlotPoints& meanSpectrum,
                         const std::vector<double>& chosenWavelengths, const std::string& title);

}  // namespace Lumedra
