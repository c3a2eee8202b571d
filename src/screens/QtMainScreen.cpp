/*
 * Builds the fixed structure of the main window from controls that Form1Controls already holds.
 * arrangeMainScreen sets style, sheet and base font, then arranges the graph view under panelMain
 * and the settings sub-screen under groupBoxSub, where each arrange...Page function fills one
 * page. They all work on the same Form1Controls, and small row helpers turn a row's left edge and
 * caption width into places for caption, field and unit. Coordinates count from the direct parent,
 * so a control moved to another container needs new figures. sizeGraphViewType stands apart and
 * can be called again whenever the scale changes.
 */
#include "screens/QtMainScreen.h"

#include "graphs/SpectrumChart.h"
#include "screens/Form1Controls.h"
#include "screens/Layout.h"
#include "screens/QtScreenLook.h"
#include "screens/QtScreenStyle.h"
#include "screens/QtSubScreenScroll.h"

namespace Lumedra {

namespace {

constexpr int kRowH = 30;    // height of a field row
constexpr int kStep = 42;    // distance between field rows
constexpr int kSquare = 30;  // square option buttons

// Reparents first because x and y count from the new parent's corner. Qt hides a widget whose
// parent changes, so one moved while its window is already showing would need a show() afterwards.
// Returns w with its own type, so that a caller can chain a call that only that type has.
template <typename W>
W* put(W* w, QWidget* parent, int x, int y, int width, int height) {
    w->setParent(parent);
    w->setGeometry(x, y, width, height);
    return w;
}

// A caption before a field, right-aligned so that it ends at the field.
QLabel* caption(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    QLabel* l = makeLabel(parent, name, text);
    l->setGeometry(x, y, width, kRowH);
    l->setAlignment(align);
    return l;
}

// caption | field | unit, one row.
void fieldRow(QWidget* page, int x, int y, int captionW, QLabel* cap, QLineEdit* field, int fieldW,
              QLabel* unit = nullptr) {
    // The gaps are 6 on either side of the field. With x = 20, captionW = 170 and fieldW = 110,
    // the field runs from 196 to 306 and the unit starts at 312.
    put(cap, page, x, y, captionW, kRowH);
    cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    put(field, page, x + captionW + 6, y, fieldW, kRowH);
    if (unit) {
        // The width is measured at this moment, so the unit needs its final text and font before
        // the call; a longer text set later would be cut off.
        put(unit, page, x + captionW + 12 + fieldW, y, unit->sizeHint().width(), kRowH);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Same row for captions and units that have no label yet: it makes them as children of the page
// and passes them on. A null unitName means no unit label at all, and unitText is then ignored.
void fieldRow(QWidget* page, int x, int y, int captionW, const char* captionName, const QString& captionText,
              QLineEdit* field, int fieldW, const char* unitName = nullptr, const QString& unitText = {}) {
    fieldRow(page, x, y, captionW, makeLabel(page, captionName, captionText), field, fieldW,
             unitName ? makeLabel(page, unitName, unitText) : nullptr);
}

// A square option button with its word label beside it.
void optionRow(QWidget* page, int x, int y, QPushButton* square, QLabel* word, int wordW) {
    // The word starts 8 after the square and takes the square's height, so both are centred on one
    // line.
    put(square, page, x, y, kSquare, kSquare);
    styleSquareButton(square);
    square->setFont(screenFont(13, true));
    put(word, page, x + kSquare + 8, y, wordW, kSquare);
    word->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A path row: status or caption, field, browse button.
void pathRow(QWidget* group, int y, QWidget* head, int headW, QLineEdit* field, int fieldW,
             QPushButton* browse) {
    // The field is 30 high against 34 for its neighbours, and starting 2 lower keeps the three
    // centred on one line.
    put(head, group, 20, y, headW, 34);
    put(field, group, 26 + headW, y + 2, fieldW, kRowH);
    put(browse, group, 32 + headW + fieldW, y, 56, 34);
}

// The six settings pages all get this same rectangle inside groupBoxSub and so lie on top of one
// another.
QGroupBox* page(Form1Controls& f, QGroupBox* g) {
    put(g, f.groupBoxSub, 20, 20, kPageWidth, kPageHeight);
    g->setFont(screenFont(11));
    return g;
}

// Gives the graph view's controls their parents, colours, alignment and, for the judgement panels,
// design places. Charts and command buttons get no position here, and apart from the alert's the
// type comes from sizeGraphViewType.
void arrangeGraphView(Form1Controls& f) {
    QFrame* p = f.panelMain;
    // The casts give the braced list a single element type; the loop cannot deduce one from a mix
    // of label, button, panel and chart pointers.
    for (QWidget* w : {static_cast<QWidget*>(f.label21), static_cast<QWidget*>(f.lblFileNum),
                       static_cast<QWidget*>(f.label16), static_cast<QWidget*>(f.lblFileName),
                       static_cast<QWidget*>(f.btnCalLoad1), static_cast<QWidget*>(f.lblCalcFileName1),
                       static_cast<QWidget*>(f.btnCalLoad2), static_cast<QWidget*>(f.lblCalcFileName2),
                       static_cast<QWidget*>(f.panelUpperButtons), static_cast<QWidget*>(f.panelJudge1),
                       static_cast<QWidget*>(f.panelJudge2), static_cast<QWidget*>(f.chart1),
                       static_cast<QWidget*>(f.chart2)})
        w->setParent(p);
    for (QWidget* w : {f.chkFileSave, f.btnFileRead, f.btnMonitor}) w->setParent(f.panelUpperButtons);
    f.chart1->alignPlotWith(f.chart2);
    f.chart2->alignPlotWith(f.chart1);
    // A child hidden explicitly stays hidden when its parent is shown, so this holds until
    // something calls show() on the button itself. The same goes for btnMarker and btnGrid below.
    f.btnMonitor->hide();

    for (QLabel* l : {f.label21, f.lblFileNum, f.label16, f.lblFileName}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setForeColor(l, kCaptionBlue);
    }
    // These two stand before a value and end at it, so they override the left alignment the loop
    // has just given all four; the order matters.
    f.label21->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.lblCalcFileName1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    elideWhenLonger(f.lblCalcFileName1);  // a formula's path is often longer than the band leaves room for
    setForeColor(f.chkFileSave, kNavy);
    // The mark is a property that the window's sheet matches with its command rule. That rule
    // gives only a background, which is why the navy text is set separately.
    markCommandButton(f.chkFileSave);

    // Judgement panels at their design size; the relocation moves and heightens the first.
    const MainDesign d;
    f.panelJudge1->setGeometry(0, d.judgeTop, d.judgeWidth, d.judgeHeight);
    f.panelJudge2->setGeometry(0, d.judge2Top, d.judgeWidth, d.judgeHeight);
    for (QFrame* panel : {f.panelJudge1, f.panelJudge2}) {
        // Each panel is paired with its own two labels, and both panels share one inner layout,
        // counted from the panel's own corner. Moving a panel therefore carries its labels along.
        QLabel* ans = panel == f.panelJudge1 ? f.lblCalcAns1 : f.lblCalcAns2;
        QLabel* moji = panel == f.panelJudge1 ? f.lblCalcMoji1 : f.lblCalcMoji2;
        put(ans, panel, d.ansLeft, 0, d.ansWidth, d.ansHeight);
        put(moji, panel, d.mojiLeft, 0, d.mojiWidth, d.mojiHeight);
    }
    for (QLabel* ans : {f.lblCalcAns1, f.lblCalcAns2}) {
        ans->setAlignment(Qt::AlignCenter);
        setBackColor(ans, kEstimateBack);
        setForeColor(ans, kEstimateText);
    }
    for (QLabel* moji : {f.lblCalcMoji1, f.lblCalcMoji2}) {
        moji->setAlignment(Qt::AlignCenter);
        setBackColor(moji, kJudgeNone);  // no pass colour before a result
    }
    // The alert becomes a child of chart1, so its place counts from the chart's corner and it
    // disappears with the chart. styleAlert leaves it hidden until it is needed.
    styleAlert(f.lblAlert, f.chart1, 12);

    for (QPushButton* b : {f.btnMeasureOne, f.btnMeasure, f.btnMarker, f.btnLatest, f.btnGrid, f.btnClear,
                           f.btnSoftSetting, f.btnEasyDisp, f.btnMenu, f.btnEnd}) {
        b->setParent(p);
        // Only the width comes from the design; the button keeps the height it already had.
        b->resize(d.buttonWidth, b->height());
    }
    setForeColor(f.btnMeasureOne, kNavy);
    markCommandButton(f.btnMeasureOne);
    f.btnMarker->hide();
    f.btnGrid->hide();
}

}  // namespace

// Sizes are always worked out from the design figures and never from the current font, so repeated
// calls do not add up and k = 1 brings the design back. With k = 1.5 the 12 point captions become
// 18 and the 28 point answers 42. k must be above zero, as Qt refuses a point size that is not.
void sizeGraphViewType(Form1Controls& f, double k) {
    for (QLabel* l : {f.label21, f.lblFileNum, f.label16, f.lblFileName})
        l->setFont(screenFont(12 * k, true));
    // The elision measures with the label's font at each paint, so a path that fitted before is
    // shortened by itself once the type has grown.
    f.lblCalcFileName1->setFont(screenFont(10 * k));
    f.btnCalLoad1->setFont(screenFont(11 * k, true));
    for (QPushButton* b : {f.chkFileSave, f.btnFileRead, f.btnMonitor}) b->setFont(screenFont(12 * k, true));
    for (QLabel* ans : {f.lblCalcAns1, f.lblCalcAns2}) ans->setFont(screenFont(28 * k, true));
    for (QLabel* moji : {f.lblCalcMoji1, f.lblCalcMoji2}) moji->setFont(screenFont(30 * k, true));
    f.lblAlert->setFont(screenFont(12 * k, true));
    for (QPushButton* b : {f.btnMeasureOne, f.btnMeasure, f.btnMarker, f.btnLatest, f.btnGrid, f.btnClear,
                           f.btnSoftSetting, f.btnEasyDisp, f.btnMenu, f.btnEnd})
        b->setFont(screenFont(14 * k, true));
}

namespace {

// Three columns, starting at 20, 440 and 880, share the same row positions, so a change to top or
// kStep moves them together. The two nested groups count their rows from their own corners
// instead.
void arrangeSoftwarePage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxSoftSetting);
    const int top = 45;
    // row(0) is 45, row(3) is 171 and row(7) is 339; a row is 30 high, which leaves 12 free before
    // the next.
    auto row = [top](int i) { return top + i * kStep; };

    // Timing and integration.
    const int ax = 20, aw = 170, fw = 110;
    fieldRow(g, ax, row(0), aw, f.lblParaTimeDefault, f.txtParaTimeDefault, fw, f.lblParaTimeDefaultUnit);
    fieldRow(g, ax, row(1), aw, "lblRSWait", QStringLiteral("トリガ遅延："), f.txtRSWait, fw, "lblRSWaitUnit",
             QStringLiteral("ms"));
    // The caption label exists already, so this takes the overload for ready-made labels, and the
    // unit has to be made before the call.
    fieldRow(g, ax, row(2), aw, f.lblAutoMeasureWait, f.txtAutoMeasureWait, fw,
             makeLabel(g, "lblAutoMeasureWaitUnit", QStringLiteral("ms")));
    fieldRow(g, ax, row(3), aw, "lblTimer", QStringLiteral("計測間隔"), f.txtTimer, fw, "lblTimerUnit",
             QStringLiteral("ms"));
    fieldRow(g, ax, row(4), aw, "lblMeasureMaxNum", QStringLiteral("計測回数"), f.txtMeasureMaxNum, fw);
    fieldRow(g, ax, row(5), aw, "lblSUM", QStringLiteral("積算数："), f.txtSUM, fw);
    fieldRow(g, ax, row(6), aw, "lblRemove", QStringLiteral("除外数："), f.txtRemove, fw);
    // ax + aw + 6 is 196, the left edge of the fields above, so the square stands in their column.
    optionRow(g, ax + aw + 6, row(7), f.btnSUMCalc, f.lblSUMCalc, 200);

    // Processing and the second graph.
    const int bx = 440, bw = 150;
    fieldRow(g, bx, row(0), bw, "lblSmo", QStringLiteral("スムージング："), f.txtSmo, fw);
    fieldRow(g, bx, row(1), bw, "lblSeg", QStringLiteral("セグメント："), f.txtSeg, fw);
    fieldRow(g, bx, row(2), bw, "lblSampleOffset", QStringLiteral("オフセット："), f.txtSampleOffset, fw);
    optionRow(g, bx + bw + 6, row(3), f.btnDiff1, f.lblDiff1, 140);
    optionRow(g, bx + bw + 6, row(4), f.btnDiff2, f.lblDiff2, 140);
    // Starts 6 above its row at 249 and ends at 415. Its three rows begin at 34, 76 and 118 inside
    // the box, the last ending at 148 of 166.
    put(f.groupBox4, g, bx, row(5) - 6, 380, 166);
    fieldRow(f.groupBox4, 10, 34, 170, "lblYUpper", QStringLiteral("微分Y軸上限："), f.txtYUpper, fw);
    fieldRow(f.groupBox4, 10, 34 + kStep, 170, "lblYLower", QStringLiteral("微分Y軸下限："), f.txtYLower, fw);
    // textBox3 is the field for the upper limit of the zero-order axis, which its name does not
    // tell.
    fieldRow(f.groupBox4, 10, 34 + 2 * kStep, 170, "lblYUpper0", QStringLiteral("０次Y軸上限："), f.textBox3,
             fw);

    // Serial link to the lighting controller.
    const int cx = 880, cw = 150;
    // fieldRow takes only line edits, so the combo box is placed by hand with the same gap of 6:
    // the caption ends at 1030 and the box starts at 1036.
    caption(g, "lblRS232", QStringLiteral("COMポート："), cx, row(0), cw);
    put(f.cboRS232, g, cx + cw + 6, row(0), fw, kRowH);
    // Buttons in these rows are 4 higher than the fields and start 2 earlier, which keeps both on
    // one centre line.
    put(f.btnRS232C, g, cx + cw + 12 + fw, row(0) - 2, 100, kRowH + 4);
    // The button takes the caption's place: indented by 20 and narrowed by 20, it still ends at
    // 1030, 6 before its field.
    put(f.btnRSSendSL, g, cx + 20, row(1) - 2, cw - 20, kRowH + 4);
    put(f.txtRSSendSL, g, cx + cw + 6, row(1), fw, kRowH);
    put(f.btnRSSendST, g, cx + 20, row(2) - 2, cw - 20, kRowH + 4);
    put(f.txtRSSendST, g, cx + cw + 6, row(2), fw, kRowH);
    put(makeLabel(g, "lblRSSendSTUnit", QStringLiteral("ms")), g, cx + cw + 12 + fw, row(2), 60, kRowH);

    // The excitation-light gate of other models; kept for its settings values.
    put(f.groupBoxGate, g, cx, row(4), 420, 210);
    fieldRow(f.groupBoxGate, 10, 30, 120, "lblGateLwl", QStringLiteral("長波長："), f.txtGateLwl, 70,
             "lblGateLwlUnit", QStringLiteral("nm"));
    fieldRow(f.groupBoxGate, 10, 30 + kStep, 120, "lblGateSwl", QStringLiteral("短波長："), f.txtGateSwl, 70,
             "lblGateSwlUnit", QStringLiteral("nm"));
    fieldRow(f.groupBoxGate, 10, 30 + 2 * kStep, 120, "lblGateIntervalStep", QStringLiteral("間隔："),
             f.txtGateIntervalStep, 70, "lblGateIntervalStepUnit", QStringLiteral("nm"));
    put(f.btnGateLwl, f.groupBoxGate, 280, 28, 130, 34);
    put(f.btnGateSwl, f.groupBoxGate, 280, 28 + kStep, 130, 34);
    put(f.btnGatePicReset, f.groupBoxGate, 10, 160, 130, 34);
    put(f.btnGateStepperReset, f.groupBoxGate, 145, 160, 130, 34);
    put(f.btnGateClose, f.groupBoxGate, 280, 160, 130, 34);
    // Disabled controls refuse the operator, yet the program can still write the field's text.
    f.txtGateSwl->setEnabled(false);
    f.btnGateSwl->setEnabled(false);
}

// Two blocks, each a framed heading 40 high with its group starting 10 below it. The first group
// holds three path rows 48 apart, the second a single one, hence the different heights.
void arrangeChannelPage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxChCorrect);
    for (QLabel* device : {f.lblDevice1, f.lblDevice2}) {
        device->setFont(screenFont(14, true));
        device->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Keeps the left-aligned text clear of the box frame drawn around the label.
        device->setIndent(12);
        device->setFrameStyle(QFrame::Box | QFrame::Plain);
        setForeColor(device, kPlainText);
    }
    put(f.lblDevice1, g, 30, 45, 1266, 40);
    put(f.groupDevice1, g, 30, 95, 1266, 180);
    put(f.lblDevice2, g, 30, 290, 1266, 40);
    put(f.groupDevice2, g, 30, 340, 1266, 130);

