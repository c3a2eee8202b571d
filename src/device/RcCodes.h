#pragma once
#include <string>

namespace Lumedra {

// Name of a result code of the spectrometer library, as the log shows it;
// "unknown" for a code the library does not list.
std::string getError(int code);

// Model name from the first character of the unit ID ("b", "c"); empty for
// any other character. Case matters.
std::string getSensorName(char first);

}  // namespace Lumedra
