#pragma once
// The tests' one way in to what the station's window keeps to itself: its
// controls, its state fields and file set, its secondary screens, the state of its serial link, its
// shutdown, its file sink and evaluation record, and the seams it was built
// with. Declared a friend by Form1.

#include <optional>
#include <string>

#include "core/Form1.h"

namespace Lumedra {

struct Form1Probe {
    static Form1Controls& ui(Form1& f) { return f.ui; }
    static Form1State& state(Form1& f) { return f; }
    static const Form1State& state(const Form1& f) { return f; }
    static const FileSetSession& fileSet(const Form1& f) { return f.fileSet; }
    // Saved measurements counted as the result display counts them, before their rows.
    static void countMeasurements(Form1& f, int n) {
        for (int k = 0; k < n; ++k) f.fileSet.countMeasurement();
    }
    // The menu and inspection screens, made at load (or by a test before it).
    static FormMenu*& menu(Form1& f) { return f.frmMenu; }
    static FormEasyDisp*& easyDisp(Form1& f) { return f.frmEasyDisp; }

    static StationServices& services(Form1& f) { return f.services; }
    static bool closing(const Form1& f) { return f.closing_; }

    static bool serialOpen(const Form1& f) { return f.serialOpen(); }
    static int serialPortSetting(const Form1& f) { return f.serialPortSetting(); }
    static void serialWriteLine(Form1& f, const std::string& text) { f.serialWriteLine(text); }
    static void serialWrite(Form1& f, const std::string& bytes) { f.serialWrite(bytes); }

    static DataFileSink*& dataFileSink(Form1& f) { return f.dataFileSink; }
    static void appendResultRow(Form1& f, const RecordResult& result) { f.appendResultRow(result); }
    static bool spectraEvaluated(const Form1& f) { return f.PbolSpectraEvaluated; }

    static SubScreenScroll* subScroll(const Form1& f) { return f.subScroll; }
};

}  // namespace Lumedra