    // With these widths the field runs from 186 to 1176 and the browse button from 1182 to 1238,
    // inside a group 1266 wide. Widening either one pushes the button toward the group's edge.
    constexpr int headW = 160, fieldW = 990;
    for (QLabel* status : {f.lblFileWhite1, f.lblFileDark1, f.lblFileWLAxis1, f.lblFileWLAxis2}) {
        status->setAlignment(Qt::AlignCenter);
        status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    pathRow(f.groupDevice1, 30, f.lblFileWhite1, headW, f.txtWhiteFile1, fieldW, f.btnOpenWhite1);
    pathRow(f.groupDevice1, 78, f.lblFileDark1, headW, f.txtDarkFile1, fieldW, f.btnOpenDark1);
    pathRow(f.groupDevice1, 126, f.lblFileWLAxis1, headW, f.txtWLAxisFile1, fieldW, f.btnOpenWLAxis1);
    pathRow(f.groupDevice2, 30, f.lblFileWLAxis2, headW, f.txtWLAxisFile2, fieldW, f.btnOpenWLAxis2);
}

// Children of the judgement panel count from the panel, while the option, barcode and wave rows
// below count from the page.
void arrangeConditionPage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxCondition);
    QFrame* judge = f.panelConditionJudge1;
    put(judge, g, 30, 45, 760, 50);
    put(f.panelConditionJudge2, g, 30, 100, 760, 50);
    optionRow(judge, 10, 10, f.btnJudgeFormula1, f.lblJudgeFormula1, 110);
    // Three texts stand before, between and after the two limit fields, each 6 from its neighbour:
    // 170 + 60 + 6 gives 236 for the low limit, 362 + 90 + 6 gives 458 for the high one. The outer
    // texts are aligned toward their field and the middle one is centred.
    put(f.lblJudgeA1, judge, 170, 10, 60, kRowH);
    f.lblJudgeA1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    put(f.txtCalLow1, judge, 236, 10, 120, kRowH);
    put(f.lblJudgeB1, judge, 362, 10, 90, kRowH);
    f.lblJudgeB1->setAlignment(Qt::AlignCenter);
    put(f.txtCalHigh1, judge, 458, 10, 120, kRowH);
    put(f.lblJudgeC1, judge, 584, 10, 60, kRowH);
    f.lblJudgeC1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    optionRow(g, 40, 120, f.btnGraphClear, f.lblGraphClear, 160);
    optionRow(g, 40, 170, f.btnBarcode, f.lblBarcodeUse, 180);
    put(f.lblBarcode, g, 280, 170, 110, kRowH);
    f.lblBarcode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    put(f.txtBarcode, g, 396, 170, 360, kRowH);

