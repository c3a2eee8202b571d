#include "base/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace Lumedra {

namespace {

// A finite non-zero value taken to 15 significant decimal digits:
// |value| = significand x 10^(exponent-14), 10^14 <= significand < 10^15.
struct Decimal15 {
    std::uint64_t significand = 0;
    int exponent = 0;
    bool negative = false;
};

constexpr std::uint64_t kLow15 = 100000000000000ULL, kHigh15 = 10 * kLow15;  // 10^14, 10^15

// Exact: the decimal value of the double correctly rounded to 15 digits.
Decimal15 roundedExactly(double value) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    Decimal15 d;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') d.significand = d.significand * 10 + static_cast<std::uint64_t>(*p - '0');
    ++p;  // 'e'
    if (*p == '+') ++p;
    std::from_chars(p, res.ptr, d.exponent);
    return d;
}

#ifdef __SIZEOF_INT128__
constexpr std::array<std::uint64_t, 28> kPowersOf5 = [] {
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();

// The same rounding in whole numbers for the common magnitudes (about 1e-13
// up to 1e15): |value| = m x 2^e exactly, so |value| x 10^k = m x 5^k x
// 2^(k+e) is an exact 128-bit product, shifted and rounded to the nearest
// whole number. An exact tie is left to the general rounding. False when not
// taken.
inline bool roundedByIntegers(double value, Decimal15& d) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if (biased == 0 || biased == 0x7ff) return false;  // subnormal, infinite or not a number
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int e = biased - 1075;  // |value| = m x 2^e
    // 2^(e+52) <= |value| < 2^(e+53): the decimal exponent is floor((e+52)
    // log10 2), taken in whole numbers, or one more.
    int exponent = (e + 52) * 78913 >> 18;
    for (int attempt = 0; attempt < 2; ++attempt, ++exponent) {
        const int k = 14 - exponent;  // |value| x 10^k lies in [10^14, 10^15)
        if (k < 0 || k >= static_cast<int>(kPowersOf5.size())) return false;
        const unsigned __int128 n =
            static_cast<unsigned __int128>(m) * kPowersOf5[static_cast<std::size_t>(k)];
        const int shift = k + e;
        if (shift >= 0) {
            if (shift > 60) return false;
            const unsigned __int128 whole = n << shift;
            if (whole >= kHigh15) continue;
            d = {static_cast<std::uint64_t>(whole), exponent, value < 0};
            return true;
        }
        if (-shift >= 127) return false;
        std::uint64_t whole = static_cast<std::uint64_t>(n >> -shift);
        if (whole >= kHigh15) continue;
        const unsigned __int128 rest = n & ((static_cast<unsigned __int128>(1) << -shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (-shift - 1);
        if (rest == half) return false;
        if (rest > half && ++whole == kHigh15) {
            whole = kLow15;
            ++exponent;
        }
        d = {whole, exponent, value < 0};
        return true;
    }
    return false;
}
#endif

inline Decimal15 toDecimal15(double value) {
#ifdef __SIZEOF_INT128__
    Decimal15 d;
    if (roundedByIntegers(value, d)) return d;
#endif
    return roundedExactly(value);
}

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

inline void writePair(char* at, std::uint32_t pair) { std::memcpy(at, kDigitPairs.data() + 2 * pair, 2); }

// n < 10^8 as eight digits, leading zeros included.
inline void writeEight(char* at, std::uint32_t n) {
    const std::uint32_t high = n / 10000, low = n % 10000;
    writePair(at, high / 100);
    writePair(at + 2, high % 100);
    writePair(at + 4, low / 100);
    writePair(at + 6, low % 100);
}

// The significand as sixteen digits at at[0 .. 15]: a spare '0', then its 15.
inline void writeSixteen(char* at, std::uint64_t significand) {
    writeEight(at, static_cast<std::uint32_t>(significand / 100000000));
    writeEight(at + 8, static_cast<std::uint32_t>(significand % 100000000));
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Integer syntax shared by all widths: blanks, one optional sign, digits only.
// "-0" is accepted by the unsigned forms too, as the platform does.
template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    if constexpr (sizeof(T) == 8 && std::is_signed_v<T>) {
        // int64: parse the digits with the sign in place, so the minimum fits.
        std::string signedDigits = negative ? "-" + std::string(text) : std::string(text);
        T value{};
        auto res = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
        if (res.ec != std::errc() || res.ptr != signedDigits.data() + signedDigits.size())
            return std::nullopt;
        return value;
    } else {
        std::uint64_t magnitude = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
        std::uint64_t limit =
            negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(std::numeric_limits<T>::min()))
                     : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (magnitude > limit) return std::nullopt;
        std::int64_t value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        return static_cast<T>(value);
    }
}

}  // namespace

