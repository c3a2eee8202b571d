/*
 * Lets each failure message through once per measurement by remembering those already said.
 */
#include "processing/MeasurementReasons.h"

#include <algorithm>

namespace Lumedra {

bool MeasurementReasons::sayNow(const EvaluationOutcome& outcome, bool finished) {
    const bool sameForEveryFrame =
        outcome.reason == NoEstimate::NoWhite || outcome.reason == NoEstimate::NoDark;
    const bool say = !outcome.message.empty() && (finished || !sameForEveryFrame) &&
                     std::find(said_.begin(), said_.end(), outcome.message) == said_.end();
    if (say) said_.push_back(outcome.message);
    // Cleared only after the search above, so the finished measurement does not repeat a frame's
    // reason.
    if (finished) said_.clear();
    return say;
}

}  // namespace Lumedra
