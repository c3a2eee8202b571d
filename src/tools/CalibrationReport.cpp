/*
 * Computes the figures of fit and validation and turns a CalibrationSummary into the formula file,
 * a plain text report and an HTML page. computeFigures writes its results and warnings into the
 * summary, which the three output functions only read, so it has to run before the two reports.
 * Both reports take their list of figures from figureLines and therefore show the same values. The
 * term vectors are parallel: wavelengths sets the number of terms, and coefficients must match it.
 */
#include "tools/CalibrationReport.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"

namespace Lumedra {
namespace {

// Figures to four significant digits.
std::string figure(double value) {
    // Zero has no logarithm to count digits from, and NaN or infinity cannot be rounded this way.
    if (value == 0.0 || !std::isfinite(value)) return formatGeneral(value);
    // The decimals follow from the power of ten of the leading digit. 0.012345 has power -2 and
    // gets 5 decimals, 123.456 has power 2 and gets 1. From 1000 upwards there are none, and all
    // digits before the point stay: 12345.6 becomes 12346.
    const int decimals = std::max(0, 3 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
    // Rounds by way of text, then prints the rounded number; if the text does not parse, the
    // unrounded value is shown. The cap of 15 decimals leaves values below 1e-12 with fewer than
    // four digits.
    return formatGeneral(parseDouble(formatFixed(value, std::min(decimals, 15))).value_or(value));
}

std::string count(std::size_t n) { return formatInt(static_cast<std::int64_t>(n)); }

// The chi-square quantile by the Wilson-Hilferty approximation, close
// enough for an interval of an error figure.
double chiSquareQuantile(double z, double freedom) {
    // z is the standard normal quantile of the wanted probability. For 10 degrees of freedom and z
    // = 1.96, a is 0.0222 and the result 10 x 1.27 cubed, about 20.48.
    const double a = 2.0 / (9.0 * freedom);
    return freedom * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}
// Standard normal quantile of 97.5 %. Used with both signs it leaves 2.5 % in each tail, which
// makes the two-sided 95 % interval.
constexpr double kZ975 = 1.959963985;

std::string derivativeName(bool first) { return first ? "first difference" : "second difference"; }

// Makes text fit for HTML content and for attributes in double quotes; the single quote passes
// unchanged, so attributes must not be written with it. Going through the input character by
// character keeps the ampersands of its own replacements from being escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// A label and its value as plain text; reportHtml escapes both when it writes them.
struct Line {
    std::string label, value;
};

std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : " ") + path;
    return text;
}

// For instance "protein [%]". The unit is dropped when the property has no name.
std::string propertyLabel(const CalibrationSummary& s) {
    if (s.property.empty()) return "property";
    return s.unit.empty() ? s.property : s.property + " [" + s.unit + "]";
}

std::string rangeText(const std::pair<double, double>& r) {
    return figure(r.first) + " to " + figure(r.second);
}

// The figures in the order both reports print them. Lines that apply to every calibration come
// first; those for double cross-validation, refused channels, validation and warnings follow only
// when the summary holds them.
std::vector<Line> figureLines(const CalibrationSummary& s) {
    std::vector<Line> lines = {
        {"property", propertyLabel(s)},
        {"date", s.date},
        {"tool", s.tool},
        {"settings", s.settingsPath},
        {"white and dark references", s.whitePath + " " + s.darkPath},
        {"reference values", s.referencePath},
        {"S files", joined(s.files)},
        {"samples used", count(s.training.size())},
        {"distinct keys", formatInt(s.groups)},
        {"rows left out (no reference value)", count(s.leftOut.size())},
        {"derivative", derivativeName(s.firstDerivative)},
        {"smoothing width (nm)", s.smoothing},
        {"segment width (nm)", s.segment},
        {"terms", count(s.wavelengths.size())},
        {"RMSEC (fit to its own samples)", figure(s.rmsec)},
        {"RMSECV (" + formatInt(s.chooseRepeats) + " x " + formatInt(s.chooseFolds) +
             "-fold, the figure that chose the model; optimistic)",
         figure(s.rmsecv)},
        {"RMSECV standard error", figure(s.rmsecvError)},
        {"R2", formatFixed(s.r2, 4)},
    };
    if (s.expected) {
        const DoubleCvFigures& e = *s.expected;
        lines.push_back({"expected RMSEP (double cross-validation, " + formatInt(e.repeats) + " x " +
                             formatInt(e.folds) + "-fold outer)",
                         figure(e.rmsep)});
        lines.push_back({"expected RMSEP over the repeats (SD, lowest to highest)",
                         figure(e.spread) + ", " + figure(e.lowest) + " to " + figure(e.highest)});
        std::string chosen;
        // The index is the number of terms and the entry how often it was chosen, so {0, 3, 7}
        // reads "3 x 1, 7 x 2". Entry 0 is passed over.
        for (std::size_t k = 1; k < e.termsChosen.size(); ++k)
            if (e.termsChosen[k] > 0)
                chosen += (chosen.empty() ? "" : ", ") + formatInt(e.termsChosen[k]) + " x " + count(k);
        lines.push_back({"terms chosen in the outer folds", chosen});
    }
    lines.push_back({"reference range", rangeText(s.referenceRange)});
    // A summary without a limit shows 0 here.
    lines.push_back({"leverage limit", figure(s.validity.leverageLimit.value_or(0.0))});
    if (s.collinearRefused > 0)
        lines.push_back({"candidate channels refused as nearly collinear with the chosen ones",
                         formatInt(s.collinearRefused)});
    // Present only after computeFigures has run on a summary with validation samples.
    if (s.validationFigures) {
        const ValidationFigures& v = *s.validationFigures;
        lines.push_back({"validation S files", joined(s.validationFiles)});
        lines.push_back({"validation samples", formatInt(v.n)});
        lines.push_back({"RMSEP", figure(v.rmsep)});
        lines.push_back({"RMSEP 95 % interval", figure(v.low) + " to " + figure(v.high)});
        lines.push_back({"bias (validation)", figure(v.bias)});
        lines.push_back({"SEP", figure(v.sep)});
        lines.push_back({"slope (estimate on reference)", figure(v.slope)});
    }
    // reportHtml compares the label with this very word to colour the line, so the two must change
    // together.
    for (const std::string& w : s.warnings) lines.push_back({"warning", w});
    return lines;
}

}  // namespace

