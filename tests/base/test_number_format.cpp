/*
 * Checks turning numbers into text and back, using tables of exact expected strings, values at the
 * type limits and a randomized comparison with std::to_chars. The tables at the top each feed one
 * loop, which prints the expected text on failure so that the row can be found. The last test
 * repeats some conversions under a decimal-comma locale, because neither direction may follow the
 * C locale. That locale belongs to the whole process, so its helper class must put the previous
 * one back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::TempDir;

namespace {

struct FormatCase {
    double value;
    const char* text;
};

// The general form keeps at most 15 significant digits, drops trailing zeros and writes negative
// zero as "0". Exponent form takes over below 0.0001 and from 1E+15, with at least two exponent
// digits. The row 0.1 + 0.2 shows the digit limit: the double is about 0.30000000000000004, and 15
// digits leave "0.3".
const FormatCase generalCases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-2.5, "-2.5"},
    {0.1, "0.1"},
    {0.46875, "0.46875"},
    {839.53125, "839.53125"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {0.00001, "1E-05"},
    {-0.000015, "-1.5E-05"},
    {1.23456789012345e-7, "1.23456789012345E-07"},
    {1e-300, "1E-300"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.88, "1E+15"},  // rounding to 15 digits carries into the exponent form
    {1e15, "1E+15"},
    {1.5e15, "1.5E+15"},
    {-1e100, "-1E+100"},
    {0.1 + 0.2, "0.3"},
    {100.0, "100"},
    {4294967295.0, "4294967295"},
};

const FormatCase fixed2Cases[] = {
    {0.0, "0.00"},
    {-0.0, "0.00"},
    {1.005, "1.01"},  // the double lies below 1.005; its 15-digit form does not
    {2.345, "2.35"},
    {-0.005, "-0.01"},
    {-0.001, "0.00"},
    {-0.004999, "0.00"},
    {0.005, "0.01"},
    {0.0049, "0.00"},
    {9.995, "10.00"},
    {-99.995, "-100.00"},
    {999.999, "1000.00"},
    {12.3, "12.30"},
    {-7.0, "-7.00"},
    {1e-20, "0.00"},
    {1e20, "100000000000000000000.00"},
    {123456789012.345, "123456789012.35"},
};

const FormatCase fixed4Cases[] = {
    {0.0, "0.0000"},      {0.30103, "0.3010"}, {0.00005, "0.0001"}, {-0.00005, "-0.0001"},
    {-0.00004, "0.0000"}, {1.00005, "1.0001"}, {0.99995, "1.0000"}, {-1234.5, "-1234.5000"},
};

}  // namespace

TEST(NumberFormat, GeneralFormTable) {
    for (const auto& c : generalCases) EXPECT_EQ(formatGeneral(c.value), c.text) << c.text;
}

TEST(NumberFormat, GeneralFormAppendsToARow) {
    std::string row = "7,";
    // Appending must leave what the row already holds; rows are built cell by cell with the
    // separators added by the caller.
    appendGeneral(row, -1.5e15);
    row += ',';
    appendGeneral(row, 0.46875);
    EXPECT_EQ(row, "7,-1.5E+15,0.46875");
}

TEST(NumberFormat, FixedTwoDecimalsTable) {
    for (const auto& c : fixed2Cases) EXPECT_EQ(formatFixed(c.value, 2), c.text) << c.text;
}

TEST(NumberFormat, FixedFourDecimalsTable) {
    for (const auto& c : fixed4Cases) EXPECT_EQ(formatFixed(c.value, 4), c.text) << c.text;
}

// The 15 digits are found in whole numbers for the usual magnitudes and by
// the library's exact rounding for the rest: both must give the digits of
// the exactly rounded value, on random bit patterns, random magnitudes and
// values around the halfway points (exact ties included).
TEST(NumberFormat, FifteenDigitsAreTheExactlyRoundedValue) {
    // Fourteen digits after the point in scientific form make 15 significant digits. Reading them
    // back as a double lets the comparison ignore how the two texts are laid out. to_chars writes
    // no terminating zero, so the string is built from the end pointer it returns.
    const auto exact = [](double v) {
        char buf[40];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
        return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
    };
    // The fixed seed makes the sequence repeatable, so a failure shows up again on the next run.
    std::mt19937_64 random(7);
    // Powers from -16 to 17 reach past both switches between plain and exponent form, at 0.0001
    // and 1E+15.
    std::uniform_real_distribution<double> magnitude(-16, 17);
    std::vector<double> values = {1234567890123455.0, 123456789012345.5,    0.5,   1e15 - 0.5,
                                  99999999999999.95,  9.999999999999995e-5, 1e-13, 2.5e-14,
                                  0.30102999566398120};
    for (int i = 0; i < 30000; ++i) {
        const double v = std::pow(10.0, magnitude(random)) * (i % 2 ? -1 : 1);
        // Each round adds a value of ordinary size, a double from arbitrary bits, and the first
        // value's neighbour towards zero.
        values.insert(values.end(), {v, std::bit_cast<double>(random()), std::nextafter(v, 0.0)});
        char tie[40];
        // Writes a 16-digit decimal whose last digit is 5, halfway between two 15-digit numbers. A
        // middle part of 42 is padded to 14 digits, as in 3.000000000000425e2; without the padding
        // the 5 would land on an earlier digit.
        std::snprintf(tie, sizeof tie, "%d.%014llu5e%d", static_cast<int>(random() % 9 + 1),
                      static_cast<unsigned long long>(random() % 100000000000000ULL),
                      static_cast<int>(random() % 34) - 16);
        values.push_back(std::strtod(tie, nullptr));
    }
    for (double v : values) {
        // Arbitrary bits can be NaN, which equals nothing, or infinite, which is written as a
        // name; the names have a test of their own.
        if (!std::isfinite(v) || v == 0) continue;
        const double written = std::strtod(formatGeneral(v).c_str(), nullptr);
        ASSERT_EQ(written, exact(v)) << std::hexfloat << v << " written as " << formatGeneral(v);
    }
}

TEST(NumberFormat, NonFiniteValuesHaveNames) {
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 2), "-Infinity");
}

TEST(NumberFormat, WholeNumbers) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-42), "-42");
    // The smallest 64-bit value has no positive counterpart, so its digits cannot be found by
    // negating it first.
    EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberFormat, IntegerParsingAcceptsBlanksAndOneSign) {
    EXPECT_EQ(parseInt32(" \t-12 \r\n"), -12);
    EXPECT_EQ(parseInt32("+7"), 7);
    // Leading zeros do not switch to octal.
    EXPECT_EQ(parseInt32("007"), 7);
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseUInt32("4294967295"), 4294967295u);
    // A minus sign is accepted for unsigned types as long as the value is zero; "-1" is refused
    // below.
    EXPECT_EQ(parseUInt32("-0"), 0u);
    EXPECT_EQ(parseUInt8("255"), 255);
    EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
}

TEST(NumberFormat, IntegerParsingRefusesWhatThePlatformRefuses) {
    // The whole text must be one number: a valid start such as "12" in "12a" is not enough. Group
    // commas are refused here, although parseDouble takes them.
    for (const char* bad : {"", " ", "+", "-", "1.0", "1,000", "- 1", "1 2", "0x10", "1e3", "--1", "12a"}) {
        EXPECT_FALSE(parseInt32(bad)) << '"' << bad << '"';
        EXPECT_FALSE(parseInt64(bad)) << '"' << bad << '"';
    }
    // One step past either end of a type is refused, not wrapped or clamped.
    EXPECT_FALSE(parseInt32("2147483648"));
    EXPECT_FALSE(parseInt32("-2147483649"));
    EXPECT_FALSE(parseUInt32("4294967296"));
    EXPECT_FALSE(parseUInt32("-1"));
    EXPECT_FALSE(parseUInt8("256"));
    EXPECT_FALSE(parseUInt8("-1"));
    EXPECT_FALSE(parseInt64("9223372036854775808"));
    EXPECT_FALSE(parseInt64("99999999999999999999999"));
}

TEST(NumberFormat, FloatingParsingTable) {
    // Commas in the whole part are skipped without checking the group size, so "1,,2" and "12,"
    // both read as 12. A value too small for a double, such as "1e-400", reads as zero.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},           {"1.5", 1.5},
        {" -2.25 ", -2.25},   {"+3", 3.0},
        {".5", 0.5},          {"5.", 5.0},
        {"1,234.5", 1234.5},  {"1,,2", 12.0},
        {"12,", 12.0},        {"1e3", 1000.0},
        {"1E-05", 1e-5},      {"-1.5E+15", -1.5e15},
        {"0.46875", 0.46875}, {"839.53125", 839.53125},
        {"1e-400", 0.0},      {"00012.50", 12.5},
    };
    for (const auto& c : cases) {
        auto v = parseDouble(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Comparing with == treats -0.0 and 0.0 as equal, so the sign bit is checked separately.
    EXPECT_TRUE(std::signbit(*parseDouble("-0")));
}

TEST(NumberFormat, FloatingParsingRefusesMalformedText) {
    // A comma is refused before the first digit and after the decimal point. Overflow ("1e400")
    // fails, unlike underflow, and the names that formatGeneral writes for non-finite values are
    // not read back.
    for (const char* bad :
         {"",        "  ",  "+",    "-",   ".",        "-.",    "e5",   "1e",    "1e+", ",1",   "1.2.3",
          "1,2.3,4", "1 2", "1..2", "NaN", "Infinity", "0x1p3", "1.5f", "12,5e", "- 1", "1e400"}) {
        EXPECT_FALSE(parseDouble(bad)) << '"' << bad << '"';
    }
}

TEST(NumberFormat, FormsRoundTripThroughTheParser) {
    // These values need no more than 15 significant digits, so the general form loses nothing of
    // them.
    for (double v : {0.1, -123.456, 6.02214076e23, 1.23456789012345e-7, 839.53125}) {
        EXPECT_DOUBLE_EQ(*parseDouble(formatGeneral(v)), v);
    }
}

namespace {

// Selects a German locale (decimal comma) for its lifetime. Where the machine
// has none installed but has the locale sources, one is compiled into a
// temporary folder.
class DecimalCommaLocale {
public:
    // Passing a null pointer asks for the current locale without changing it. The answer is copied
    // at once, because a later setlocale call may overwrite the library's string.
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#if defined(__linux__)
        if (!active_ && std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
            std::string command =
                "localedef -i de_DE -f UTF-8 '" + dir_.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) {
                // glibc searches LOCPATH when a locale is selected, so it must be set before
                // setlocale is tried again.
                setenv("LOCPATH", dir_.path().c_str(), 1);
                active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            }
        }
#endif
    }
    ~DecimalCommaLocale() {
        // Without this, later tests in the same process would run with the decimal comma.
        std::setlocale(LC_ALL, previous_.c_str());
#if defined(__linux__)
        unsetenv("LOCPATH");
#endif
    }
    bool active() const { return active_; }

private:
    TempDir dir_;
    std::string previous_;
    bool active_ = false;
};

}  // namespace

TEST(NumberFormat, DecimalCommaLocaleChangesNothing) {
    DecimalCommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale available";
    // Proves that the comma is really in force; otherwise the checks below would pass without
    // testing anything.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(formatGeneral(1234.5), "1234.5");
    EXPECT_EQ(formatGeneral(1.5e-7), "1.5E-07");
    EXPECT_EQ(formatFixed(2.345, 2), "2.35");
    EXPECT_EQ(formatFixed(-0.30103, 4), "-0.3010");
    EXPECT_EQ(parseDouble("1,234.5"), 1234.5);
    EXPECT_EQ(parseDouble("0.46875"), 0.46875);
    EXPECT_EQ(parseInt32(" 42 "), 42);
}
