/*
 * Sets up and fills the form's two spectrum charts: counts with the reference spectra on chart1, a
 * derivative on chart2. SetGraph applies colours, ranges, intervals and the zero line, then hands
 * over to the toggle methods. DrawGraph adds one measurement to the series and, for kind 2, has
 * ClearGraph empty some of them first. The button handlers flip a flag and, where the charts must
 * follow at once, call the matching disp method, which derives both button and charts from that
 * flag. Series are addressed by index, and index 3 means a different series on each chart.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "base/NumberFormat.h"
#include "core/Form1.h"
#include "graphs/ChartColours.h"
#include "graphs/SpectrumChart.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {
// Series of both charts.
constexpr int kHistory = 0, kLatest = 1, kMonitor = 2;
// Series of chart1 only: the reference spectra.
constexpr int kWhite = 3, kDark = 4;
// Series of chart2 only: its zero line.
constexpr int kZeroLine = 3;

// These two stand in when the corresponding interval setting is 0.
constexpr double kDefaultXInterval = 50.0;
constexpr double kDefaultY1Interval = 10000.0;
constexpr int kMarkerSlots = 8;
// Marks an unused slot in dispMarker. Since wavelengths are cut to whole numbers there, an entry
// such as -1.5 also becomes -1 and gets no marker.
constexpr int kNoMarker = -1;

// A chart toggle shows pale yellow while on and lets its background through while off.
void showToggle(QPushButton* button, const QString& text, bool on) {
    button->setText(text);
    setBackColor(button, on ? kToggleOn : QColor(Qt::transparent));
}

std::optional<double> fieldDouble(const QLineEdit* field) { return parseDouble(field->text().toStdString()); }

int channelsInUse(int chMax) { return static_cast<int>(slotsInUse(chMax)); }

QString shown(double value) { return QString::fromStdString(formatGeneral(value)); }

QFont markerFont() {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 14, QFont::Bold);
    // Qt tries these families in order, so a system without the first still finds a font with
    // Japanese glyphs if one of the others is installed.
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setStyleHint(QFont::SansSerif);
    return f;
}
}  // namespace

void Form1::SetGraph() {
    const std::optional<std::int32_t> zeroOrderUpper = parseInt32(ui.textBox3->text().toStdString());

    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        // The count must exceed the highest index used: kDark is 4 on chart1, kZeroLine is 3 on
        // chart2.
        chart->setSeriesCount(chart == ui.chart1 ? 5 : 4);
        chart->setSeriesHistory(kHistory, true);
        chart->setSeriesColour(kLatest, kChartCyan);
    }
    ui.chart1->setSeriesColour(kHistory, kChartLightGreen);
    ui.chart1->setSeriesColour(kWhite, kChartLightYellow);
    ui.chart1->setSeriesColour(kDark, kChartBlue);
    ui.chart2->setSeriesColour(kHistory, kChartYellow);
    ui.chart2->setSeriesColour(kZeroLine, kChartLightYellow);

    // A range that cannot be drawn leaves the axis as it was and is reported.
    QStringList problems;
    auto applyRange = [&](SpectrumChart* chart, ChartAxisId id, std::optional<double> low,
                          std::optional<double> high, const QString& what) {
        // A missing limit skips setAxisRange altogether; a refused pair ends up in the same
        // report. The wavelength range goes to both charts under one text, so the contains check
        // keeps it from being listed twice.
        if (low && high && chart->setAxisRange(id, *low, *high)) return;
        if (!problems.contains(what)) problems << what;
    };

    // chart1, vertical: counts.
    if (PdblGraph1YLower == 0 && PdblGraph1YUpper == 0) {
        // Two zeros mean that no range was set. The axis then runs from 0 to the number in
        // textBox3, so "60000" gives 0 to 60000, while text that does not parse gives no upper
        // limit and is reported.
        applyRange(ui.chart1, ChartAxisId::Vertical, 0.0,
                   zeroOrderUpper ? std::optional<double>(*zeroOrderUpper) : std::nullopt,
                   QStringLiteral("０次Y軸上限 \"%1\"").arg(ui.textBox3->text()));
    } else {
        applyRange(ui.chart1, ChartAxisId::Vertical, PdblGraph1YLower, PdblGraph1YUpper,
                   QStringLiteral("０次Y軸 %1～%2").arg(shown(PdblGraph1YLower), shown(PdblGraph1YUpper)));
    }
    ui.chart1->setAxisInterval(ChartAxisId::Vertical,
                               PdblGraph1YInterval == 0 ? kDefaultY1Interval : PdblGraph1YInterval);

    // Both charts, horizontal: wavelength.
    const bool graphWaveGiven = !(PdblGraphWaveLower == 0 && PdblGraphWaveUpper == 0);
    // Only a pair of zeros falls back to the measuring range: limits of 0 and 800 count as given
    // and are used as they are.
    const double waveLower = graphWaveGiven ? PdblGraphWaveLower : PdblWaveLower;
    const double waveUpper = graphWaveGiven ? PdblGraphWaveUpper : PdblWaveUpper;
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        applyRange(chart, ChartAxisId::Horizontal, waveLower, waveUpper,
                   QStringLiteral("波長軸 %1～%2").arg(shown(waveLower), shown(waveUpper)));
        chart->setAxisInterval(ChartAxisId::Horizontal,
                               PdblGraphXInterval == 0 ? kDefaultXInterval : PdblGraphXInterval);
    }

    // chart2, vertical: the derivative, its interval automatic when none is given.
    applyRange(ui.chart2, ChartAxisId::Vertical, fieldDouble(ui.txtYLower), fieldDouble(ui.txtYUpper),
               QStringLiteral("微分Y軸 \"%1\"～\"%2\"").arg(ui.txtYLower->text(), ui.txtYUpper->text()));
    ui.chart2->setAxisInterval(ChartAxisId::Vertical, PdblGraph2YInterval);

    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        chart->setMajorGrid(ChartAxisId::Horizontal, false);
        chart->setMajorGrid(ChartAxisId::Vertical, false);
    }

    // The zero line: one more in chart1's history at every call, the only curve of chart2's.
    const std::vector<double> zero{0.0, 0.0};
    const CurveAxisPtr zeroAxis = ui.chart1->shareAxis(std::nullopt, {PdblWaveLower, PdblWaveUpper});
    ui.chart1->addCurve(kHistory, zeroAxis, zero);
    ui.chart2->clearSeries(kZeroLine);
    ui.chart2->addCurve(kZeroLine, zeroAxis, zero);

    // Said once, not again at every measurement while the limits stay as they are.
    const QString report = problems.isEmpty()
                               ? QString()
                               : QStringLiteral("[ERROR] SetGraph : グラフ軸の範囲が正しくありません（%1）")
                                     .arg(problems.join(QStringLiteral("、")));
    if (!report.isEmpty() && report != graphRangeReport_) dispStatus(report);
    // Stored even when empty, so a range that is corrected and later goes wrong in the same way is
    // reported again.
    graphRangeReport_ = report;

    // These come last because they override what was set above: the grid lines and the history
    // colour follow the toggles, not the initial values.
    dispGridButton();
    dispLatestButton();
    dispMonitorButton();
}

// Kind 2 replaces the latest curve as well as adding to the history; other kinds add to the
// history alone and clear nothing but the two reference spectra.
void Form1::DrawGraph(int kind) {
    if (kind == 2) ClearGraph(PbolGraphClear ? 2 : 1);

    const int channels = channelsInUse(CH_MAX);
    // One point more than there are channels: the extra one lies one PdblWaveUnit past the upper
    // wavelength. PdblWLAxis and each source copied below must hold at least `channels` elements.
    std::vector<double> x(PdblWLAxis.begin(), PdblWLAxis.begin() + channels);
    x.push_back(PdblWaveUpper + PdblWaveUnit);
    const CurveAxisPtr axis = ui.chart1->shareAxis(PdblWaveLower, std::move(x));
    std::vector<double> values(channels + 1, 0.0);  // the end point stays at 0
    // Each call overwrites the same buffer, and the returned span views it. A curve therefore has
    // to be added before the next source is copied in.
    auto curveOf = [&](const auto& source) -> std::span<const double> {
        std::copy(source.begin(), source.begin() + channels, values.begin());
        return values;
    };

    // The references are replaced at each draw, whereas history curves pile up.
    for (int s : {kWhite, kDark}) ui.chart1->clearSeries(s);
    ui.chart1->addCurve(kWhite, axis, curveOf(PintWhite));
    ui.chart1->addCurve(kDark, axis, curveOf(PintDark));

    // Called for its effect on `values`, which then serves both the history and the latest curve.
    curveOf(PintDispVal);
    ui.chart1->addCurve(kHistory, axis, values);
    if (kind == 2) ui.chart1->addCurve(kLatest, axis, values);

    curveOf(PbolDiff1 ? ParAbs1st : ParAbs2nd);
    ui.chart2->addCurve(kHistory, axis, values);
    if (kind == 2) ui.chart2->addCurve(kLatest, axis, values);
}

// Kind 1 keeps the history and kind 2 drops it too; both empty the latest and monitor series.
// Other values do nothing.
void Form1::ClearGraph(int kind) {
    if (kind != 1 && kind != 2) return;
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        if (kind == 2) chart->clearSeries(kHistory);
        chart->clearSeries(kLatest);
    }
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) chart->clearSeries(kMonitor);
}

void Form1::graphClearExe() {
    ClearGraph(2);
    // Clearing the history also removed chart1's zero line, which SetGraph puts back.
    SetGraph();
}

void Form1::btnClear_Click() { graphClearExe(); }

void Form1::btnGraphClear_Click() {
    // Nothing is cleared here; the flag is read at the next DrawGraph of kind 2.
    PbolGraphClear = !PbolGraphClear;
    ui.btnGraphClear->setText(optionMark(PbolGraphClear));
}

void Form1::btnDiff1_Click() {
    // The two flags are kept opposite. DrawGraph reads PbolDiff1 for the next curve, and those
    // already drawn stay as they are.
    PbolDiff1 = true;
    PbolDiff2 = false;
    ui.btnDiff1->setText(kOptionChosen);
    ui.btnDiff2->setText(kOptionOff);
}

void Form1::btnDiff2_Click() {
    PbolDiff1 = false;
    PbolDiff2 = true;
    ui.btnDiff1->setText(kOptionOff);
    ui.btnDiff2->setText(kOptionChosen);
}

// The box's state is only kept in the settings; the charts do not follow it.
void Form1::chkDispGraph_CheckedChanged() {}

void Form1::btnMarker_Click() {
    PbolMarkerFlg = !PbolMarkerFlg;
    dispMarkerButton();
}

void Form1::dispMarkerButton() {
    showToggle(ui.btnMarker, QStringLiteral("CALﾏｰｶｰ"), PbolMarkerFlg);
    dispMarker(PbolMarkerFlg);
}

void Form1::btnGrid_Click() {
    PbolGridFlg = !PbolGridFlg;
    dispGridButton();
}

void Form1::dispGridButton() {
    showToggle(ui.btnGrid, QStringLiteral("グリッド"), PbolGridFlg);
    for (SpectrumChart* chart : {ui.chart1, ui.chart2}) {
        chart->setMajorGrid(ChartAxisId::Horizontal, PbolGridFlg);
        chart->setMajorGrid(ChartAxisId::Vertical, PbolGridFlg);
    }
}

void Form1::btnLatest_Click() {
    PbolLatestFlg = !PbolLatestFlg;
    dispLatestButton();
}

// The history is hidden by a transparent colour, not cleared, so switching the toggle off brings
// the curves back.
void Form1::dispLatestButton() {
    showToggle(ui.btnLatest, QStringLiteral("最新のみ"), PbolLatestFlg);
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        chart->setSeriesColour(kHistory, PbolLatestFlg ? QColor(Qt::transparent) : kChartLightGreen);
}

void Form1::btnMonitor_Click() {
    PbolMonitorFlg = !PbolMonitorFlg;
    dispMonitorButton();
}

// As with the history, the monitor curves keep their data while hidden.
void Form1::dispMonitorButton() {
    showToggle(ui.btnMonitor, QStringLiteral("モニタ"), PbolMonitorFlg);
    for (SpectrumChart* chart : {ui.chart1, ui.chart2})
        chart->setSeriesColour(kMonitor, PbolMonitorFlg ? kChartYellow : QColor(Qt::transparent));
}

void Form1::dispMarker(bool flg) {
    // Counted before the loop, as each removal shortens the list. One count serves both charts
    // because markers are added to and removed from them in pairs.
    const int present = static_cast<int>(ui.chart1->markers().size());
    for (int i = 0; i < present; ++i) {
        ui.chart1->removeFirstMarker();
        ui.chart2->removeFirstMarker();
    }
    if (!flg) {
        placeAlert();
        return;
    }

    std::array<int, kMarkerSlots> markerAt;
    markerAt.fill(kNoMarker);
    // k also indexes markerAt, so txtR1Wave may have no more than kMarkerSlots fields.
    for (int k = 0; k < static_cast<int>(ui.txtR1Wave.size()); ++k) {
        const std::optional<double> wave = fieldDouble(ui.txtR1Wave[k]);
        // A wavelength beyond any integer cannot stand on the axis; it is left out like an empty field.
        if (!wave || !(std::fabs(*wave) < double(std::numeric_limits<int>::max()))) continue;
        // Cut towards zero, not rounded: 546.9 is marked and labelled at 546. The check above also
        // drops NaN, for which the comparison is false.
        markerAt[k] = static_cast<int>(std::trunc(*wave));
    }
    for (int w : markerAt) {
        if (w == kNoMarker) continue;
        const ChartMarker marker{double(w), 0.01, QString::fromStdString(formatInt(w)), kChartLime,
                                 markerFont()};
        ui.chart1->addMarker(marker);
        ui.chart2->addMarker(marker);
    }
    placeAlert();  // clear of the labels
}

}  // namespace Lumedra
