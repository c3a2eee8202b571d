#pragma once
// The report's pictures, drawn for print: white ground, black text and
// frame, light grey grid, dark marks.

#include <string>
#include <vector>

namespace Lumedra {

struct PlotPoints {
    std::vector<double> x, y;
};

// Estimate against reference with the line of identity; validation samples
// in a second colour. False when the file cannot be written.
bool drawEstimatePicture(const std::string& path, const PlotPoints& training, const PlotPoints& validation,
                         const std::string& title);

// Residuals against reference (left) and against sample order (right).
bool drawResidualPicture(const std::string& path, const PlotPoints& againstReference,
                         const PlotPoints& againstOrder);

// Leverage against studentised residual, with the leverage limit and +-3.
bool drawLeveragePicture(const std::string& path, const PlotPoints& points, double leverageLimit);

// A mean spectrum with a band of +- one standard deviation over the
// channels it holds values on, the chosen wavelengths marked.
bool drawSpectrumPicture(const std::string& path, const PlotPoints& mean, const std::vector<double>& sd,
                         const std::vector<double>& chosenWavelengths, const std::string& title,
                         const std::string& yTitle);

}  // namespace Lumedra
