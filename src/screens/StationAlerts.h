#pragma once
// What the working screens (graph view, inspection screen) say beside the
// estimate while something stands in the way of a result the operator can
// take as it is shown: rows the file set lost, a journal that cannot be
// written, a missing reference or formula, a formula made for other
// processing, and a word on the last scan. The log box has the details; this
// is the short line the operator sees without leaving the screen.

#include <string>

namespace Lumedra {

struct StationAlerts {
    bool saveFailing = false;     // the last write of the file set lost something
    bool journalFailing = false;  // the measurement journal cannot be written
    bool whiteMissing = false, darkMissing = false;
    bool formulaMissing = false;  // nothing in the formula fields to evaluate
    bool formulaDiffers = false;  // the loaded formula was made with other processing
    std::string notice;           // a passing word on the last scan; empty: none
};

// Standing conditions first, the most serious first, then the notice; empty
// when there is nothing to say.
std::string alertText(const StationAlerts& alerts);

// The notices on a scan.
inline constexpr const char* kScanWhileLinkOff = "バーコード連動がオフです";
inline constexpr const char* kScanTooShort = "バーコードが短すぎます";

}  // namespace Lumedra
