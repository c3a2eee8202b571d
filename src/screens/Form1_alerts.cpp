// What the working screens say beside the estimate while something stands in
// the way of trusting it (StationAlerts), and a single measurement under way.

#include <algorithm>
#include <cmath>

#include "core/Form1.h"
#include "graphs/SpectrumChart.h"
#include "processing/CalibrationFormula.h"
#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"
#include "screens/StationAlerts.h"

namespace Lumedra {

namespace {

// Copies the fields as typed, without parsing, so empty or malformed text passes on to the formula
// code.
Formula formulaFields(const Form1State& f, const Form1Controls& ui) {
    Formula formula;
    formula.base = ui.txtR1Base->text().toStdString();
    for (std::size_t k = 0; k < 6; ++k) {
        formula.coef[k] = ui.txtR1Coef[k]->text().toStdString();
        formula.wave[k] = ui.txtR1Wave[k]->text().toStdString();
    }
    formula.firstDerivative = f.PbolDiff1;
    return formula;
}

}  // namespace

// Gathers the conditions afresh on each call and gives one text to both screens, so whatever
// changes a flag or a formula field has to call this afterwards.
void Form1::showAlerts() {
    StationAlerts alerts;
    alerts.saveFailing = fileSet.failing();
    alerts.journalFailing = journalFailing_;
    alerts.whiteMissing = !PbolWhiteFlg1;
    alerts.darkMissing = !PbolDarkFlg1;
    alerts.formulaMissing = formulaShape(formulaFields(*this, ui)) == FormulaShape::None;
    alerts.formulaDiffers = formulaProvenance_.differs();
    alerts.notice = barcodeNotice_.toStdString();
    const QString text = QString::fromStdString(alertText(alerts));

    // The text goes in before placeAlert(), which measures it to find the width.
    ui.lblAlert->setText(text);
    ui.lblAlert->setVisible(!text.isEmpty());
    placeAlert();
    if (frmEasyDisp) frmEasyDisp->showAlert(text);
}

// Places the alert at the chart's upper right, below the marker labels it would cross. In a chart
// 600 wide, text of 200 gives a width of 224 and a left edge of 368.
void Form1::placeAlert() {
    constexpr int kMargin = 8, kHeight = 30;
    const int room = ui.chart1->width() - 2 * kMargin;
    const int width = std::min(ui.lblAlert->fontMetrics().horizontalAdvance(ui.lblAlert->text()) + 24, room);
    const int left = ui.chart1->width() - width - kMargin;
    int top = kMargin / 2;
    const qreal dpr = ui.chart1->devicePixelRatioF();
    // The boxes are in device pixels, hence the divisions: at a ratio of 2 a bottom of 59 moves
    // the top to 30 + 4 = 34.
    for (const QRect& box : ui.chart1->markerLabelBoxes(dpr)) {
        if (box.isEmpty() || box.right() / dpr < left || box.left() / dpr > left + width) continue;
        top = std::max(top, int(std::ceil((box.bottom() + 1) / dpr)) + kMargin / 2);
    }
    ui.lblAlert->setGeometry(left, std::min(top, ui.chart1->height() - kHeight), width, kHeight);
}

// The check comes first because showAlerts() reads formulaProvenance_.
void Form1::processingChanged() {
    checkFormulaProvenance();
    showAlerts();
}

// Call with true before the measurement and false after it; only the second call brings back the
// idle captions and colours.
void Form1::showSingleMeasuring(bool measuring) {
    // The user-interface thread is held while the measurement runs: drawn at once.
    ui.btnMeasureOne->setText(measuring ? QStringLiteral("計測中") : QStringLiteral("単発計測"));
    setBackColor(ui.btnMeasureOne, measuring ? kLightCyan : kCommandBack);
    ui.btnMeasureOne->repaint();
    if (!frmEasyDisp) return;
    QPushButton* measure = frmEasyDisp->btnMeasure;
    measure->setText(measuring ? QStringLiteral("計測中") : QStringLiteral("計   測"));
    setBackColor(measure, measuring ? kLightCyan : kCommandBack);
    measure->repaint();
}

}  // namespace Lumedra
