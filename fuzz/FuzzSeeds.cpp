// Seeds of the fuzz targets: files as the station writes them (with its own
// writers) or reads them, each behind the parameter bytes its target takes.

#include <array>

#include "base/NumberFormat.h"
#include "files/DataFileSet.h"
#include "fuzz/FuzzTargets.h"
#include "io/WaveFile.h"
#include "processing/WavelengthAxis.h"
#include "settings/ProfileDocument.h"
#include "settings/SettingsTable.h"

namespace Lumedra::fuzz {
namespace {

// Kept small so the seeds stay short; the seeds that carry channel bytes must announce this same
// count.
constexpr int kSeedChannels = 16;

// The two bytes a target reads as "channel count - 1".
std::string channelBytes(int channels) {
    // The low byte goes first: 16 channels become 15, written as 0F 00. The target adds the 1
    // back, so a count of 0 cannot be expressed.
    const int v = channels - 1;
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::array<double, kSeedChannels> seedAxis() {
    std::array<double, kSeedChannels> axis{};
    fillUniformAxis(makeWavelengthRange(340.0, 780.0, kSeedChannels), kSeedChannels, axis);
    return axis;
}

// Two of the six terms are filled and the rest left empty, so the header shows both kinds of cell.
FileSetHeader seedHeader() {
    FileSetHeader h;
    h.dateTime = headerDateTime({2013, 5, 21, 9, 5, 7});
    h.smoothing = "10";
    h.segment = "10";
    h.intercept = "12.5";
    h.coefficients = {"1000", "-250.5", "", "", "", ""};
    h.wavelengths = {"620", "655", "", "", "", ""};
    return h;
}

// A data file of a set with `rows` measurements, as the station leaves it.
std::string dataFile(DataFile file, int rows) {
    // With rows at 0 only the header comes out, which gives a set that was opened but never
    // measured.
    const auto axis = seedAxis();
    std::string out = headerBytes(file, seedHeader(), axis);
    for (int r = 1; r <= rows; ++r) {
        RowLead lead;
        lead.counter = r;
        // Row 2 carries a text in its second cell and the other rows a blank, so both forms occur
        // in a file of three rows.
        lead.cell2 = r == 2 ? "AB123" : " ";
        // The remainder picks the letter: row 1 gets B, row 2 gets C and row 3 gets A.
        lead.letter = "ABC"[r % 3];
        lead.estimate = 10.0 + r * 0.37;
        // Each frame differs a little from the row's estimate: row 1 has 10.37, 10.38, 10.39 and
        // so on.
        for (std::size_t k = 0; k < lead.frameEstimates.size(); ++k)
            lead.frameEstimates[k] = lead.estimate + 0.01 * k;
        // Rows of the C file end after the results and have no channel cells, so the spectrum
        // below is not built for them.
        if (file == DataFile::C) {
            out += resultRowBytes(lead);
            continue;
        }
        std::array<int, kSeedChannels> counts{};
        std::array<double, kSeedChannels> values{};
        for (int i = 0; i < kSeedChannels; ++i) {
            // The counts rise with row and channel, so no two neighbours are equal: row 3 ends at
            // 1000 + 6000 + 555 = 7555.
            counts[static_cast<std::size_t>(i)] = 1000 + 2000 * r + 37 * i;
            // Channels below 5 are negative, channel 5 is zero and those above are positive, so
            // each sign is written.
            values[static_cast<std::size_t>(i)] = 0.001 * (i - 5) * r;
        }
        // The S file holds whole counts; the other spectrum files hold decimal values.
        if (file == DataFile::S)
            appendMeasurementRow(out, leadCells(lead), counts);
        else
            appendMeasurementRow(out, leadCells(lead), values);
    }
    return out;
}

// The settings file as the station writes it at exit.
std::string settingsText() {
    ProfileDocument doc;
    const std::array<std::string, kInfoKeys.size()> info{"/home/op/white.csv",
                                                         "/home/op/dark.csv",
                                                         "",
                                                         "/home/op/formula.fcd",
                                                         "C:\\",
                                                         "C:\\",
                                                         "/home/op/VALTOREN/DATA/",
                                                         "/home/op/Tavrilo-journal.sqlite"};
    for (std::size_t i = 0; i < kInfoKeys.size(); ++i) doc.set(kInfoSection, kInfoKeys[i], info[i]);
    SettingValues v;
    // Everything starts at "0" and the lines below replace single entries, so no setting is left
    // without a value.
    v.fill("0");
    v[11] = "1000";
    v[12] = "True";
    v[13] = "0";
    v[15] = "False";
    v[16] = "10";
    v[17] = "10.5";
    v[20] = "0.05";
    v[21] = "-0.05";
    v[22] = "10";
    v[23] = "2";
    v[24] = "3";
    v[25] = "500";
    v[26] = "512";
    v[27] = "340";
    v[28] = "780";
    v[29] = "False";
    v[30] = "10";
    v[31] = "20";
    v[36] = "100";
    v[37] = "1000";
    v[38] = "1";
    v[39] = "100";
    v[40] = "500";
    v[44] = "True";
    v[49] = "340";
    v[50] = "780";
    v[51] = "50";
    v[53] = "65535";
    v[59] = "1";
    v[63] = "12";
    // The array index is the setting number, and settingKey turns it into the key written to the
    // text.
    for (int n = 0; n < kSettingCount; ++n)
        doc.set(kDataSection, settingKey(n), v[static_cast<std::size_t>(n)]);
    return doc.serialize();
}

// Holds a comment line, Japanese text, a quoted value with blanks inside the quotes and a key with
// nothing after its equals sign.
std::string languageText() {
    return "; screen texts\r\n[MENU]\r\nbtnMeasure=連続計測\r\nbtnMeasureOne = \" 単発計測 "
           "\"\r\nlblTitle=\r\n";
}

// A formula file of the layout the station reads (it writes none itself).
std::string formulaText(const char* derivative, int pairs) {
    // The text starts with a UTF-8 byte order mark, which the decoder has to cope with before the
    // first cell.
    std::string out = "\xEF\xBB\xBF";
    for (int line = 0; line < 5; ++line) out += "header" + std::to_string(line) + ",x\r\n";
    out += std::string("Diff, ") + derivative + "\r\n";
    // An empty line stands before each unused line. The readers drop empty lines, so Base still
    // comes eleventh among the lines that count.
    for (int line = 6; line < 10; ++line) out += "\r\nunused" + std::to_string(line) + "\r\n";
    out += "Base,12.5\r\n";
    // Pair 2 becomes 500 at 580. These lines end in a bare line feed while those above end in CR
    // LF, so one file mixes both endings.
    for (int k = 1; k <= pairs; ++k)
        out += "Coef" + std::to_string(k) + "," + formatGeneral(1000.0 / k) + "," +
               std::to_string(560 + 20 * k) + "\n";
    return out;
}

// One receive event as the serial target takes it: length, pause in 10 ms steps, bytes.
std::string serialEvent(int pauseSteps, const std::string& bytes) {
    // The length must fit in one byte, so an event carries at most 255 bytes; "CC\r\n" without a
    // pause becomes 04 00 and the four characters.
    return std::string(1, static_cast<char>(bytes.size())) + static_cast<char>(pauseSteps) + bytes;
}

std::string axisText() {
    std::string out;
    for (double v : seedAxis()) out += formatGeneral(v) + "\r\n";
    return out;
}

}  // namespace

// The names must match those in allTargets letter for letter; a name without a case here gets an
// empty list.
std::vector<std::string> seedsFor(std::string_view target) {
    const std::string s = dataFile(DataFile::S, 3);
    // The first byte says how much of the text is reused as a value: 5 takes "; scr" from the
    // language text.
    if (target == "profile_document")
        return {std::string(1, '\x10') + settingsText(), "\x05" + languageText()};
    if (target == "settings_file") return {settingsText(), "[DB_DATA]\nDATA012=true\nDATA026=4096\n"};
    // The byte 2 after the channel count selects line index 2. The second seed puts decimal values
    // where the target reads whole counts.
    if (target == "spectrum_row")
        return {channelBytes(kSeedChannels) + '\x02' + s,
                channelBytes(kSeedChannels) + '\x02' + dataFile(DataFile::A, 1)};
    if (target == "wavelength_axis") return {channelBytes(kSeedChannels) + axisText()};
    if (target == "formula_file") return {formulaText("11", 6), formulaText("12", 2)};
    // The two bytes 0A give a smoothing width of 1 + 10 = 11 nm and a segment of 10 nm; the second
    // seed has a header but no rows.
    if (target == "saved_data")
        return {channelBytes(kSeedChannels) + "\x0A\x0A" + s,
                channelBytes(kSeedChannels) + "\x0A\x0A" + dataFile(DataFile::S, 0)};
    if (target == "text_decoding") return {s, dataFile(DataFile::C, 2), formulaText("11", 3)};
    // 2147483648 is one past the largest 32-bit signed integer, while -2147483648 is still the
    // smallest one.
    if (target == "number_forms")
        return {"12.5", " -0.0001 ", "1E-05", "1,234.5", "2147483648", "1.5E+15", "-2147483648"};
    // The explicit length 6 is needed because the bytes contain zeros, at which a plain C string
    // would end. They are kind, selection start, selection length, maximum length and the two
    // bytes of the key.
    if (target == "entry_filters")
        return {std::string("\x01\x02\x00\x08\x35\x00", 6) + "12.50",
                std::string("\x00\x00\x04\x08\x30\x00", 6) + "-5"};
    // Covers commands ended by CR LF, by CR and by LF, the unknown word CCC, and a CC cut in two
    // by a pause of 210 ms.
    if (target == "serial_commands")
        return {serialEvent(0, "CC\r\n") + serialEvent(5, "LT\r") + serialEvent(1, "CCC\r\n") +
                    serialEvent(0, "C") + serialEvent(21, "C\r"),
                serialEvent(0, std::string(40, 'A') + "\r\n") + serialEvent(0, "CC\n")};
    if (target == "wave_file") return {makeToneWave({{880.0, 20}, {660.0, 20}}, 8000)};
    return {};
}

}  // namespace Lumedra::fuzz
