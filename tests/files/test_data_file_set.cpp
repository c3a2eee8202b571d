/*
 * Checks what a set of data files holds after headers, measurement rows and result rows are
 * written, mostly byte for byte. A small fixture supplies one header, one row lead and three
 * channels of data; a FileSetWriter turns them into text and passes it to a sink, either in memory
 * or on disk. A measurement goes to the S, A, D1_ and D2_ files and a result to the C file, while
 * headers go to all five. Failures come back as a list of messages, one for each file that could
 * not be written.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/TextEncoding.h"
#include "files/DataFileSet.h"
#include "files/SavedData.h"
#include "support/MemorySink.h"
#include "support/TempDir.h"

using namespace Lumedra;
using Lumedra::test::MemorySink;
using Lumedra::test::TempDir;

namespace {

// A set of three channels: small enough to state every byte.
struct SmallSet : ::testing::Test {
    const LocalDateTime when{2013, 5, 21, 9, 5, 7};
    const std::array<double, 3> axis{600, 600.5, 601};
    // A negative count and the largest 32-bit int must both come out as plain integers.
    const std::array<int, 3> counts{100, -5, 2147483647};
    // 0.00001 is here to pin the exponent form: it is written as 1E-05, and 1.5e15 below as
    // 1.5E+15.
    const std::array<double, 3> absorbance{0.25, 0.00001, 0};
    const std::array<double, 3> first{-0.5, 1.5e15, 0.1};
    const std::array<double, 3> second{0, 0, 0};

    // Only the first coefficient and wavelength are set, so the other five pairs must appear in
    // the C header with empty cells.
    FileSetHeader header() const {
        FileSetHeader h;
        h.dateTime = headerDateTime(when);
        h.smoothing = "4";
        h.segment = "4.5";
        h.firstDerivative = true;
        h.intercept = "1.5";
        h.coefficients[0] = "2";
        h.wavelengths[0] = "700";
        return h;
    }
    // Gives 14 leading cells: counter, cell 2, letter, estimate and ten frame estimates, of which
    // only the first is not zero. The estimate 12.3 becomes 12.3000 in the spectrum files and
    // 12.30 in the C file.
    RowLead lead() const {
        RowLead l;
        l.counter = 1;
        l.cell2 = " ";
        l.letter = "B";
        l.estimate = 12.3;
        l.frameEstimates[0] = 1.5;
        return l;
    }
    MeasurementSpectra spectra() const { return {counts, absorbance, first, second}; }
};

// The nine frame estimates left at zero, each with its trailing comma so that the next cell can be
// joined on directly.
const std::string kZeros4 = "0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,";
const std::string kZeros2 = "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,";

}  // namespace

TEST(FileSetNames, TimestampNameDateTimeTextAndFolderJoin) {
    const LocalDateTime t{2013, 5, 21, 9, 5, 7};
    EXPECT_EQ(fileSetName(t), "20130521090507.csv");
    // The header text leaves the hour unpadded but pads minutes and seconds, whereas the file name
    // above pads the hour too, which keeps its length fixed.
    EXPECT_EQ(headerDateTime(t), "2013/05/21 9:05:07");
    EXPECT_EQ(headerDateTime({2024, 12, 31, 23, 59, 59}), "2024/12/31 23:59:59");
    // A separator already at the end of the folder is not doubled.
    EXPECT_EQ(joinFolder("data/", "S1.csv"), "data/S1.csv");
#ifdef _WIN32
    EXPECT_EQ(joinFolder("C:\\VALTOREN\\DATA\\", "S1.csv"), "C:\\VALTOREN\\DATA\\S1.csv");
    EXPECT_EQ(joinFolder("C:\\VALTOREN\\DATA", "S1.csv"), "C:\\VALTOREN\\DATA\\S1.csv");
#else
    EXPECT_EQ(joinFolder("data", "S1.csv"), "data/S1.csv");
#endif
}

TEST_F(SmallSet, FilesAreByteExactCp932WithCrLfAndTheirSeparators) {
    MemorySink sink{MemorySink::Mode::Recording};
    FileSetWriter writer(sink, "d/", fileSetName(when));
    EXPECT_TRUE(writer.writeHeaders(header(), axis).empty());
    EXPECT_TRUE(writer.appendMeasurement(lead(), spectra()).empty());
    EXPECT_TRUE(writer.appendResult(lead()).empty());

    const std::string ident = "Tavrilo,2013/05/21 9:05:07,";
    const std::string waves = ",,,,,,,,,,,,,,600,600.5,601\r\n";
    // Cell 2 is a single space and must survive as one, not be trimmed to an empty cell.
    const std::string lead14 = "1, ,B,12.3000,1.5000," + kZeros4;
    const std::string smoSeg = "スムージング：,4,セグメント：,4.5,\r\n";
    // The C file differs in layout: ten header lines, two of them blank, and result rows that end
    // with a comma. Spectrum rows end without one.
    const std::map<std::string, std::string> expected{
        {"d/S20130521090507.csv", ident + "\r\n" + waves + lead14 + "100,-5,2147483647\r\n"},
        {"d/A20130521090507.csv", ident + "吸光度," + smoSeg + waves + lead14 + "0.25,1E-05,0\r\n"},
        {"d/D1_20130521090507.csv", ident + "一次微分," + smoSeg + waves + lead14 + "-0.5,1.5E+15,0.1\r\n"},
        {"d/D2_20130521090507.csv", ident + "二次微分," + smoSeg + waves + lead14 + "0,0,0\r\n"},
        {"d/C20130521090507.csv", ident + "一次微分," + smoSeg + "\r\n" + "切片：,1.5,\r\n" +
                                      "係数(1)：,2,波長(1)：,700,\r\n" + "係数(2)：,,波長(2)：,,\r\n" +
                                      "係数(3)：,,波長(3)：,,\r\n" + "係数(4)：,,波長(4)：,,\r\n" +
                                      "係数(5)：,,波長(5)：,,\r\n" + "係数(6)：,,波長(6)：,,\r\n" + "\r\n" +
                                      "1, ,B,12.30,1.50," + kZeros2 + "\r\n"},
    };
    // Catches an extra file, which the loop over the expected paths would not visit.
    ASSERT_EQ(sink.files.size(), expected.size());
    for (const auto& [path, text] : expected) EXPECT_EQ(sink.files[path], utf8ToCp932(text)) << path;
    // Shift-JIS bytes themselves, and no byte-order mark.
    EXPECT_EQ(sink.files["d/A20130521090507.csv"].substr(ident.size(), 7), "\x8B\x7A\x8C\xF5\x93\x78,");
    // The very first bytes are the identifier, so nothing precedes it.
    EXPECT_EQ(sink.files["d/S20130521090507.csv"].substr(0, 8), "Tavrilo,");
}

TEST_F(SmallSet, SecondDerivativeInTheResultHeaderAndAppendingContinuesAFile) {
    MemorySink sink{MemorySink::Mode::Recording};
    FileSetWriter writer(sink, "d", "X.csv");
    auto h = header();
    h.firstDerivative = false;
    writer.writeHeaders(h, axis);
    writer.writeHeaders(h, axis);  // a second switch within the same second
    const std::string& c = sink.files["d/CX.csv"];
    EXPECT_EQ(c.find(utf8ToCp932("一次微分")), std::string::npos);
    // Two header writes must append, giving the same text twice: the second half then equals the
    // first. Had the second write replaced the first, the halves of a single header would differ.
    EXPECT_EQ(c.substr(c.size() / 2), c.substr(0, c.size() / 2));
}

// The comma becomes a full-width comma, and CR and LF become one space each, so "AB,12\r\n3" is
// written as "AB，12  3" with two spaces and stays one cell. No headers were given to this writer,
// so both files begin with the row itself.
TEST_F(SmallSet, ACommaOrLineBreakInCell2CannotShiftTheCells) {
    MemorySink sink{MemorySink::Mode::Recording};
    FileSetWriter writer(sink, "", "X.csv");
    auto l = lead();
    l.cell2 = "AB,12\r\n3";
    writer.appendMeasurement(l, spectra());
    writer.appendResult(l);
    EXPECT_EQ(sink.files["SX.csv"],
              utf8ToCp932("1,AB，12  3,B,12.3000,1.5000," + kZeros4 + "100,-5,2147483647\r\n"));
    EXPECT_EQ(sink.files["CX.csv"], utf8ToCp932("1,AB，12  3,B,12.30,1.50," + kZeros2 + "\r\n"));
}

TEST_F(SmallSet, AFailedFileIsReportedAndTheOthersAreStillWritten) {
    MemorySink sink{MemorySink::Mode::Recording};
    FileSetWriter writer(sink, "d", "X.csv");
    // The header write touches both refused files and reports two failures. The measurement write
    // does not go to the C file, so it reports only the A file.
    sink.failing = {joinFolder("d", "AX.csv"), joinFolder("d", "CX.csv")};
    const auto headerFailures = writer.writeHeaders(header(), axis);
    const auto rowFailures = writer.appendMeasurement(lead(), spectra());
    ASSERT_EQ(headerFailures.size(), 2u);
    EXPECT_NE(headerFailures[0].find(joinFolder("d", "AX.csv")), std::string::npos);
    ASSERT_EQ(rowFailures.size(), 1u);
    // S, D1_ and D2_ remain, and the row check below shows that a later file in the set still got
    // its row after A failed.
    EXPECT_EQ(sink.files.size(), 3u);
    EXPECT_NE(sink.files[joinFolder("d", "D2_X.csv")].find("\r\n1, ,B,"), std::string::npos);
}

TEST_F(SmallSet, FilesOfASetWhoseFolderWasMadeAgainBeginWithTheirHeaders) {
    TempDir dir;
    const std::string folder = dir.file("data");
    std::filesystem::create_directory(folder);
    FileSetWriter first(diskFileSink(), folder, "X.csv");
    ASSERT_TRUE(first.writeHeaders(header(), axis).empty());
    ASSERT_TRUE(first.appendResult(lead()).empty());
    ASSERT_TRUE(first.appendMeasurement(lead(), spectra()).empty());

    // Removes files that already had headers, so the next writer cannot rely on headers having
    // been written once; it has to look at what is there now.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    // The next measurement, through a writer of the same set as the station makes one per write.
    FileSetWriter next(diskFileSink(), folder, "X.csv", first.headers());
    // A different counter tells the new rows from the lost ones: each file must continue with "2,"
    // right after its header.
    RowLead second = lead();
    second.counter = 2;
    ASSERT_TRUE(next.appendResult(second).empty());
    ASSERT_TRUE(next.appendMeasurement(second, spectra()).empty());
    ASSERT_TRUE(next.appendMeasurement(second, spectra()).empty());  // an existing file gets no second header

    for (DataFile file : kAllDataFiles) {
        const std::string bytes = TempDir::read(next.path(file));
        const std::string head = headerBytes(file, header(), axis);
        EXPECT_TRUE(bytes.starts_with(head + "2,")) << dataFilePrefix(file);
        // Searching from position 1 skips the header at the start and finds a second copy anywhere
        // later.
        EXPECT_EQ(bytes.find(head, 1), std::string::npos) << dataFilePrefix(file);
    }
    SavedDataFile s;
    // A false result means the file opened. Reading the first row back shows that the rebuilt file
    // is usable as saved data, with the counts unchanged.
    ASSERT_FALSE(s.open(next.path(DataFile::S)));
    EXPECT_DOUBLE_EQ(s.axis().lower, 600);
    std::array<int, 3> values{};
    EXPECT_TRUE(s.readRow(0, 3, values).ok());
    EXPECT_EQ(values, counts);
}

TEST_F(SmallSet, WithoutACp932TableNoFileIsWrittenAndEveryWriteSaysWhy) {
    MemorySink sink{MemorySink::Mode::Recording};
    FileSetWriter writer(sink, "d", "X.csv");
    overrideCp932AvailableForTesting(false);
    const auto headerFailures = writer.writeHeaders(header(), axis);
    const auto rowFailures = writer.appendMeasurement(lead(), spectra());
    const auto resultFailures = writer.appendResult(lead());
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // override would carry over into later tests.
    overrideCp932AvailableForTesting(std::nullopt);
    EXPECT_TRUE(sink.files.empty());
    // One message per file: five headers, four spectrum rows, one result row.
    EXPECT_EQ(headerFailures.size(), 5u);
    EXPECT_EQ(rowFailures.size(), 4u);
    ASSERT_EQ(resultFailures.size(), 1u);
    EXPECT_TRUE(resultFailures[0].starts_with(kCp932Missing)) << resultFailures[0];
}

TEST(DiskFileSink, AppendsAndReportsAVanishedFolder) {
    TempDir dir;
    const std::string path = dir.file("S1.csv");
    auto& disk = diskFileSink();
    // A false result means no error. The first append creates the file and the second adds to it.
    EXPECT_FALSE(disk.append(path, "a\r\n"));
    EXPECT_FALSE(disk.append(path, "b\r\n"));
    EXPECT_EQ(TempDir::read(path), "a\r\nb\r\n");
    // The folder is not created by the write; the error names the path and stays on one line.
    const auto error = disk.append(dir.file("gone/S1.csv"), "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("gone"), std::string::npos);
    EXPECT_EQ(error->find('\n'), std::string::npos);
}

TEST(EnsureFolder, CreatesNestedFoldersAndReportsWhatItDid) {
    TempDir dir;
    const std::string nested = (dir.path() / "a" / "b" / "c").string();
    EXPECT_EQ(ensureFolder(nested), FolderCheck::Created);
    EXPECT_EQ(ensureFolder(nested), FolderCheck::Exists);
    // A plain file where a parent folder is needed makes creation impossible, which must be
    // reported as Failed.
    dir.write("file", "x");
    EXPECT_EQ(ensureFolder((dir.path() / "file" / "sub").string()), FolderCheck::Failed);
}