    put(f.btnMonitorWaveError, g, 40, 238, 130, 34);
    put(f.txtWaveError, g, 180, 240, 980, kRowH);
    put(f.btnWaveError, g, 1170, 238, 56, 34);
    put(f.btnMonitorWaveOK, g, 40, 286, 130, 34);
    put(f.txtWaveOK, g, 180, 288, 980, kRowH);
    put(f.btnWaveOK, g, 1170, 286, 56, 34);
}

void arrangeParameterPage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxParameter);
    for (QFrame* panel : {f.panelRCTG, f.panelPMA}) {
        // Both panels get the same rectangle at the page's corner, so they are alternatives: shown
        // together, one would be drawn over the other.
        put(panel, g, 0, 0, kRctgPanelWidth, kRctgPanelHeight);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    QFrame* rc = f.panelRCTG;
    fieldRow(rc, 20, 50, 180, "lblParaTime", QStringLiteral("Integration Time"), f.txtParaTime, 120,
             "lblParaTimeUnit", QStringLiteral("ms"));
    fieldRow(rc, 20, 100, 180, "lblParaGain", QStringLiteral("Gain"), f.txtParaGain, 120);
    put(f.lblParaGainCommentary, rc, 332, 100, 240, kRowH);
    put(f.btnParaSet, rc, 206, 180, 200, 50);

    QFrame* pma = f.panelPMA;
    // The lists are combo boxes, which fieldRow does not take. 20 + 180 + 6 gives 206, the x used
    // for them by hand, so they line up with the two fieldRow fields below; a new caption width
    // needs that figure changed too.
    caption(pma, "lblPMAAmpGain", QStringLiteral("Amp Gain"), 20, 30, 180);
    put(f.cboPMAAmpGain, pma, 206, 30, 160, kRowH);
    caption(pma, "lblPMA2Power", QStringLiteral("Power"), 20, 30 + kStep, 180);
    put(f.cboPMA2Power, pma, 206, 30 + kStep, 160, kRowH);
    caption(pma, "lblPMA2Gain", QStringLiteral("Gain"), 20, 30 + 2 * kStep, 180);
    put(f.cboPMA2Gain, pma, 206, 30 + 2 * kStep, 160, kRowH);
    fieldRow(pma, 20, 30 + 3 * kStep, 180, "lblPMAExposureTime", QStringLiteral("Exposure Time"),
             f.txtPMAExposureTime, 160);
    fieldRow(pma, 20, 30 + 4 * kStep, 180, "lblPMAPixelClock", QStringLiteral("Pixel Clock"),
             f.txtPMAPixelClock, 160);
    put(f.btnPMASet, pma, 392, 220, 170, 44);
}

