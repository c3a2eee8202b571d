#pragma once
// Label and grid positions of a chart axis.

#include <vector>

namespace Lumedra {

// Step between labels when the operator gives none: 1, 2 or 5 times a power
// of ten, the finest that keeps the axis at no more than six intervals.
double automaticInterval(double minimum, double maximum);

// Label positions: the multiples of the interval from minimum to maximum.
// An interval that is not positive, or that would crowd the axis with more
// than kMaxAxisTicks labels, gives way to the automatic one.
std::vector<double> axisTicks(double minimum, double maximum, double interval);

inline constexpr int kMaxAxisTicks = 1000;

}  // namespace Lumedra
