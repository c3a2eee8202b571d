#pragma once
// The station's number forms and parsers. Locale-free: the same bytes under
// any locale, on Linux and on Windows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumedra {

// General form: 15 significant digits, trailing zeros and point dropped,
// exponent form ("1E-05", "1.5E+15") at decimal exponents <= -5 or >= 15,
// negative zero written "0".
std::string formatGeneral(double value);
// The same form appended to `out`.
void appendGeneral(std::string& out, double value);
// The same form written at `out`, for rows of many values; returns the end.
// It needs kGeneralRoom bytes there: the text is at most 22
// ("-1.23456789012345E-308"), and digits are written in blocks.
inline constexpr std::size_t kGeneralRoom = 24;
char* writeGeneral(char* out, double value);
// Fixed forms: the value first taken to 15 significant digits, then rounded
// half away from zero to the given decimals ("0.00": 2, "0.0000": 4).
std::string formatFixed(double value, int decimals);
// Whole numbers in plain decimal.
std::string formatInt(std::int64_t value);

// The platform's integer syntax: optional blanks around, optional sign, digits.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::uint32_t> parseUInt32(std::string_view text);
std::optional<std::uint8_t> parseUInt8(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);
// The platform's floating syntax: optional blanks and sign, digits with
// optional group separators (","), a point, an optional exponent.
std::optional<double> parseDouble(std::string_view text);

}  // namespace Lumedra