void arrangeAdvancedPage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxAdvanced);
    QGroupBox* cal = f.groupBoxCalibrate1;
    put(cal, g, 0, kCalibrateTop, kCalibrateWidth, 474);
    // Shares the rectangle of the first calibration group, so the two are alternatives as well.
    // Its answer box also has the same place and size as txtR1Ans, so the result stays put when
    // one group replaces the other.
    put(f.groupBoxCalibrate2, g, 0, kCalibrateTop, kCalibrateWidth, 474);
    put(f.txtR2Ans, f.groupBoxCalibrate2, 116, 352, 410, 108);

    put(f.btnCalLoad1Adv, cal, 20, 32, 170, 36);
    fieldRow(cal, 20, 82, 90, "lblR1Base", QStringLiteral("定数："), f.txtR1Base, 160);
    // Six pairs of coefficient and wavelength, 38 apart below the constant: y is 120 for the first
    // and 310 for the last, which ends at 340, just above the answer at 352. The arrays count from
    // 0, while names and captions count from 1.
    for (int k = 0; k < 6; ++k) {
        const int y = 82 + (k + 1) * 38;
        const QString n = QString::number(k + 1);
        // These arrays own the characters that constData() lends to fieldRow and end with each
        // pass, so the pointers must not be kept any longer.
        const QByteArray coefName = QStringLiteral("lblR1Coef%1").arg(n).toLatin1();
        const QByteArray waveName = QStringLiteral("lblR1Wave%1").arg(n).toLatin1();
        const QByteArray unitName = QStringLiteral("lblR1Wave%1Unit").arg(n).toLatin1();
        fieldRow(cal, 20, y, 90, coefName.constData(), QStringLiteral("係数%1：").arg(n), f.txtR1Coef[k],
                 160);
        // The first field ends at 276, so the second caption starts 6 after it, at 282.
        fieldRow(cal, 282, y, 76, waveName.constData(), QStringLiteral("波長%1：").arg(n), f.txtR1Wave[k],
                 100, unitName.constData(), QStringLiteral("nm"));
    }
    // Aligned to the top, since the answer box is 108 high and its text starts at the first line.
    // The alignment can be chained because put returns the label as a QLabel.
    put(makeLabel(cal, "lblR1Ans", QStringLiteral("推定値")), cal, 20, 352, 90, kRowH)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    put(f.txtR1Ans, cal, 116, 352, 410, 108);
}

