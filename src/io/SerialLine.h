#pragma once
// Texts of the serial line: where a port name leads on this platform, and the
// 7-bit form of what the station writes.

#include <string>
#include <string_view>

namespace Lumedra {

// "COM1" … "COM99" stay as they are on Windows; elsewhere they name a device
// link /dev/COMn (made by a udev rule on a station). Other names pass through.
std::string serialDevicePath(std::string_view portName);

// UTF-8 text as 7-bit ASCII bytes: each character outside ASCII becomes "?".
std::string toSerialAscii(std::string_view utf8);

}  // namespace Lumedra