// Needs at least one training sample, and reference values that are not all equal, because r2
// divides by their spread. Warnings are appended to those already there, so a second call would
// repeat them.
void computeFigures(CalibrationSummary& s) {
    const auto n = static_cast<double>(s.training.size());
    double sum = 0.0, mean = 0.0;
    for (const SampleResult& r : s.training) {
        sum += (r.estimate - r.reference) * (r.estimate - r.reference);
        mean += r.reference;
    }
    mean /= n;
    // Divides by the number of samples, with no allowance for the terms fitted.
    s.rmsec = std::sqrt(sum / n);
    double total = 0.0;
    // A second pass, since the spread is taken about the finished mean.
    for (const SampleResult& r : s.training) total += (r.reference - mean) * (r.reference - mean);
    // The share of the references' spread that the fit accounts for: squared errors of 2 against a
    // spread of 50 give 0.96.
    s.r2 = 1.0 - sum / total;
    if (s.training.size() < 30)
        s.warnings.push_back(count(s.training.size()) + " samples: fewer than 30, the figures are uncertain");
    // With 3 terms, 29 samples bring the warning and 30 do not.
    if (!s.wavelengths.empty() && s.training.size() < 10 * s.wavelengths.size())
        s.warnings.push_back("fewer than 10 samples per term");
    // validationFigures stays unset, and the reports then leave out those lines.
    if (s.validation.empty()) return;
    ValidationFigures v;
    v.n = static_cast<int>(s.validation.size());
    double squared = 0.0, bias = 0.0, meanRef = 0.0, meanEst = 0.0;
    for (const SampleResult& r : s.validation) {
        const double e = r.estimate - r.reference;
        squared += e * e;
        bias += e;
        meanRef += r.reference;
        meanEst += r.estimate;
    }
    v.rmsep = std::sqrt(squared / v.n);
    // Positive when the estimates are too high on average.
    v.bias = bias / v.n;
    meanRef /= v.n;
    meanEst /= v.n;
    // The bias and both means must be final before this pass, which measures scatter about them.
    double spread = 0.0, sxy = 0.0, sxx = 0.0;
    for (const SampleResult& r : s.validation) {
        const double e = r.estimate - r.reference - v.bias;
        spread += e * e;
        sxy += (r.reference - meanRef) * (r.estimate - meanEst);
        sxx += (r.reference - meanRef) * (r.reference - meanRef);
    }
    // Scatter of the errors once the bias is taken out, with one degree of freedom spent on it.
    // Errors of 1 and 3 have bias 2, RMSEP 2.24 and SEP 1.41. A single sample has no scatter and
    // gives 0.
    v.sep = v.n > 1 ? std::sqrt(spread / (v.n - 1)) : 0.0;
    // Least-squares slope; identical reference values leave it undefined, and 0 stands in.
    v.slope = sxx > 0 ? sxy / sxx : 0.0;
    // For unbiased normal errors the squared sum over the true variance follows a chi-square
    // distribution with n degrees of freedom. Dividing by the larger quantile gives the lower
    // bound. Ten samples with RMSEP 1 give about 0.70 to 1.76, wider above than below.
    v.low = std::sqrt(squared / chiSquareQuantile(kZ975, v.n));
    v.high = std::sqrt(squared / chiSquareQuantile(-kZ975, v.n));
    int outside = 0;
    // A sample counts as outside when its text names a reason.
    for (const SampleResult& r : s.validation) outside += r.outside.empty() ? 0 : 1;
    if (outside > 0)
        s.warnings.push_back(formatInt(outside) + " validation samples lie outside the range of validity");
    s.validationFigures = v;
}