void arrangeDebugPage(Form1Controls& f) {
    QGroupBox* g = page(f, f.groupBoxDebug);
    // The two device groups share one rectangle and are alternatives. The groups beside and below
    // them both end at 1306, so a change to one width has to be matched in the other.
    put(f.groupDebugRCTG, g, 20, 25, 1005, 385);
    put(f.groupDebugPMA, g, 20, 25, 1005, 385);
    put(f.groupDebugUnknown, g, 1045, 25, 261, 110);
    put(f.groupDebugOther, g, 20, 420, 1286, 88);

    QGroupBox* rc = f.groupDebugRCTG;
    put(f.btnUSB, rc, 15, 30, 140, 36);
    constexpr int capW = 150, fw = 140;

    put(f.groupBox1, rc, 15, 76, 320, 296);
    // Names, captions and fields are paired by index in the loop below, so the three arrays must
    // keep the same order and length.
    const char* unitNames[] = {"lblID", "lblSensorName", "lblSerialNumber", "lblWaveLower", "lblWaveUpper"};
    const QString unitCaptions[] = {QStringLiteral("Unit ID"), QStringLiteral("Sensor Name"),
                                    QStringLiteral("Serial Number"), QStringLiteral("Wavelength Lower"),
                                    QStringLiteral("Wavelength Upper")};
    QLineEdit* unitFields[] = {f.txtID, f.txtSensorName, f.txtSerialNumber, f.txtWaveLower, f.txtWaveUpper};
    for (int i = 0; i < 5; ++i)
        fieldRow(f.groupBox1, 6, 32 + i * 38, capW, unitNames[i], unitCaptions[i], unitFields[i], fw);
    put(f.btnUnitRead, f.groupBox1, 12, 232, 145, 44);
    put(f.btnUnitWrite, f.groupBox1, 163, 232, 145, 44);
    // txtSerialNumber is missing from this list on purpose of the layout's rule that a listed
    // field is locked: it keeps whatever state it had.
    for (QLineEdit* off : {f.txtID, f.txtSensorName, f.txtWaveLower, f.txtWaveUpper}) off->setEnabled(false);

    put(f.groupBox3, rc, 345, 30, 320, 342);
    fieldRow(f.groupBox3, 6, 32, 100, "lblCalibA", QStringLiteral("Ａ　　："), f.txtCalibA, 190);
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = QStringLiteral("lblCalibB%1").arg(i + 1).toLatin1();
        // 0xFF11 is the full-width digit one, so i from 0 to 4 gives full-width 1 to 5, matching
        // the full-width letters in these captions.
        fieldRow(f.groupBox3, 6, 32 + (i + 1) * 38, 100, name.constData(),
                 QStringLiteral("Ｂ%1　：").arg(QChar(0xFF11 + i)), f.txtCalibB[i], 190);
    }
    put(f.btnCalibRead, f.groupBox3, 12, 278, 145, 44);
    put(f.btnCalibWrite, f.groupBox3, 163, 278, 145, 44);

    put(f.groupBox6, rc, 675, 30, 315, 84);
    put(f.txtTemp, f.groupBox6, 16, 36, 90, kRowH);
    f.txtTemp->setEnabled(false);
    put(makeLabel(f.groupBox6, "lblTempUnit", QStringLiteral("℃")), f.groupBox6, 110, 36, 30, kRowH);
    put(f.btnTemp, f.groupBox6, 160, 32, 140, 38);

    put(f.groupBox5, rc, 675, 124, 315, 248);
    constexpr int pw = 64;
    fieldRow(f.groupBox5, 6, 32, 128, "lblParaTime2", QStringLiteral("Integration Time"), f.txtParaTime2, pw,
             "lblParaTime2Unit", QStringLiteral("ms"));
    // The unit slot holds a note of values here instead of a unit. The field ends at 204 and the
    // note starts at 210, leaving 105 in a group 315 wide.
    fieldRow(f.groupBox5, 6, 70, 128, "lblParaGain2", QStringLiteral("Gain"), f.txtParaGain2, pw,
             "lblParaGain2Hint", QStringLiteral("(0/1/255)"));
    fieldRow(f.groupBox5, 6, 108, 128, "lblParaEdge", QStringLiteral("Trigger Edge"), f.txtParaEdge, pw,
             "lblParaEdgeHint", QStringLiteral("(0/1/255)"));
    fieldRow(f.groupBox5, 6, 146, 128, "lblParaMode", QStringLiteral("Trigger Mode"), f.txtParaMode, pw,
             "lblParaModeHint", QStringLiteral("(0/1/255)"));
    put(f.btnParaGet, f.groupBox5, 10, 190, 142, 44);
    put(f.btnParaSet2, f.groupBox5, 160, 190, 142, 44);

    QGroupBox* pma = f.groupDebugPMA;
    put(f.btnPmaUSB, pma, 15, 30, 140, 36);
    put(f.btnPmaUnitRead, pma, 15, 76, 160, 44);
    put(f.btnPmaParaGet, pma, 185, 76, 160, 44);
    put(f.btnPmaParaSet, pma, 355, 76, 160, 44);

    put(f.chkDispGraph, f.groupDebugUnknown, 16, 30, 230, kRowH);
    put(f.chkFileSaveOne, f.groupDebugUnknown, 16, 66, 230, kRowH);

    QGroupBox* other = f.groupDebugOther;
    fieldRow(other, 6, 38, 110, "lblSaveFolder", QStringLiteral("保存フォルダ"), f.txtSaveFolder, 520);
    fieldRow(other, 650, 38, 70, "lblWaveCH", QStringLiteral("CH数"), f.txtWaveCH, 80);
    fieldRow(other, 812, 38, 90, "lblWaveStart", QStringLiteral("開始波長"), f.txtWaveStart, 80);
    fieldRow(other, 994, 38, 90, "lblWaveEnd", QStringLiteral("終了波長"), f.txtWaveEnd, 80);
}

