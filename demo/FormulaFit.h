#pragma once
// Least-squares calibration of a linear formula on derivative values: an
// intercept plus a few terms, each a coefficient times the derivative at one
// channel, chosen one after another where they explain the property best.

#include <vector>

namespace Lumedra::demo {

struct FittedFormula {
    double intercept = 0.0;
    std::vector<int> channels;         // one per term
    std::vector<double> coefficients;  // one per term
    double r2 = 0.0;                   // share of the property's variance explained
    double sec = 0.0;                  // standard error of calibration, in property units
};

// derivatives[s][c]: derivative of sample s at channel c; property[s]: its
// known value. Channels are picked from [first, last), at least minGap
// apart; past minTerms a term is added only while it lowers the residual sum
// of squares by a fifth or more, up to maxTerms.
FittedFormula fitFormula(const std::vector<std::vector<double>>& derivatives,
                         const std::vector<double>& property, int first, int last, int minGap, int minTerms,
                         int maxTerms);

}  // namespace Lumedra::demo
