/*
 * Runs the station's readers, writers and parsers on arbitrary bytes and aborts as soon as a
 * promised rule breaks. A target usually takes its parameters from the front of the input through
 * Input, treats the rest as a file or an entry, and calls the station's code as the station would.
 * The rules are mostly round trips, limits on what may be written to, and the shape of messages
 * and rows; the serial target compares with a second model of the protocol instead. Each call
 * builds its own objects, so one input does not influence the next, and input that is merely
 * rejected ends normally with 0.
 */
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "files/CalibrationFile.h"
#include "files/DataFileSet.h"
#include "files/SavedData.h"
#include "files/SpectrumReaders.h"
#include "files/TextLines.h"
#include "io/SerialCommandParser.h"
#include "io/WaveFile.h"
#include "processing/CalibrationFormula.h"
#include "processing/SpectrumEvaluation.h"
#include "processing/WavelengthAxis.h"
#include "settings/EntryFilters.h"
#include "settings/ProfileDocument.h"
#include "settings/SettingsTable.h"

// A rule every input must keep; a broken one aborts with where it broke.
#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)

namespace Lumedra::fuzz {
namespace {

// The largest channel count the targets use, and so the size of each spectrum and axis array.
constexpr int kSlots = 2048;
// A marker for slots that must stay untouched; a different value found there means a write past
// the channel count.
constexpr int kCanary = 0x5A5A5A5A;

// The input taken apart: a few leading bytes as parameters, the rest as the file.
struct Input {
    // Points into the caller's buffer without owning it, and moves forward as bytes are taken.
    const std::uint8_t* data;
    std::size_t size;
    // An exhausted input keeps giving zeros, so a short input still yields a full set of
    // parameters.
    std::uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    // Copies what is left without consuming it, so parameters have to be taken first.
    std::string rest() const { return std::string(reinterpret_cast<const char*>(data), size); }
};

// A file read from bytes, as every reader of the station cuts it.
void fillTextLines(TextLines& file, std::string bytes) {
    file.assign("fuzz.csv", decodeFileText(std::move(bytes)));
}

// Channel counts the station meets: 1 .. 2048 from two bytes.
int channelCount(Input& in) { return 1 + in.word() % kSlots; }

bool isWellFormedUtf8(std::string_view s) {
    // Our decoders promise UTF-8 out; a quick check of the lead/continuation pattern.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: E3 shifted right by 4 is 14, so three
        // bytes. A continuation byte in lead position gets 0 and is refused.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is compared with the end before the loop below reads the following bytes.
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// A cell written into a row must not break the row into more cells or lines.
void checkRowShape(const std::string& row, std::size_t cells) {
    // The size is tested first, because size() - 2 would wrap around for a shorter row.
    FUZZ_CHECK(row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0);
    // The first line break character in the row must be the CR of its ending, so there is none
    // inside.
    FUZZ_CHECK(row.find_first_of("\r\n") == row.size() - 2);
    // Commas are counted plainly, without regard to quotes, so a comma inside a cell counts as a
    // break too.
    FUZZ_CHECK(static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1 == cells);
}

}  // namespace

// Works on the raw bytes without decoding, since the first rule is that they come back unchanged.
int profileDocument(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::uint8_t split = in.byte();
    const std::string text = in.rest();
    ProfileDocument doc = ProfileDocument::parse(text);
    // Reading and writing back an untouched document changes no byte.
    FUZZ_CHECK(doc.serialize() == text);

    // A value set reads back as written (line breaks become blanks), from the
    // document and from its text, and the other keys keep their values.
    const std::size_t cut = std::min<std::size_t>(split, text.size());
    // The value is cut from the document's own text, so it can contain brackets, equals signs,
    // quotes and line breaks. A split of 200 on a text of 50 bytes takes all 50.
    const std::string value = text.substr(0, cut);
    std::string expected = value;
    std::replace(expected.begin(), expected.end(), '\r', ' ');
    std::replace(expected.begin(), expected.end(), '\n', ' ');
    // Has to be looked up before the set below, because it is the reference for the other key.
    const auto otherBefore = doc.find("DB_INFO", "DB_SAVE_FOLDER");
    doc.set("DB_DATA", "DATA026", value);
    FUZZ_CHECK(doc.find("DB_DATA", "DATA026") == expected);
    const ProfileDocument again = ProfileDocument::parse(doc.serialize());
    FUZZ_CHECK(again.find("DB_DATA", "DATA026") == expected);
    // Compared only if the key was there at the start.
    if (otherBefore) FUZZ_CHECK(again.find("DB_INFO", "DB_SAVE_FOLDER") == otherBefore);
    // get may return less than find but not more. An empty value must come back empty too, since
    // the default "0" would already be one character too long.
    FUZZ_CHECK(again.get("DB_DATA", "DATA026", "0").size() <= expected.size());
    return 0;
}

// Follows the settings through one run of the station: decode, read, check, name the failures,
// write back and read again.
int settingsFile(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const ProfileDocument doc = ProfileDocument::parse(systemToUtf8(in.rest()));
    const SettingValues values = readSettingValues(doc);
    const SettingFlags flags = checkSettings(values);
    const std::vector<int> failing = failingSettings(flags);
    const std::string box = settingsErrorText(failing);
    // A flag is true for a setting that passed, so the listed numbers must have it false.
    for (int n : failing) FUZZ_CHECK(!flags[static_cast<std::size_t>(n)]);
    // The empty case comes first because back() needs an element. Dropping four characters turns a
    // key such as DATA026 into 026, which the message must contain.
    FUZZ_CHECK(failing.empty() || box.find(settingKey(failing.back()).substr(4)) != std::string::npos);

    // What the station writes back at exit, into the document it read,
    // reads back to the same values.
    ProfileDocument written = doc;
    for (int n = 0; n < kSettingCount; ++n) {
        // Four is the longest UTF-8 form of one character, so the limit is the profile buffer less
        // one place, counted in bytes.
        FUZZ_CHECK(values[static_cast<std::size_t>(n)].size() <= 4 * (kProfileBufferSize - 1));
        // Each setting is written, including those the input did not have, so the second reading
        // finds every key.
        written.set(kDataSection, settingKey(n), values[static_cast<std::size_t>(n)]);
    }
    // The text passes through the system encoding and back, so a character that does not survive
    // this trip shows up as a changed value.
    const SettingValues reread =
        readSettingValues(ProfileDocument::parse(systemToUtf8(utf8ToSystem(written.serialize()))));
    for (int n = 0; n < kSettingCount; ++n) {
        // Setting a value turns line breaks into blanks, so the expected value gets the same
        // change before the comparison.
        std::string v = values[static_cast<std::size_t>(n)];
        std::replace(v.begin(), v.end(), '\r', ' ');
        std::replace(v.begin(), v.end(), '\n', ' ');
        FUZZ_CHECK(reread[static_cast<std::size_t>(n)] == v);
    }
    // A value that passes its check is a number of its kind.
    if (flags[kChannelCountSetting]) FUZZ_CHECK(parseInt32(values[kChannelCountSetting]).has_value());
    return 0;
}

// Reads one row into a guarded array, then writes the result out and reads it again to see that no
// count was lost.
int spectrumRow(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const int channels = channelCount(in);
    // Gives an index from 0 to 7, which may lie beyond the end of a short file.
    const int line = in.byte() % 8;
    TextLines file;
    fillTextLines(file, in.rest());
    // The array is the station's 2048 slots followed by a guard that no
    // reading may touch; slots past the channel count keep their values.
    std::array<int, kSlots + 16> values;
    values.fill(kCanary);
    const ReadOutcome outcome = readSpectrumRow(
        file, line, channels, std::span<int>(values.data(), static_cast<std::size_t>(kSlots)));
    // Starts at the channel count, so the check covers the unused slots as well as the 16 extra
    // ones. Even at 2048 channels those 16 remain to be checked.
    for (std::size_t i = static_cast<std::size_t>(channels); i < values.size(); ++i)
        FUZZ_CHECK(values[i] == kCanary);
    FUZZ_CHECK(outcome.ok() == (outcome.status == ReadStatus::Ok));
    // A failed read has to say why, and the next check keeps that reason on a single line.
    FUZZ_CHECK(outcome.status != ReadStatus::Failed || !outcome.message.empty());
    FUZZ_CHECK(outcome.message.find_first_of("\r\n") == std::string::npos);
    if (outcome.ok()) {
        // A row read is a row the station can write again, cell for cell.
        std::string row;
        RowLead lead;
        appendMeasurementRow(row, leadCells(lead),
                             std::span<const int>(values.data(), static_cast<std::size_t>(channels)));
        // The row must have the leading cells plus one cell for each channel: a count of 16 gives
        // kLeadingCells + 16.
        checkRowShape(row, static_cast<std::size_t>(kLeadingCells + channels));
        TextLines back;
        fillTextLines(back, row);
        std::array<int, kSlots> again{};
        FUZZ_CHECK(readSpectrumRow(back, 0, channels, again).ok());
        FUZZ_CHECK(std::equal(again.begin(), again.begin() + channels, values.begin()));
    }
    return 0;
}

// Uses the guard idea of spectrumRow with -1.0 as the marker, then converts wavelengths with the
// range the axis gives.
int wavelengthAxis(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const int channels = channelCount(in);
    TextLines file;
    fillTextLines(file, in.rest());
    std::array<double, kSlots + 16> axis;
    axis.fill(-1.0);
    const ReadOutcome outcome =
        readWavelengthAxis(file, channels, std::span<double>(axis.data(), static_cast<std::size_t>(kSlots)));
    for (std::size_t i = static_cast<std::size_t>(channels); i < axis.size(); ++i)
        FUZZ_CHECK(axis[i] == -1.0);
    FUZZ_CHECK(outcome.message.find_first_of("\r\n") == std::string::npos);
    // A file with too few lines must leave zeros in the used slots; the marker still standing
    // there would mean they were not cleared.
    if (outcome.status == ReadStatus::TooFewLines)
        for (int i = 0; i < channels; ++i) FUZZ_CHECK(axis[static_cast<std::size_t>(i)] == 0.0);
    if (outcome.ok()) {
        // The loaded axis sets the range the station converts wavelengths with.
        const WavelengthRange range =
            makeWavelengthRange(axis[0], axis[static_cast<std::size_t>(channels - 1)], channels);
        // A step of 97 keeps long axes cheap: 2048 channels need 22 conversions. The results are
        // dropped, since the point is that the call copes with whatever values the file held.
        for (int i = 0; i < channels; i += 97)
            (void)wavelengthToChannel(range, axis[static_cast<std::size_t>(i)]);
    }
    return 0;
}

// Loads a formula, checks what each status promises about the fields and then evaluates the
// formula on made-up derivatives.
int formulaFile(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    TextLines file;
    fillTextLines(file, in.rest());
    const FormulaLoad load = loadFormula(file);
    FUZZ_CHECK(load.message.find_first_of("\r\n") == std::string::npos);
    // Too short means at most 12 non-empty lines, and the load must then leave the fields alone.
    if (load.status == FormulaLoad::Status::TooFewLines)
        FUZZ_CHECK(file.lines.size() <= 12 && !load.fieldsTouched);
    if (load.status == FormulaLoad::Status::Loaded) {
        FUZZ_CHECK(load.firstDerivative.has_value());
        // Fields 0 to 4 are the base and the first two pairs of coefficient and wavelength; the
        // later pairs may be empty.
        for (int k = 0; k < 5; ++k) FUZZ_CHECK(!load.fields[static_cast<std::size_t>(k)].empty());
    }
    // Holds for every status, not only for a successful load.
    for (const std::string& field : load.fields)
        FUZZ_CHECK(field.find_first_of(", \r\n") == std::string::npos);
    // The test is on fieldsTouched and not on Loaded, so a load that filled fields without
    // succeeding is evaluated as well.
    if (!load.fieldsTouched) return 0;

    // The loaded formula evaluated as the station does at every measurement.
    Formula formula;
    formula.base = load.fields[0];
    // The fields run base, coefficient, wavelength, coefficient, wavelength: term 1 takes fields 3
    // and 4, and term 5 takes 11 and 12.
    for (std::size_t k = 0; k < 6; ++k) {
        formula.coef[k] = load.fields[1 + 2 * k];
        formula.wave[k] = load.fields[2 + 2 * k];
    }
    // The derivative may be missing unless the status is Loaded, so a default is needed here.
    formula.firstDerivative = load.firstDerivative.value_or(true);
    std::array<double, kSlots> first{}, second{};
    // Two ramps of opposite sign and different slope: channel 100 has 0.1 in the first and -0.2 in
    // the second.
    for (int i = 0; i < kSlots; ++i) {
        first[static_cast<std::size_t>(i)] = 0.001 * i;
        second[static_cast<std::size_t>(i)] = -0.002 * i;
    }
    const WavelengthRange range = makeWavelengthRange(340.0, 780.0, 512);
    const FormulaResult result = evaluateFormula(formula, range, 512, first, second);
    // A result marked ok must be a finite number, and a refused one must be exactly 0.
    FUZZ_CHECK(result.ok ? std::isfinite(result.estimate) : result.estimate == 0.0);
    (void)formatFixed(result.estimate, 2);
    return 0;
}

// Recalculates a stored S file from start to end, with channel count and widths taken from the
// input instead of from settings.
int savedData(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const int channels = channelCount(in);
    // The added 1 keeps the smoothing width between 1 and 256 nm, while the segment can be
    // anything from 0 to 255 nm.
    const double smoothingNm = 1 + in.byte();
    const double segmentNm = in.byte();
    SavedDataFile file;
    // A true result means the file was refused, and there is nothing to recalculate.
    if (file.openBytes("S20130521090507.csv", in.rest())) return 0;

    // The reading back as the station runs it: the axis rebuilt from the
    // file, then every row evaluated against the references and appended to
    // the four data files of a set.
    const SavedAxis& saved = file.axis();
    std::array<double, kSlots> axis{};
    // The upper end is only a 0.0 for now. The axis is filled from the lower end and the unit, and
    // the upper end is then derived from its last value, so these steps cannot change places.
    WavelengthRange range{saved.lower, 0.0, saved.unit};
    fillUniformAxis(range, channels, axis);
    range.upper = waveUpperFromLastAxisValue(axis[static_cast<std::size_t>(channels - 1)]);
    (void)headerBytes(DataFile::S, FileSetHeader{},
                      std::span<const double>(axis.data(), static_cast<std::size_t>(channels)));

    std::array<int, kSlots> white, dark, sample{};
    // Constant references with white well above dark, so the differences in the result come from
    // the input's samples.
    white.fill(40000);
    dark.fill(1000);
    std::array<double, kSlots> abs{}, smoothed{}, first{}, second{};
    Formula formula;
    // A single term is enough to reach the evaluation; the other five stay empty.
    formula.base = "10";
    formula.coef[0] = "1000";
    formula.wave[0] = "620";
    std::string row;
    // The limit of 64 rows bounds the time one input can take.
    for (int index = 0; index < 64; ++index) {
        const ReadOutcome outcome = file.readRow(index, channels, sample);
        // The end of the file and a damaged row are treated alike: the loop stops at the first row
        // that cannot be read.
        if (!outcome.ok()) break;
        const EvaluationStatus status =
            evaluateSpectrum(sample, white, dark, channels, range.unit, smoothingNm, segmentNm,
                             {abs, smoothed, first, second});
        double estimate = 0.0;
        // If the spectrum could not be evaluated, the estimate stays at 0.0 and the row is still
        // written and checked.
        if (status.ok) estimate = evaluateFormula(formula, range, channels, first, second).estimate;
        RowLead lead;
        lead.counter = index + 1;
        lead.estimate = estimate;
        // Rows are appended to the string, so without clearing it the shape check would see two
        // lines.
        row.clear();
        appendMeasurementRow(row, leadCells(lead),
                             std::span<const int>(sample.data(), static_cast<std::size_t>(channels)));
        checkRowShape(row, static_cast<std::size_t>(kLeadingCells + channels));
        row.clear();
        appendMeasurementRow(row, leadCells(lead),
                             std::span<const double>(abs.data(), static_cast<std::size_t>(channels)));
        checkRowShape(row, static_cast<std::size_t>(kLeadingCells + channels));
        // A result row has 15 cells however many channels there are.
        checkRowShape(resultRowBytes(lead), 15);
    }
    return 0;
}

// Checks that both decoders give well-formed UTF-8 for any bytes, and that cutting the text into
// lines loses none.
int textDecoding(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::string bytes = in.rest();
    const std::string text = decodeFileText(bytes);
    FUZZ_CHECK(isWellFormedUtf8(text));
    FUZZ_CHECK(isWellFormedUtf8(cp932ToUtf8(bytes)));
    // Whatever the text, what the data files get back decodes to it again
    // wherever CP932 has the characters.
    const std::string cp932 = utf8ToCp932(text);
    const std::string back = cp932ToUtf8(cp932);
    FUZZ_CHECK(isWellFormedUtf8(back));
    // The comparison is between CP932 bytes and not with the first text, because a character CP932
    // lacks may change on the first conversion. After that the bytes must be stable.
    FUZZ_CHECK(utf8ToCp932(back) == cp932);

    const auto lines = splitNonEmptyLineViews(text);
    TextLines file;
    fillTextLines(file, bytes);
    // The same bytes cut directly and through TextLines must give equally many lines.
    FUZZ_CHECK(file.lines.size() == lines.size());
    int lastNumber = 0;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        FUZZ_CHECK(!file.lines[i].empty() && file.lines[i].find_first_of("\r\n") == std::string_view::npos);
        const int number = file.fileLineNumber(i);
        // Starting from 0, the numbers must be at least 1 and strictly rising. They may skip, as
        // empty lines are dropped but still counted.
        FUZZ_CHECK(number > lastNumber);
        lastNumber = number;
        const std::string quoted = quoteForMessage(file.lines[i]);
        // The limit works out at 133 bytes, however long the line is.
        FUZZ_CHECK(quoted.find_first_of("\r\n") == std::string::npos && quoted.size() <= 2 + 4 * 32 + 3);
    }
    return 0;
}

// Reads the input twice: as text for the parsers, and its first eight bytes as the bits of a
// double.
int numberForms(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::string text = in.rest();
    if (const auto v = parseDouble(text)) {
        const std::string general = formatGeneral(*v);
        const auto back = parseDouble(general);
        // Only infinity or NaN may have a form that does not parse back.
        FUZZ_CHECK(back.has_value() || !std::isfinite(*v));
        // Compares the texts and not the numbers: the first formatting may round, but formatting
        // again must change nothing.
        if (back) FUZZ_CHECK(formatGeneral(*back) == general);
        for (int decimals : {2, 4}) {
            const std::string fixed = formatFixed(*v, decimals);
            FUZZ_CHECK(parseDouble(fixed).has_value() || !std::isfinite(*v));
        }
    }
    // Compares the values and not the texts, because the input may have been written in another
    // form than the one formatInt chooses.
    if (const auto v = parseInt32(text)) FUZZ_CHECK(parseInt32(formatInt(*v)) == v);
    if (const auto v = parseInt64(text)) FUZZ_CHECK(parseInt64(formatInt(*v)) == v);
    if (const auto v = parseUInt32(text)) FUZZ_CHECK(parseUInt32(formatInt(*v)) == v);
    (void)parseUInt8(text);
    // Any bit pattern as a double: the forms never overrun and read back.
    if (size >= 8) {
        double raw;
        // Copying the bytes avoids an unaligned read through a cast pointer and allows any
        // pattern, including NaN and infinity.
        std::memcpy(&raw, data, 8);
        const std::string general = formatGeneral(raw);
        // Applies to every pattern, whereas reading back is only asked of finite values.
        FUZZ_CHECK(general.size() <= 24);
        if (std::isfinite(raw)) {
            const auto back = parseDouble(general);
            FUZZ_CHECK(back.has_value() && formatGeneral(*back) == general);
            FUZZ_CHECK(parseDouble(formatFixed(raw, 4)).has_value());
        }
    }
    return 0;
}

// Tries a key press on an entry field and then the cleaning done when the field is left.
int entryFilters(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const auto kind = static_cast<EntryKind>(in.byte() % 3);
    // Neither number is fitted to the text, so a selection may begin or end beyond it; 255 with a
    // text of three characters is possible.
    const std::size_t selectionStart = in.byte();
    const std::size_t selectionLength = in.byte();
    const std::size_t maxLength = in.byte() % 16;
    const char32_t key = in.word();
    const std::string text = in.rest();
    // Each byte becomes one character of the field, without any decoding.
    const std::u16string wide(text.begin(), text.end());
    const EntryField field{wide, selectionStart, selectionLength, maxLength};
    (void)entryKeyAction(kind, field, key);

    // Leaving a field cleans it into the station's form, and a clean text stays as it is.
    const std::string clean = entryLeaveText(kind, text);
    // Cleaning twice must equal cleaning once, or a field would change each time it is left.
    FUZZ_CHECK(entryLeaveText(kind, clean) == clean);
    // With the third argument set, the result may be empty instead, but it may not be a third
    // form.
    FUZZ_CHECK(entryLeaveText(kind, text, true).empty() || entryLeaveText(kind, text, true) == clean);
    (void)entryEmptiesOnFailure(text);
    return 0;
}

int serialCommands(const std::uint8_t* data, std::size_t size) {
    // The input is a run of receive events: a length byte, a pause byte (in
    // 10 ms steps) and that many received bytes. An independent model of the
    // line rules says which command each event must start.
    Input in{data, size};
    std::array<std::int8_t, kCommandBufSize> buffer{};
    int index = 0;
    std::int32_t lastEvent = 0;
    SerialCommandParser parser(buffer, index, lastEvent);
    std::string modelLine;
    bool modelOverlong = false;
    std::uint32_t now = 1000;
    // Counts triggers over the whole input and is handed back to the parser with each event.
    std::int32_t triggers = 0;
    while (in.size > 0) {
        const std::uint8_t lengthByte = in.byte();
        const std::uint32_t pause = 10u * in.byte();
        // The last event may announce more than is left: a length of 200 with 5 bytes remaining
        // becomes 5.
        const std::size_t length = std::min<std::size_t>(lengthByte, in.size);
        now += pause;
        const std::string bytes(reinterpret_cast<const char*>(in.data), length);
        in.data += length;
        in.size -= length;

        // A long pause drops the half-received line before the new bytes are looked at. The comma
        // makes both assignments depend on the condition.
        if (pause >= kCommandPauseMs) modelLine.clear(), modelOverlong = false;
        std::string expected;
        for (unsigned char byte : bytes) {
            if (byte == '\r' || byte == '\n') {
                // A later command in the same event replaces an earlier one, so "CC\rLT\r" expects
                // LT. The LF after a CR ends an empty line and leaves the expectation alone.
                if (!modelOverlong && (modelLine == "CC" || modelLine == "LT")) expected = modelLine;
                modelLine.clear();
                modelOverlong = false;
            } else if (modelLine.size() < static_cast<std::size_t>(kCommandBufSize)) {
                // Bytes from 80 hex upwards are kept as a question mark, so they take up a place
                // and cannot complete a command.
                modelLine += static_cast<char>(byte >= 0x80 ? '?' : byte);
            } else {
                modelOverlong = true;
            }
        }

        // Derived from the clock, so it varies yet repeats exactly for the same input: 1050 gives
        // 105 % 7 = 0 and menu is true, 1000 gives 2 and it is false.
        const bool menu = (now / 10) % 7 == 0;
        const auto steps = parser.receive(bytes, now, {menu, 0, triggers});
        // The upper end is included, as the buffer may be completely full.
        FUZZ_CHECK(index >= 0 && index <= kCommandBufSize);
        std::string started;
        int replies = 0;
        for (const SerialStep& step : steps) {
            FUZZ_CHECK(step.text.find_first_of("\r\n") == std::string::npos);
            if (step.kind == SerialStepKind::Reply) ++replies;
            // The log step that begins with the command's name is taken as the sign that the
            // command was started.
            if (step.kind == SerialStepKind::Log && step.text.rfind("CC:", 0) == 0) started = "CC";
            if (step.kind == SerialStepKind::Log && step.text.rfind("LT:", 0) == 0) started = "LT";
            if (step.kind == SerialStepKind::Trigger) ++triggers;
        }
        // With menu true nothing may start, although the model has already used up the line, so
        // the command is not expected later either.
        FUZZ_CHECK(started == (menu ? std::string() : expected));
        // CC is answered exactly once; LT and events without a command are not answered.
        FUZZ_CHECK(replies == (started == "CC" ? 1 : 0));
        // A non-empty event must give at least one step, since front() needs one. The text may
        // grow by three characters for each byte: 4 bytes allow 14 + 12 + 2 + 31 = 59.
        FUZZ_CHECK(bytes.empty() || steps.front().text.size() <= 14 + 3 * bytes.size() + 2 + 31);
    }
    return 0;
}

int waveFile(const std::uint8_t* data, std::size_t size) {
    // The answer is ignored because either one is valid for arbitrary bytes; the target only asks
    // that the check comes to an end without a crash.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    (void)isPlayableWave(in);
    return 0;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new target needs an entry here and seeds under the same name in seedsFor.
const std::vector<NamedTarget>& allTargets() {
    static const std::vector<NamedTarget> targets{
        {"profile_document", profileDocument},
        {"settings_file", settingsFile},
        {"spectrum_row", spectrumRow},
        {"wavelength_axis", wavelengthAxis},
        {"formula_file", formulaFile},
        {"saved_data", savedData},
        {"text_decoding", textDecoding},
        {"number_forms", numberForms},
        {"entry_filters", entryFilters},
        {"serial_commands", serialCommands},
        {"wave_file", waveFile},
    };
    return targets;
}

}  // namespace Lumedra::fuzz