// Moves the shared controls and tabs into the sub-screen, then fills the six pages. The caller
// gets the scroller, which is built on the window and groupBoxSub.
SubScreenScroll* arrangeSubScreen(Form1Controls& f) {
    QGroupBox* sub = f.groupBoxSub;
    sub->setFlat(true);
    auto* scroll = new SubScreenScroll(f.window, sub);
    for (QWidget* w : {static_cast<QWidget*>(f.txtDisp), static_cast<QWidget*>(f.panelVirtualTab),
                       static_cast<QWidget*>(f.btnSoftInfo), static_cast<QWidget*>(f.btnBack)})
        w->setParent(sub);
    f.txtDisp->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    f.txtDisp->setFont(screenFont(10));
    f.panelVirtualTab->setFrameStyle(QFrame::Box | QFrame::Plain);
    for (QPushButton* tab : {f.btnTabSoftSetting, f.btnTabChCorrect, f.btnTabCondition, f.btnTabParameter,
                             f.btnTabAdvanced, f.btnTabDebug}) {
        tab->setParent(f.panelVirtualTab);
        tab->setFont(screenFont(12, true));
        // Transparent lets the tab strip show through. Border, background and text are separate
        // sheet parts, so setTabFace can later change the colours without losing the border given
        // here.
        setButtonFace(tab, Qt::transparent, kCaptionText);
    }
    for (QPushButton* b : {f.btnSoftInfo, f.btnBack}) b->setFont(screenFont(14, true));

    arrangeSoftwarePage(f);
    arrangeChannelPage(f);
    arrangeConditionPage(f);
    arrangeParameterPage(f);
    arrangeAdvancedPage(f);
    arrangeDebugPage(f);
    return scroll;
}

}  // namespace

// Must run only once per form: a second run would make every caption and unit label again, along
// with another scroller.
SubScreenScroll* arrangeMainScreen(Form1Controls& f) {
    // Style, sheet and window font come before any arranging, because fieldRow measures unit
    // labels as it places them and whatever bears on their width has to be set by then.
    useScreenStyle();
    applyButtonLook(f.window);
    f.window->setFont(screenFont(11));
    f.labelGeneralMessage->setFont(screenFont(14, true));
    arrangeGraphView(f);
    return arrangeSubScreen(f);
}

}  // namespace Lumedra
