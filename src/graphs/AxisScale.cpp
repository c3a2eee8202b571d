#include "graphs/AxisScale.h"

#include <cmath>

namespace Lumedra {

double automaticInterval(double minimum, double maximum) {
    const double span = maximum - minimum;
    if (!(span > 0) || !std::isfinite(span)) return 1.0;
    constexpr int kMaxIntervals = 6;
    double decade = std::pow(10.0, std::floor(std::log10(span / kMaxIntervals)));
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * decade;
            if (span / step <= kMaxIntervals * (1 + 1e-9)) return step;
        }
        decade *= 10;
    }
}

std::vector<double> axisTicks(double minimum, double maximum, double interval) {
    std::vector<double> ticks;
    if (!(maximum > minimum) || !std::isfinite(maximum - minimum)) return ticks;
    if (!(interval > 0) || !std::isfinite(interval) || (maximum - minimum) / interval > kMaxAxisTicks)
        interval = automaticInterval(minimum, maximum);
    // A tick that misses a limit by rounding alone still counts as on the axis.
    const double slack = interval * 1e-9;
    const double first = std::ceil((minimum - slack) / interval);
    // Counted, since far from zero a step may be lost in the rounding of k.
    for (int n = 0; n <= kMaxAxisTicks; ++n) {
        const double at = (first + n) * interval;
        if (at > maximum + slack) break;
        ticks.push_back(at == 0 ? 0.0 : at);
    }
    return ticks;
}

}  // namespace Lumedra
