// A system without the CP932 table the data files are written in: the
// station says so at start and writes no data file rather than one in
// another encoding.
#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <filesystem>

#include "base/TextEncoding.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// Covers the whole path from start to saving with the table reported absent. The override is set
// outside the station object, so it has to be in place before the test body loads a station.
struct MissingCp932 : ::testing::Test {
    void SetUp() override { overrideCp932AvailableForTesting(false); }
    // Runs even after a failed ASSERT, so later tests get the real availability back.
    void TearDown() override { overrideCp932AvailableForTesting(std::nullopt); }
};

}  // namespace

TEST_F(MissingCp932, TheStartSaysSoAndSavingWritesNoFile) {
    TestStation st;
    const std::filesystem::path data = st.dir.path() / "data";
    st.writeSettings("[DB_DATA]\nDATA026=3\n[DB_INFO]\nDB_SAVE_FOLDER=" + data.string() + "\n");
    st.load();
    Form1& f = *st.form;
    Form1Controls& ui = Form1Probe::ui(f);
    EXPECT_FALSE(st.endRequested);
    // Exactly one message, and an ASSERT because the next line indexes it.
    ASSERT_EQ(st.dialogs.messages.size(), 1u);
    EXPECT_TRUE(st.dialogs.messages[0].starts_with("文字コードエラー:" + std::string(kCp932Missing)))
        << st.dialogs.messages[0];
    EXPECT_TRUE(st.logContains("[ERROR] " + std::string(kCp932Missing)));

    {
        // Blocked so that the handler runs once, through the direct call below.
        QSignalBlocker block(ui.chkFileSave);
        ui.chkFileSave->setChecked(true);
    }
    f.chkFileSave_CheckedChanged();
    Form1Probe::countMeasurements(f, 1);
    Form1Probe::appendResultRow(f, {1.0, 'A'});
    f.SpecFileSave({1.0, 'A'});
    // is_empty throws on a missing path, so this also requires that the folder exists.
    EXPECT_TRUE(std::filesystem::is_empty(data));
    EXPECT_TRUE(st.logContains("データファイルに書き込めません。" + std::string(kCp932Missing)));
}

TEST(Cp932Present, TheStartIsQuiet) {
    TestStation st;
    st.load();
    EXPECT_TRUE(st.dialogs.messages.empty());
    EXPECT_FALSE(st.logContains(std::string(kCp932Missing)));
}