char* writeGeneral(char* p, double value) {
    if (!std::isfinite(value)) {
        const std::string text = nonFinite(value);
        return std::copy(text.begin(), text.end(), p);
    }
    if (value == 0) {
        *p = '0';
        return p + 1;
    }
    const Decimal15 d = toDecimal15(value);
    std::uint64_t rest = d.significand;
    int count = 15;  // significant digits without trailing zeros
    while (count > 1 && rest % 10 == 0) {
        rest /= 10;
        --count;
    }
    // The sixteen digits are written where they end up, and the few
    // characters around them put in place after: the form is at most sign,
    // "0.", four zeros, 15 digits; or sign, 15 digits, point, "E+308".
    if (d.negative) *p++ = '-';
    if (d.exponent <= -5 || d.exponent >= 15) {
        writeSixteen(p, d.significand);
        p[0] = p[1];
        p[1] = '.';
        p += count > 1 ? count + 1 : 1;
        *p++ = 'E';
        *p++ = d.exponent < 0 ? '-' : '+';
        const int e = std::abs(d.exponent);
        if (e < 10) *p++ = '0';
        p = std::to_chars(p, p + 3, e).ptr;
    } else if (d.exponent < 0) {
        const int zeros = -d.exponent - 1;  // up to four after the point
        std::memcpy(p, "0.000000", 8);
        writeSixteen(p + 1 + zeros, d.significand);  // its spare '0' on the point or a zero
        p[1] = '.';
        p += 2 + zeros + count;
    } else {
        const int intDigits = d.exponent + 1;
        writeSixteen(p, d.significand);
        for (int i = 0; i < intDigits; ++i) p[i] = p[i + 1];  // trailing zeros included
        if (count > intDigits) {
            p[intDigits] = '.';  // the fraction's digits already follow it
            p += count + 1;
        } else {
            p += intDigits;
        }
    }
    return p;
}

void appendGeneral(std::string& out, double value) {
    char buf[kGeneralRoom];
    out.append(buf, static_cast<std::size_t>(writeGeneral(buf, value) - buf));
}

std::string formatGeneral(double value) {
    std::string out;
    appendGeneral(out, value);
    return out;
}

std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return nonFinite(value);
    // scaled = |value| x 10^decimals as a whole decimal number, rounded half
    // away from zero on the 15-digit form of the value.
    std::string scaled = "0";
    bool negative = false;
    if (value != 0) {
        const Decimal15 d = toDecimal15(value);
        char block[16];
        writeSixteen(block, d.significand);
        const char* const digits = block + 1;
        negative = d.negative;
        int keep = d.exponent + decimals + 1;  // digits at or above 10^-decimals
        if (keep >= 15) {
            scaled = std::string(digits, 15) + std::string(keep - 15, '0');
        } else if (keep >= 0) {
            scaled = "0" + std::string(digits, keep);  // spare leading digit takes a carry
            if (digits[keep] >= '5') {
                int i = static_cast<int>(scaled.size()) - 1;
                while (scaled[i] == '9') scaled[i--] = '0';
                ++scaled[i];
            }
            std::size_t firstNonZero = scaled.find_first_not_of('0');
            scaled = firstNonZero == std::string::npos ? "0" : scaled.substr(firstNonZero);
        }
    }
    if (scaled == "0") negative = false;
    if (static_cast<int>(scaled.size()) <= decimals)
        scaled = std::string(decimals + 1 - scaled.size(), '0') + scaled;
    std::string out = negative ? "-" : "";
    std::size_t intDigits = scaled.size() - decimals;
    out += scaled.substr(0, intDigits);
    if (decimals > 0) out += "." + scaled.substr(intDigits);
    return out;
}

std::string formatInt(std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<std::int32_t> parseInt32(std::string_view text) { return parseInteger<std::int32_t>(text); }
std::optional<std::uint32_t> parseUInt32(std::string_view text) { return parseInteger<std::uint32_t>(text); }
std::optional<std::uint8_t> parseUInt8(std::string_view text) { return parseInteger<std::uint8_t>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

std::optional<double> parseDouble(std::string_view text) {
    text = trimBlanks(text);
    std::string clean;  // sign, digits, point, exponent: what from_chars reads
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    int intDigits = 0, leadingZeros = 0, fracDigits = 0, fracLeadingZeros = 0;
    bool allZeroSoFar = true;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isDigit(c)) {
            clean += c;
            if (allZeroSoFar && c == '0')
                ++leadingZeros;
            else
                allZeroSoFar = false;
            ++intDigits;
        } else if (c == ',' && intDigits > 0) {
            continue;  // group separators, only after the first digit
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        clean += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            clean += text[i];
            if (allZeroSoFar && text[i] == '0')
                ++fracLeadingZeros;
            else
                allZeroSoFar = false;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    const std::size_t mantissaLength = clean.size();
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        std::size_t expStart = j;
        while (j < text.size() && isDigit(text[j])) {
            if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        if (j == expStart) return std::nullopt;
        if (expNegative) exponent = -exponent;
        clean += 'e' + std::to_string(exponent);
        i = j;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to represent becomes zero; too large is refused.
        long long magnitude =
            allZeroSoFar
                ? 0
                : (intDigits > leadingZeros ? intDigits - leadingZeros : -fracLeadingZeros) + exponent;
        if (allZeroSoFar || magnitude <= 0) return clean[0] == '-' ? -0.0 : 0.0;
        // The general form of the largest double rounds up past it
        // ("1.79769313486232E+308"): such a text still reads as the largest.
        const double largestTenth = 1.79769313486232e307;
        double tenth = 0;
        const std::string scaled = clean.substr(0, mantissaLength) + 'e' + std::to_string(exponent - 1);
        auto down = std::from_chars(scaled.data(), scaled.data() + scaled.size(), tenth);
        if (down.ec == std::errc() && std::abs(tenth) <= largestTenth)
            return clean[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) return std::nullopt;
    return value;
}

}  // namespace Lumedra
