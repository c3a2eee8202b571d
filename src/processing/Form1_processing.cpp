/*
 * Ties the main window's fields and count arrays to the evaluation code and shows what comes back.
 * CalcProcess gathers settings from the text boxes, lets evaluateRecord fill the spectra and
 * returns the outcome; DispCalc takes an estimate, judges it against the two limits, updates the
 * displays and, when saving is on, writes the row. The wavelength fields set by setWLRange are
 * shared by the axis, the channel lookup and each evaluation, so they have to be set before those
 * are used. Formula texts are read from the screen on each call, so an edit takes effect with the
 * next evaluation.
 */
#include <QColor>

#include "base/NumberFormat.h"
#include "core/Form1.h"
#include "processing/CalibrationFormula.h"
#include "processing/CalibrationValidity.h"
#include "processing/SpectrumEvaluation.h"
#include "processing/WavelengthAxis.h"
#include "screens/FormEasyDisp.h"
#include "screens/QtScreenLook.h"

namespace Lumedra {

namespace {

// What the estimate displays show for a measurement without an estimate.
constexpr const char* kNoEstimateShown = "----";

std::string text(const QLineEdit* field) { return field->text().toStdString(); }

WavelengthRange rangeOf(const Form1State& f) { return {f.PdblWaveLower, f.PdblWaveUpper, f.PdblWaveUnit}; }

Formula formulaOf(const Form1State& f, const Form1Controls& ui) {
    Formula formula;
    formula.base = text(ui.txtR1Base);
    // Copied as typed, because ProvenanceWatch compares these texts literally: a coefficient 1.5
    // retyped as 1.50 no longer counts as the loaded formula.
    for (std::size_t k = 0; k < 6; ++k) {
        formula.coef[k] = text(ui.txtR1Coef[k]);
        formula.wave[k] = text(ui.txtR1Wave[k]);
    }
    formula.firstDerivative = f.PbolDiff1;
    return formula;
}

QColor judgementColour(char letter) {
    switch (letter) {
        case 'A':
            return kJudgeA;
        case 'B':
            return kJudgeB;
        default:
            return kJudgeC;
    }
}

}  // namespace

void Form1::setWLRange(double lower, double upper) {
    // The fields take what makeWavelengthRange returns rather than the arguments, and all three
    // are replaced together since rangeOf hands them on as one range.
    WavelengthRange r = makeWavelengthRange(lower, upper, CH_MAX);
    PdblWaveLower = r.lower;
    PdblWaveUpper = r.upper;
    PdblWaveUnit = r.unit;
}

void Form1::setWLAxis() { fillUniformAxis(rangeOf(*this), CH_MAX, PdblWLAxis); }

int Form1::getWLtoCH(double wl) const { return wavelengthToChannel(rangeOf(*this), wl); }

EvaluationOutcome Form1::CalcProcess(bool bolOneOrALL) {
    EvaluationSettings settings;
    settings.channels = CH_MAX;
    settings.range = rangeOf(*this);
    settings.smoothingWidth = text(ui.txtSmo);
    settings.segmentWidth = text(ui.txtSeg);
    settings.formula = formulaOf(*this, ui);
    const References references{PintWhite, PintDark, PbolWhiteFlg1, PbolDarkFlg1};
    const auto& sample = bolOneOrALL ? PintDispVal : PintGetVal;
    EvaluationOutcome outcome =
        evaluateRecord(sample, references, settings, {ParAbs, ParAbsSm, ParAbs1st, ParAbs2nd});
    PbolSpectraEvaluated = outcome.spectra;
    // Called for outcomes with an estimate too, because a finished evaluation is what clears the
    // reasons already said.
    if (measurementReasons_.sayNow(outcome, bolOneOrALL)) dispStatus(QString::fromStdString(outcome.message));
    if (bolOneOrALL) {
        checkFormulaProvenance();
        // Extrapolated: the estimate stands, the log box says so.
        const CalibrationValidity* validity = formulaProvenance_.validity(settings.formula);
        // The range is null once the formula fields or the derivative differ from what was loaded.
        // Requiring an estimate also ensures that ParAbs1st and ParAbs2nd hold this record's
        // differences and not cleared channels.
        if (validity && outcome.estimate) {
            const ValidityVerdict verdict = checkRecordValidity(*validity, settings.formula, settings.range,
                                                                CH_MAX, ParAbs1st, ParAbs2nd);
            if (verdict.outside())
                dispStatus(QString::fromStdString(validityMessage(verdict, settings.formula)));
        }
    }
    return outcome;
}

void Form1::checkFormulaProvenance() {
    ProcessingInForce now;
    now.firstDerivative = PbolDiff1;
    now.smoothing = text(ui.txtSmo);
    now.segment = text(ui.txtSeg);
    // Before the start-up sets the axis there is none to compare.
    if (PdblWaveUnit != 0.0) now.axis = rangeOf(*this);
    const ProvenanceWatch::Verdict verdict = formulaProvenance_.check(formulaOf(*this, ui), now);
    if (!verdict.said.empty()) dispStatus(QString::fromStdString(verdict.said));
}

RecordResult Form1::DispCalc(std::optional<double> dblCalc) {
    // The two decimals are for display only; the judgement and the returned result use the
    // unrounded value.
    const std::string estimate = dblCalc ? formatFixed(*dblCalc, 2) : std::string(kNoEstimateShown);
    const QString shown = QString::fromStdString(estimate);
    // Read before countMeasurement below, so with PlngFileNum() at 4 this record is shown as 5.
    const std::int64_t recordNumber = std::int64_t{PlngFileNum()} + 1;

    // Not scrolled: the history box stays at its top.
    appendLogEntry(ui.txtR1Ans, formatInt(recordNumber) + " : " + estimate);

    ui.lblCalcAns1->setText(shown);
    if (frmEasyDisp) frmEasyDisp->lblCalcAns->setText(shown);

    // Ready for the next scan; a hidden field cannot take the focus.
    if (ui.txtBarcode->isVisible()) ui.txtBarcode->setFocus();

    if (frmEasyDisp) frmEasyDisp->lblDataNum->setText(QString::fromStdString(formatInt(recordNumber)));

    // The entry filters keep the limits numeric; an unreadable one counts as 0 as they would make it.
    std::optional<double> low = parseDouble(text(ui.txtCalLow1));
    std::optional<double> high = parseDouble(text(ui.txtCalHigh1));
    if (!low || !high)
        dispStatus(QStringLiteral("判定値 '") + (low ? ui.txtCalHigh1 : ui.txtCalLow1)->text() +
                   QStringLiteral("' は数値ではないため、0 として判定します。"));
    // Judged once here, so the displays, the saved row and the caller share one estimate and
    // letter.
    const RecordResult result{
        dblCalc, judgeEstimate(dblCalc, low.value_or(0.0), high.value_or(0.0), PbolJudgeFormula1)};
    const char letter = result.letter;
    shownLetter_ = letter;
    const QColor colour = judgementColour(letter);
    const QString letterText(QChar::fromLatin1(letter));
    ui.lblCalcMoji1->setText(letterText);
    setBackColor(ui.lblCalcMoji1, colour);
    // B gets the error beep as well as C, and so does a missing estimate, whose letter is C.
    if (letter == 'A')
        subBeepOK();
    else
        subBeepError();

    if (frmEasyDisp) {
        frmEasyDisp->lblCalcMoji->setText(letterText);
        setBackColor(frmEasyDisp->lblCalcMoji, colour);
    }

    if (PbolFileSave()) {
        // Counted first, so that the label reads the number after this measurement was added.
        fileSet.countMeasurement();
        ui.lblFileNum->setText(QString::fromStdString(formatInt(PlngFileNum())));
        appendResultRow(result);
    }
    return result;
}

// Affects later judgements only; the letter on display stays until the next DispCalc.
void Form1::btnJudgeFormula1_Click() {
    PbolJudgeFormula1 = !PbolJudgeFormula1;
    dispJudgeFormula1();
}

void Form1::dispJudgeFormula1() {
    // DispCalc passes this flag as largerIsBetter, so the signs must turn with it: on, values fall
    // from A to C; off, they rise.
    if (PbolJudgeFormula1) {
        ui.btnJudgeFormula1->setText(kOptionOn);
        ui.lblJudgeA1->setText(QStringLiteral("A >"));
        ui.lblJudgeB1->setText(QStringLiteral("> B >"));
        ui.lblJudgeC1->setText(QStringLiteral("> C"));
    } else {
        ui.btnJudgeFormula1->setText(kOptionOff);
        ui.lblJudgeA1->setText(QStringLiteral("A <"));
        ui.lblJudgeB1->setText(QStringLiteral("< B <"));
        ui.lblJudgeC1->setText(QStringLiteral("< C"));
    }
}

}  // namespace Lumedra