// The order of the appends fixes the line numbers the header describes. A line break added or
// dropped before the intercept would move it and the terms to other lines.
std::string formulaFileText(const CalibrationSummary& s) {
    const std::string crlf = "\r\n";
    std::string text = "Tavrilo calibration formula," + s.tool + crlf;
    text += "Smoothing," + s.smoothing + crlf;
    text += "Segment," + s.segment + crlf;
    text += "Axis," + formatGeneral(s.axisLower) + "," + formatGeneral(s.axisUpper) + "," +
            formatGeneral(s.axisStep) + crlf;
    text += "Channels," + formatInt(s.channelCount) + crlf;
    text += std::string("Derivative,") + (s.firstDerivative ? "11,first" : "22,second") + crlf;
    text += "ReferenceRange," + formatGeneral(s.referenceRange.first) + "," +
            formatGeneral(s.referenceRange.second) + crlf;
    const CalibrationValidity& v = s.validity;
    text += "TermRanges";
    // Low and high alternate, in the order of the terms.
    for (const auto& [low, high] : v.termRanges) text += "," + formatGeneral(low) + "," + formatGeneral(high);
    text += crlf;
    // Three items share this line. The lists vary in length with the number of terms, so the words
    // TermMeans and InverseSSP mark where each one starts.
    text += "LeverageLimit," + formatGeneral(v.leverageLimit.value_or(0.0)) + ",TermMeans";
    for (double mean : v.termMeans) text += "," + formatGeneral(mean);
    text += ",InverseSSP";
    for (double a : v.inverseSums) text += "," + formatGeneral(a);
    text += crlf;
    text += "Samples," + count(s.training.size()) + ",RMSECV," + formatGeneral(s.rmsecv);
    // Appended to the current line, so the optional figure does not shift the lines below.
    if (s.expected) text += ",ExpectedRMSEP," + formatGeneral(s.expected->rmsep);
    text += crlf;
    // Intercept, coefficients and wavelengths are written as the texts the summary holds, not
    // formatted anew, so no digit changes between the report and the file.
    text += "Intercept," + s.intercept + crlf;
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        text += "Term" + count(t + 1) + "," + s.coefficients[t] + "," + s.wavelengths[t] + crlf;
    // The formula reader needs a second pair; a zero coefficient adds nothing.
    if (s.wavelengths.size() == 1) text += "Term2,0," + s.wavelengths[0] + crlf;
    return text;
}

