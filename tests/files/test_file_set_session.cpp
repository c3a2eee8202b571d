#include <gtest/gtest.h>

#include <map>

#include "base/TextEncoding.h"
#include "files/FileSetSession.h"
#include "support/MemorySink.h"

using namespace Lumedra;
using Lumedra::test::MemorySink;

namespace {

const LocalDateTime kWhen{2013, 5, 21, 9, 5, 7};
const std::string kName = "20130521090507.csv";

struct Session : ::testing::Test {
    MemorySink sink{MemorySink::Mode::LikeDisk};
    FileSetPlace place{sink, "data"};
    FileSetSession session;
    const std::array<double, 2> axis{600, 601};
    const std::array<int, 2> counts{100, 200};
    const std::array<double, 2> zeros{0, 0};

    std::string file(const char* prefix) { return sink.files[joinFolder("data", prefix + kName)]; }
    std::string afterHeader(const char* prefix, std::size_t headerLines) {
        std::string bytes = file(prefix);
        std::size_t at = 0;
        for (std::size_t k = 0; k < headerLines; ++k) at = bytes.find("\r\n", at) + 2;
        return bytes.substr(at);
    }
    RowLead lead() const {
        RowLead l;
        l.counter = 99;  // the set numbers the rows, not the caller
        l.cell2 = " ";
        l.letter = "A";
        l.estimate = 1.5;
        return l;
    }
    MeasurementSpectra spectra() const { return {counts, zeros, zeros, zeros}; }
    // One measurement as the station saves it: counted, result row, measurement rows.
    std::vector<std::string> save() {
        session.countMeasurement();
        auto failures = session.appendResult(place, lead());
        for (auto& f : session.appendMeasurement(place, lead(), spectra())) failures.push_back(f);
        return failures;
    }
};

TEST_F(Session, SwitchingOnNamesTheSetWritesFiveHeadersAndCountsFromZero) {
    for (int k = 0; k < 7; ++k) session.countMeasurement();
    FileSetHeader header;
    header.dateTime = headerDateTime(kWhen);
    EXPECT_TRUE(session.begin(place, kWhen, header, axis).empty());
    EXPECT_TRUE(session.saving());
    EXPECT_EQ(session.name(), kName);
    EXPECT_EQ(session.counter(), 0);
    for (DataFile f : kAllDataFiles)
        EXPECT_TRUE(file(dataFilePrefix(f)).starts_with("Tavrilo,2013/05/21 9:05:07,"));
}

TEST_F(Session, RowsCarryTheSetsNumberAndSwitchingOffKeepsIt) {
    session.begin(place, kWhen, {}, axis);
    ASSERT_TRUE(save().empty());
    ASSERT_TRUE(save().empty());
    EXPECT_EQ(session.counter(), 2);
    const std::string frames = "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,";
    EXPECT_EQ(afterHeader("C", 10), "1, ,A,1.50," + frames + "\r\n2, ,A,1.50," + frames + "\r\n");
    EXPECT_TRUE(afterHeader("S", 2).starts_with("1, ,A,1.5000,"));
    EXPECT_NE(afterHeader("D2_", 2).find("\r\n2, ,A,"), std::string::npos);

    session.end();
    EXPECT_FALSE(session.saving());
    EXPECT_EQ(session.name(), "");
    EXPECT_EQ(session.counter(), 2);
}

TEST_F(Session, WhileOffNothingIsWritten) {
    session.appendResult(place, lead());
    session.appendMeasurement(place, lead(), spectra());
    EXPECT_TRUE(sink.files.empty());
}

// A measurement is in all five files or in none, whichever file refuses it.
TEST_F(Session, AMeasurementIsInAllFiveFilesOrInNone) {
    for (DataFile refusing : kAllDataFiles) {
        SCOPED_TRACE(dataFilePrefix(refusing));
        sink.files.clear();
        sink.failing.clear();
        session.begin(place, kWhen, {}, axis);
        std::map<DataFile, std::string> before;
        for (DataFile f : kAllDataFiles) before[f] = file(dataFilePrefix(f));
        sink.failing.insert(joinFolder("data", dataFilePrefix(refusing) + kName));
        EXPECT_EQ(save().size(), 1u);
        const bool resultRowRefused = refusing == DataFile::C;
        for (DataFile f : kAllDataFiles) {
            if (f == refusing) continue;
            // A refused result row leaves the measurement rows standing: the
            // spectra are the measurement, the C file only lacks its line.
            const bool kept = resultRowRefused && f != DataFile::C;
            EXPECT_EQ(file(dataFilePrefix(f)) == before[f], !kept) << dataFilePrefix(f);
        }
    }
}

TEST_F(Session, ReadingBackTakesNoResultRowOfAnEarlierMeasurementBack) {
    session.begin(place, kWhen, {}, axis);
    ASSERT_TRUE(save().empty());
    const std::string c = file("C");
    // A reprocessed row: measurement rows without a result row of its own.
    sink.failing.insert(joinFolder("data", "S" + kName));
    EXPECT_EQ(session.appendMeasurement(place, lead(), spectra()).size(), 1u);
    EXPECT_EQ(file("C"), c);
}

TEST_F(Session, AFileThatWentMissingBeginsAgainWithTheSetsHeader) {
    session.begin(place, kWhen, {}, axis);
    const std::string header = file("A");
    sink.files.erase(joinFolder("data", "A" + kName));
    ASSERT_TRUE(save().empty());
    EXPECT_TRUE(file("A").starts_with(header + "1, ,A,"));
}

// The counter says how many measurements the set holds: a measurement whose
// rows did not go in gives its number back, and the next one takes it. The
// set says it is failing until a write goes through whole.
TEST_F(Session, TheCounterCountsOnlyMeasurementsTheSetHolds) {
    struct Case {
        const char* refusing;
        int counterAfter;  // after one good save and one refused one
    };
    for (const Case& c : {Case{"S", 1}, Case{"D2_", 1}, Case{"C", 2}}) {
        SCOPED_TRACE(c.refusing);
        sink.files.clear();
        sink.failing.clear();
        session.begin(place, kWhen, {}, axis);
        EXPECT_FALSE(session.failing());
        ASSERT_TRUE(save().empty());
        sink.failing.insert(joinFolder("data", c.refusing + kName));
        EXPECT_FALSE(save().empty());
        EXPECT_TRUE(session.failing());
        EXPECT_EQ(session.counter(), c.counterAfter);
        sink.failing.clear();
        ASSERT_TRUE(save().empty());
        EXPECT_FALSE(session.failing());
        EXPECT_EQ(session.counter(), c.counterAfter + 1);
        EXPECT_NE(afterHeader("S", 2).find("\r\n" + std::to_string(c.counterAfter + 1) + ", ,A,"),
                  std::string::npos);
    }
}

TEST_F(Session, HeadersThatCannotBeWrittenMarkTheSetFailing) {
    sink.failing.insert(joinFolder("data", "S" + kName));
    EXPECT_FALSE(session.begin(place, kWhen, {}, axis).empty());
    EXPECT_TRUE(session.failing());
    sink.failing.clear();
    ASSERT_TRUE(save().empty());
    EXPECT_FALSE(session.failing());
}

}  // namespace
