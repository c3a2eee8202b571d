// Reading an S file back on the station, with saving on, records the same
// file set as the re-evaluation tool given the same settings file: both take
// the references, widths and formula from it, so every evaluated cell must
// agree. Only cells 1 to 3 of a row differ by design: the tool numbers its
// rows, keeps the file's cell 2 and judges each row; the station's reading
// back leaves the counter, barcode and judgement as they stand.

#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"
#include "tools/Reprocessing.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 64;
constexpr int kRows = 6;
constexpr int kLeadCells = 14;
constexpr int kJudgedCells = 3;  // counter, barcode, judgement

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Lines of a data file, without the empty piece after the last CR LF.
std::vector<std::string> lines(const std::string& bytes) {
    auto l = split(bytes, "\r\n");
    if (!l.empty() && l.back().empty()) l.pop_back();
    return l;
}

double number(const std::string& cell) {
    const auto v = parseDouble(cell);
    EXPECT_TRUE(v.has_value()) << "'" << cell << "'";
    return v.value_or(NAN);
}

// An S file as this station records it: 4 nm per channel from 600 nm (the
// settings' range 600 to 856 over 64 channels), one row per measurement.
std::string sFile(const std::vector<std::vector<int>>& rows) {
    std::ostringstream out;
    out << "Tavrilo,2013/05/20 17:00:00,\r\n,,,,,,,,,,,,,,";
    for (int i = 0; i < kChannels; ++i) out << (i ? "," : "") << 600 + 4 * i;
    out << "\r\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out << r + 1 << ",BC" << r + 1 << ",A,1.2345,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,"
            << "0.0000,0.0000,";
        for (int i = 0; i < kChannels; ++i) out << (i ? "," : "") << rows[r][i];
        out << "\r\n";
    }
    return out.str();
}

std::vector<int> white() {
    std::vector<int> v(kChannels);
    for (int i = 0; i < kChannels; ++i) v[i] = 30000 + 50 * i;
    return v;
}

std::vector<int> dark() {
    std::vector<int> v(kChannels);
    for (int i = 0; i < kChannels; ++i) v[i] = 900 + i % 7;
    return v;
}

// Samples with an absorption band around 700 nm (channel 25) that deepens
// row by row; the last rows hold channels at and below the dark level and
// one above the white level.
std::vector<std::vector<int>> samples() {
    const auto w = white(), d = dark();
    std::vector<std::vector<int>> rows(kRows, std::vector<int>(kChannels));
    for (int r = 0; r < kRows; ++r) {
        const double depth = 0.1 + 0.12 * r;
        for (int i = 0; i < kChannels; ++i) {
            const double t = 0.6 * (1.0 - depth * std::exp(-(i - 25) * (i - 25) / 72.0)) + 0.002 * (i % 5);
            rows[r][i] = d[i] + static_cast<int>(std::lround((w[i] - d[i]) * t));
        }
    }
    rows[4][50] = d[50];
    rows[5][3] = d[3] - 5;
    rows[5][60] = w[60] + 40;
    return rows;
}

class StationMatchesTool : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string ini =
            "[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
            "\nDATA027=600\nDATA028=856\nDATA013=0\nDATA016=16\nDATA017=24\nDATA030=-0.5\nDATA031=0.5\n"
            "[DB_INFO]\nDB_WHITE_FILE=" +
            st.dir.write("white.csv", sFile({white()})) +
            "\nDB_DARK_FILE=" + st.dir.write("dark.csv", sFile({dark()})) +
            // The formula asks for the second derivative although the settings say the first.
            "\nDB_CALC_FILE=" +
            st.dir.write("f.fcd",
                         "a\nb\nc\nd\ne\nDiff,22\ng\nh\ni\nj\nBase,1.25\nC1,12.5,640\nC2,-40,700\n"
                         "C3,25.75,760\n") +
            "\nDB_SAVE_FOLDER=" + stationFolder.string() + "\n";
        st.writeSettings(ini);
        st.load();
        ASSERT_FALSE(st.endRequested);
        ASSERT_TRUE(Form1Probe::state(*st.form).PbolWhiteFlg1 && Form1Probe::state(*st.form).PbolDarkFlg1);
        ASSERT_TRUE(Form1Probe::state(*st.form).PbolDiff2);
    }

    // The switch as the operator flips it, whether or not its signal is wired.
    void setSaving(bool on) {
        {
            QSignalBlocker block(Form1Probe::ui(*st.form).chkFileSave);
            Form1Probe::ui(*st.form).chkFileSave->setChecked(on);
        }
        st.form->chkFileSave_CheckedChanged();
    }

    static std::string read(const std::filesystem::path& folder, const std::string& prefix,
                            const std::string& name) {
        return TempDir::read((folder / (prefix + name)).string());
    }

    int readBackAndRunTool(const std::string& saved, const std::string& ini);
    std::vector<std::vector<std::string>> compareSpectrumFiles();

    TestStation st;
    std::string name;
    std::ostringstream out, err;
    std::filesystem::path stationFolder = st.dir.path() / "station";
    std::filesystem::path toolFolder = st.dir.path() / "tool";
};

}  // namespace

// Reads the S file back on the station with saving on, then runs the tool
// on it with the settings file `ini`, into a set of the same name. Returns
// the tool's exit code.
int StationMatchesTool::readBackAndRunTool(const std::string& saved, const std::string& ini) {
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    setSaving(true);
    name = state.PstrFileName.toStdString();
    st.dialogs.files = {saved};
    f.btnFileRead_Click();
    setSaving(false);
    EXPECT_EQ(ui.lblFileNum->text().toStdString(), std::to_string(kRows));
    // The tool's headers carry the moment it is given, here the station's,
    // so the headers match whole.
    out.str("");
    err.str("");
    return runReprocess({"--settings", ini, "--out", toolFolder.string(), "--name", name, saved},
                        st.dir.path().string(), st.clock.localNow(), out, err);
}