std::string reportText(const CalibrationSummary& s) {
    std::string text;
    for (const Line& line : figureLines(s)) text += line.label + ": " + line.value + "\n";
    text += "formula: " + s.intercept;
    // A negative coefficient brings its own sign, so a term can read "+ -12.5 x D(1680 nm)".
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        text += " + " + s.coefficients[t] + " x D(" + s.wavelengths[t] + " nm)";
    text += "\n";
    text += "\nkey,reference,estimate,cross-validated estimate,file,row\n";
    // A sample without a cross-validated estimate keeps its comma and an empty field, which holds
    // the columns in place.
    for (const SampleResult& r : s.training)
        text += r.key + "," + formatGeneral(r.reference) + "," + formatFixed(r.estimate, 2) + "," +
                (r.crossValidated ? formatFixed(*r.crossValidated, 2) : std::string()) + "," + r.file + "," +
                formatInt(r.row) + "\n";
    // This table and the two after it appear, title included, only when they have rows.
    if (!s.validation.empty()) {
        text += "\nvalidation: key,reference,estimate,file,row,outside\n";
        for (const SampleResult& r : s.validation)
            text += r.key + "," + formatGeneral(r.reference) + "," + formatFixed(r.estimate, 2) + "," +
                    r.file + "," + formatInt(r.row) + "," + r.outside + "\n";
    }
    if (!s.leftOut.empty()) {
        text += "\nleft out, no reference value: key,file,row\n";
        for (const LeftOutRow& r : s.leftOut) text += r.key + "," + r.file + "," + formatInt(r.row) + "\n";
    }
    if (!s.unusedKeys.empty()) {
        text += "\nreference keys without an S row: key,line\n";
        for (const UnusedKey& k : s.unusedKeys) text += k.key + "," + formatInt(k.line) + "\n";
    }
    return text;
}

namespace {

// Takes raw text and escapes it, so callers must not escape beforehand. Cells align right for
// numbers; left is for words such as keys and file names.
std::string cell(const std::string& text, bool left = false) {
    return std::string(left ? "<td class=t>" : "<td>") + escaped(text) + "</td>";
}

}  // namespace

