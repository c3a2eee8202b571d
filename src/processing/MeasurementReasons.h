#pragma once
// Which reasons for a missing estimate the log box has been given during the
// measurement under way. Every kept frame of a measurement is evaluated, and
// a reason that holds for one frame mostly holds for all of them: saying it
// per frame would fill the 50-line log box with copies. So each reason is
// said once per measurement. A missing reference is the same for every frame
// by nature and is said with the finished measurement only.

#include <string>
#include <vector>

#include "processing/RecordEvaluation.h"

namespace Lumedra {

class MeasurementReasons {
public:
    // A measurement begins: every reason may be said again.
    void newMeasurement() { said_.clear(); }

    // True when the reason of `outcome` is to be said now. `finished`: the
    // evaluation of the finished measurement (or of a record read back),
    // after which the next evaluation belongs to a new measurement.
    bool sayNow(const EvaluationOutcome& outcome, bool finished);

private:
    std::vector<std::string> said_;
};

}  // namespace Lumedra
