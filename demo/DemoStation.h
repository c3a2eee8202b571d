#pragma once
// The demo station's folder, made by the station itself from the simulated
// spectrometer: a settings file, a dark and a white reference recorded
// through the station's own acquisition (shutter closed, then facing the
// white standard), the S file of simulated samples of known property with
// their values, and the calibration formula the builder makes from them.

#include <ostream>
#include <string>

namespace Lumedra::demo {

// Writes Tavrilo.ini, dark.csv, white.csv, samples.csv, samples-ref.csv,
// the builder's calibration/ folder and demo.fcd into the folder, with
// the save folder set to its "data" folder. False, with the reason in the
// log, when the station could not record or the formula does not track the
// samples' property.
bool makeDemoStation(const std::string& folder, std::ostream& log);

}  // namespace Lumedra::demo