// Builds the page as one string with its style inside. The pictures are not read here, only named
// in the image tags, so the caller has to write them under the same names.
std::string reportHtml(const CalibrationSummary& s, const ReportPictures& pictures) {
    const auto image = [](const std::string& file, const std::string& alt) {
        return "<img src=\"" + escaped(file) + "\" alt=\"" + escaped(alt) + "\">";
    };
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Calibration report</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;color:#000;background:#fff}"
        "table{border-collapse:collapse;margin:1em 0}"
        "td,th{border:1px solid #999;padding:2px 8px;text-align:right}th{background:#eee}"
        "td.t{text-align:left}img{margin:0.5em;border:1px solid #999}.w{color:#a00}</style></head><body>\n"
        "<h1>Calibration report: " +
        escaped(propertyLabel(s)) + "</h1>\n<table>\n";
    for (const Line& line : figureLines(s))
        page += "<tr><th>" + escaped(line.label) + "</th><td class=\"t" +
                std::string(line.label == "warning" ? " w" : "") + "\">" + escaped(line.value) +
                "</td></tr>\n";
    // The intercept has no wavelength, channel, VIF or range; its empty cells fill the row up to
    // the seven columns of the heading.
    page +=
        "</table>\n<h2>Formula</h2>\n<table><tr><th>term</th><th>wavelength (nm)</th><th>channel</th>"
        "<th>coefficient</th><th>standard error</th><th>VIF</th><th>range of the term</th></tr>\n<tr>" +
        cell("intercept", true) + cell("") + cell("") + cell(s.intercept) +
        cell(s.standardErrors.empty() ? "" : figure(s.standardErrors[0])) + cell("") + cell("") + "</tr>\n";
    // Standard errors start with the intercept, so term t finds its own at t + 1. Standard errors,
    // inflation and term ranges may be shorter than the terms and then leave empty cells.
    // Coefficients and channels are read without a length test and need an entry for every
    // wavelength.
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        page += "<tr>" + cell(count(t + 1)) + cell(s.wavelengths[t]) + cell(formatInt(s.channels[t])) +
                cell(s.coefficients[t]) +
                cell(t + 1 < s.standardErrors.size() ? figure(s.standardErrors[t + 1]) : "") +
                cell(t < s.inflation.size() ? figure(s.inflation[t]) : "") +
                cell(t < s.validity.terms() ? rangeText(s.validity.termRanges[t]) : "") + "</tr>\n";
    page += "</table>\n<p>" + image(pictures.estimates, "cross-validated estimate against reference") +
            image(pictures.residuals, "residuals against reference and sample order") +
            image(pictures.leverage, "leverage against studentised residual") +
            image(pictures.spectrum, "mean difference with the chosen wavelengths") +
            image(pictures.absorbance, "mean absorbance with the chosen wavelengths") + "</p>\n";
    page +=
        "<h2>Candidates of the choice</h2>\n<table><tr><th>smoothing (nm)</th><th>segment (nm)</th>"
        "<th>derivative</th><th>terms</th><th>RMSECV</th><th>standard error</th><th></th></tr>\n";
    // All candidates in the order given; the last column, which has no heading, marks the chosen
    // one.
    for (const ScoreLine& l : s.scores)
        page += "<tr>" + cell(l.smoothing) + cell(l.segment) + cell(derivativeName(l.firstDerivative), true) +
                cell(formatInt(l.terms)) + cell(figure(l.rmsecv)) + cell(figure(l.standardError)) +
                cell(l.chosen ? "chosen" : "", true) + "</tr>\n";
    page +=
        "</table>\n<h2>Samples used</h2>\n<table><tr><th>key</th><th>reference</th><th>estimate</th>"
        "<th>cross-validated estimate</th><th>leverage</th><th>studentised residual</th><th>file</th>"
        "<th>row</th></tr>\n";
    // Adds leverage and studentised residual, which the text report does not list.
    for (const SampleResult& r : s.training)
        page += "<tr>" + cell(r.key, true) + cell(formatGeneral(r.reference)) +
                cell(formatFixed(r.estimate, 2)) +
                cell(r.crossValidated ? formatFixed(*r.crossValidated, 2) : "") + cell(figure(r.leverage)) +
                cell(figure(r.studentised)) + cell(r.file, true) + cell(formatInt(r.row)) + "</tr>\n";
    page += "</table>\n";
    if (!s.validation.empty()) {
        page +=
            "<h2>Validation samples</h2>\n<table><tr><th>key</th><th>reference</th><th>estimate</th>"
            "<th>leverage</th><th>outside the range of validity</th><th>file</th><th>row</th></tr>\n";
        // The outside column stays empty for samples within the range of validity.
        for (const SampleResult& r : s.validation)
            page += "<tr>" + cell(r.key, true) + cell(formatGeneral(r.reference)) +
                    cell(formatFixed(r.estimate, 2)) + cell(figure(r.leverage)) + cell(r.outside, true) +
                    cell(r.file, true) + cell(formatInt(r.row)) + "</tr>\n";
        page += "</table>\n";
    }
    if (!s.leftOut.empty()) {
        page +=
            "<h2>Rows left out (no reference "
            "value)</h2>\n<table><tr><th>key</th><th>file</th><th>row</th></tr>\n";
        for (const LeftOutRow& r : s.leftOut)
            page += "<tr>" + cell(r.key, true) + cell(r.file, true) + cell(formatInt(r.row)) + "</tr>\n";
        page += "</table>\n";
    }
    if (!s.unusedKeys.empty()) {
        page += "<h2>Reference keys without an S row</h2>\n<table><tr><th>key</th><th>line</th></tr>\n";
        for (const UnusedKey& k : s.unusedKeys)
            page += "<tr>" + cell(k.key, true) + cell(formatInt(k.line)) + "</tr>\n";
        page += "</table>\n";
    }
    return page + "</body></html>\n";
}

}  // namespace Lumedra
