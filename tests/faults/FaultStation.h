#pragma once
// A station set up for fault runs: its settings written into its own program
// folder, a save folder in its temporary folder, references taken from the
// spectrometer it is given, and helpers to run continuous cycles and to read
// the rows of the file set back.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ResidentMemory.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

namespace Lumedra::test {

struct FaultSettings {
    int channels = 64;
    int framesPerMeasurement = 2;
    bool graphClear = true;
};

class FaultStation {
public:
    explicit FaultStation(std::unique_ptr<RcLibrary> rc, FaultSettings settings = {})
        : st(std::move(rc)), f(*st.form), folder(st.dir.file("data")) {
        st.writeSettings(
            "[DB_DATA]\nDATA011=1\nDATA012=" + std::string(settings.graphClear ? "True" : "False") +
            "\nDATA016=20\nDATA017=20\nDATA022=" + std::to_string(settings.framesPerMeasurement) +
            "\nDATA023=0\nDATA026=" + std::to_string(settings.channels) +
            "\nDATA027=340\nDATA028=780\nDATA030=10\nDATA031=20\nDATA039=1\n"
            "[DB_INFO]\nDB_SAVE_FOLDER=" +
            folder + "\n");
        st.load();
        ui.txtR1Base->setText("10");
        ui.txtR1Coef[0]->setText("1000");
        ui.txtR1Wave[0]->setText("620");
    }

    // White and dark references as the station would load them, here taken
    // straight from frames of the unit.
    void setReferences(const std::vector<std::uint16_t>& white, const std::vector<std::uint16_t>& dark) {
        std::copy(white.begin(), white.end(), state.PintWhite.begin());
        std::copy(dark.begin(), dark.end(), state.PintDark.begin());
        state.PbolWhiteFlg1 = state.PbolDarkFlg1 = true;
    }

    void savingOn() {
        ui.chkFileSave->setChecked(true);
        name = state.PstrFileName.toStdString();
    }

    // A continuous cycle of `count` measurements, ticked until it ends. A
    // cycle that does not end within twice its ticks is a hang.
    int runCycle(int count) {
        ui.txtMeasureMaxNum->setText(QString::number(count));
        f.btnMeasure_Click();
        int ticks = 0;
        while (state.PbolMeasureFlg && ticks <= 2 * count + 2) {
            f.timer1_Tick();
            ++ticks;
        }
        EXPECT_FALSE(state.PbolMeasureFlg) << "the cycle did not end";
        return ticks;
    }

    std::string path(const std::string& prefix) const { return folder + "/" + prefix + name; }

    // Counters (cell 1) of the rows of one data file of the set.
    std::vector<int> rowNumbers(const std::string& prefix) const {
        std::vector<int> numbers;
        std::ifstream in(path(prefix), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] < '0' || line[0] > '9') continue;
            EXPECT_EQ(line.back(), '\r') << "a row without its line end in " << prefix;
            numbers.push_back(std::stoi(line.substr(0, line.find(','))));
        }
        return numbers;
    }

    // Rows of all five files: they must hold the same measurements.
    std::vector<int> rowsOfTheSet() const {
        const std::vector<int> s = rowNumbers("S");
        for (const char* prefix : {"A", "D1_", "D2_", "C"}) EXPECT_EQ(rowNumbers(prefix), s) << prefix;
        return s;
    }

    int logCount(const std::string& part) const {
        int n = 0;
        for (const auto& line : st.log()) n += line.find(part) != std::string::npos;
        return n;
    }

    TestStation st;
    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    std::string folder;
    std::string name;
};

inline std::vector<int> numbersFrom(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

}  // namespace Lumedra::test
