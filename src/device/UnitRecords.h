#pragma once
// Moving values between the unit's records and the operator's fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/RcLibrary.h"

namespace Lumedra {

// Bytes of a text field of a record up to its first zero byte, at most width
// bytes (the fields are not always terminated). Still in the system code page.
std::string recordText(const char* field, std::size_t width);

// Puts the serial number (bytes in the system code page) into the record:
// its first 8 bytes, zero bytes after a shorter text.
void putSerialNumber(_tag_UnitInfo& info, std::string_view systemText);

// The integration time typed in milliseconds as the unit's microseconds;
// empty when the text is no whole number or the microseconds would not fit
// the record's 32 bits (above 4294967 ms) or are negative.
std::optional<std::uint32_t> integrationTimeUs(std::string_view msText);

}  // namespace Lumedra