std::vector<std::vector<std::string>> StationMatchesTool::compareSpectrumFiles() {
    std::vector<std::vector<std::string>> stationS;
    for (const char* prefix : {"S", "A", "D1_", "D2_"}) {
        SCOPED_TRACE(prefix);
        const auto station = lines(read(stationFolder, prefix, name));
        const auto tool = lines(read(toolFolder, prefix, name));
        EXPECT_EQ(station.size(), 2u + kRows);
        if (tool.size() != station.size() || station.size() != 2u + kRows) {
            ADD_FAILURE() << "tool " << tool.size() << " lines, station " << station.size();
            return {};
        }
        EXPECT_EQ(station[0], tool[0]);
        EXPECT_EQ(station[1], tool[1]);
        for (int r = 0; r < kRows; ++r) {
            const auto s = split(station[2 + r], ",");
            const auto t = split(tool[2 + r], ",");
            EXPECT_EQ(s.size(), std::size_t{kLeadCells + kChannels}) << "row " << r + 1;
            EXPECT_EQ(t.size(), s.size()) << "row " << r + 1;
            for (std::size_t c = kJudgedCells; c < std::min(s.size(), t.size()); ++c)
                EXPECT_EQ(s[c], t[c]) << "row " << r + 1 << ", cell " << c + 1;
            if (std::string(prefix) == "S") stationS.push_back(s);
        }
    }
    return stationS;
}

TEST_F(StationMatchesTool, ReadingBackWritesTheRowsTheToolWrites) {
    const std::string saved = st.dir.write("S20130520170000.csv", sFile(samples()));
    ASSERT_EQ(readBackAndRunTool(saved, st.dir.file("Tavrilo.ini")), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const auto stationS = compareSpectrumFiles();
    std::set<std::string> estimates;
    for (const auto& row : stationS) estimates.insert(row[3]);
    // The comparison means something only when the estimates vary.
    EXPECT_GE(estimates.size(), 4u);
    EXPECT_EQ(estimates.count("0.0000"), 0u);

    // Reading back gives no result rows (no judgement is made), so the
    // station's C file is the header alone, the very header the tool writes
    // before its result rows. Those rows carry the estimate and the frame
    // estimates in "0.00": they agree with the station's rows to that rounding.
    const std::string stationC = read(stationFolder, "C", name);
    const std::string toolC = read(toolFolder, "C", name);
    ASSERT_TRUE(toolC.starts_with(stationC)) << stationC;
    EXPECT_EQ(lines(stationC).size(), 10u);
    const auto results = lines(toolC.substr(stationC.size()));
    ASSERT_EQ(results.size(), std::size_t{kRows});
    ASSERT_EQ(stationS.size(), std::size_t{kRows});
    for (int r = 0; r < kRows; ++r) {
        const auto c = split(results[r], ",");
        ASSERT_EQ(c.size(), std::size_t{kLeadCells + 1}) << "result row " << r + 1;  // ends with ","
        for (int k = kJudgedCells; k < kLeadCells; ++k)
            EXPECT_NEAR(number(c[k]), number(stationS[r][k]), 0.005 + 1e-9)
                << "result row " << r + 1 << ", cell " << k + 1;
    }
}

// Rows without an estimate are written alike too: the estimate cell empty,
// the raw counts kept, the other spectra empty.
TEST_F(StationMatchesTool, RowsWithoutAnEstimateAreWrittenAlike) {
    const std::string saved = st.dir.write("S20130520170000.csv", sFile(samples()));
    std::string ini = TempDir::read(st.dir.file("Tavrilo.ini"));
    const struct {
        std::string from, to;
        void (*station)(Form1&);
    } cases[] = {
        {"DATA016=16", "DATA016=0.2", [](Form1& f) { Form1Probe::ui(f).txtSmo->setText("0.2"); }},
        {"DB_WHITE_FILE=", "DB_WHITE_FILE=" + st.dir.file("none.csv") + "\nX=",
         [](Form1& f) {
             Form1Probe::ui(f).txtSmo->setText("16");
             Form1Probe::state(f).PbolWhiteFlg1 = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string changed = ini;
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        c.station(*st.form);
        EXPECT_EQ(readBackAndRunTool(saved, st.dir.write("changed.ini", changed)), kExitRowsWithoutEstimate);
        EXPECT_NE(err.str().find("rows 1-" + std::to_string(kRows) + ": no estimate"), std::string::npos)
            << err.str();
        const auto stationS = compareSpectrumFiles();
        ASSERT_EQ(stationS.size(), std::size_t{kRows});
        EXPECT_EQ(stationS[0][3], "");
        EXPECT_EQ(lines(read(toolFolder, "A", name))[2].substr(0, 9), "1,BC1,C,,");
        EXPECT_TRUE(read(toolFolder, "A", name).ends_with(std::string(kChannels - 1, ',') + "\r\n"));
        EXPECT_TRUE(
            lines(read(toolFolder, "C", name)).back().starts_with(std::to_string(kRows) + ",BC6,C,,"));
        std::filesystem::remove_all(toolFolder);
        std::filesystem::remove_all(stationFolder);
        std::filesystem::create_directories(stationFolder);
    }
}
