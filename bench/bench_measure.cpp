// The station's own work for one measurement of ten frames on 2048
// channels (summing, per-frame and final evaluation, display, saving), with
// frames handed out ready-made and the virtual clock, so neither making
// frames nor the frame spacing costs anything. Set against the 3.5 s of
// spacing a measurement takes on the station.

#include <benchmark/benchmark.h>

#include <cmath>

#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

static void BM_SingleMeasurementOf10Frames2048Channels(benchmark::State& state) {
    auto rc = std::make_unique<ScriptedRcLibrary>();
    std::vector<std::uint16_t> frame(2048);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(20000 + 15000 * std::sin(static_cast<double>(i) / 200.0));
    rc->frameGenerator = [frame](int) { return frame; };
    TestStation st(std::move(rc));
    st.writeSettings(
        "[DB_DATA]\nDATA016=4\nDATA017=4\nDATA022=10\nDATA023=2\nDATA026=2048\nDATA027=340\n"
        "DATA028=780\nDATA035=True\n[DB_INFO]\nDB_SAVE_FOLDER=" +
        st.dir.file("data") + "\n");
    st.load();
    Form1& f = *st.form;
    Form1State& fields = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    fields.PintDark.fill(900);
    fields.PintWhite.fill(300000);
    fields.PbolWhiteFlg1 = fields.PbolDarkFlg1 = true;
    ui.txtR1Base->setText("1.5");
    for (int k = 0; k < 3; ++k) {
        ui.txtR1Coef[k]->setText("100");
        ui.txtR1Wave[k]->setText(QString::number(500 + 50 * k));
    }
    ui.chkFileSave->setChecked(state.range(0) != 0);
    for (auto _ : state) f.btnMeasureOne_Click();
    state.counters["saved"] = static_cast<double>(Form1Probe::fileSet(f).counter());
}
BENCHMARK(BM_SingleMeasurementOf10Frames2048Channels)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"saving"})
    ->Unit(benchmark::kMillisecond);
