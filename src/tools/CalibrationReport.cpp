#include "tools/CalibrationReport.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"

namespace Lumedra {
namespace {

// Figures to four significant digits.
std::string figure(double value) {
    if (value == 0.0 || !std::isfinite(value)) return formatGeneral(value);
    const int decimals = std::max(0, 3 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
    return formatGeneral(parseDouble(formatFixed(value, std::min(decimals, 15))).value_or(value));
}

double rootMeanSquare(const std::vector<SampleResult>& samples, bool crossValidated) {
    double sum = 0.0;
    for (const SampleResult& s : samples) {
        const double e = (crossValidated ? *s.crossValidated : s.estimate) - s.reference;
        sum += e * e;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double meanError(const std::vector<SampleResult>& samples, bool crossValidated) {
    double sum = 0.0;
    for (const SampleResult& s : samples)
        sum += (crossValidated ? *s.crossValidated : s.estimate) - s.reference;
    return sum / static_cast<double>(samples.size());
}

std::string derivativeName(bool first) { return first ? "first difference" : "second difference"; }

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

struct Line {
    std::string label, value;
};

std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : " ") + path;
    return text;
}

std::vector<Line> figureLines(const CalibrationSummary& s) {
    std::vector<Line> lines = {
        {"S files", joined(s.files)},
        {"samples used", formatInt(static_cast<std::int64_t>(s.training.size()))},
        {"rows left out (no reference value)", formatInt(static_cast<std::int64_t>(s.leftOut.size()))},
        {"derivative", derivativeName(s.firstDerivative)},
        {"terms", formatInt(static_cast<std::int64_t>(s.wavelengths.size()))},
        {"RMSEC", figure(s.rmsec)},
        {"RMSECV (leave-one-out)", figure(s.rmsecv)},
        {"R2", formatFixed(s.r2, 4)},
        {"bias (leave-one-out)", figure(s.biasCv)},
    };
    if (s.collinearRefused > 0)
        lines.push_back({"candidate channels refused as nearly collinear with the chosen ones",
                         formatInt(s.collinearRefused)});
    if (s.otherDerivativeRmsecv)
        lines.push_back(
            {"RMSECV with the " + derivativeName(!s.firstDerivative), figure(*s.otherDerivativeRmsecv)});
    if (s.rmsep) {
        lines.push_back({"validation S files", joined(s.validationFiles)});
        lines.push_back({"validation samples", formatInt(static_cast<std::int64_t>(s.validation.size()))});
        lines.push_back({"RMSEP", figure(*s.rmsep)});
        lines.push_back({"bias (validation)", figure(*s.biasValidation)});
    }
    return lines;
}

}  // namespace

void computeFigures(CalibrationSummary& s) {
    s.rmsec = rootMeanSquare(s.training, false);
    s.rmsecv = rootMeanSquare(s.training, true);
    s.biasCv = meanError(s.training, true);
    double mean = 0.0;
    for (const SampleResult& r : s.training) mean += r.reference;
    mean /= static_cast<double>(s.training.size());
    double total = 0.0;
    for (const SampleResult& r : s.training) total += (r.reference - mean) * (r.reference - mean);
    s.r2 = 1.0 - s.rmsec * s.rmsec * static_cast<double>(s.training.size()) / total;
    if (!s.validation.empty()) {
        s.rmsep = rootMeanSquare(s.validation, false);
        s.biasValidation = meanError(s.validation, false);
    }
}

std::string formulaFileText(const CalibrationSummary& s) {
    const std::string crlf = "\r\n";
    std::string text = "Tavrilo calibration formula,tavrilo-calibrate" + crlf;
    text += "Samples," + formatInt(static_cast<std::int64_t>(s.training.size())) + crlf;
    text += "Smoothing," + s.smoothing + crlf;
    text += "Segment," + s.segment + crlf;
    text += "Channels," + formatInt(s.channelCount) + crlf;
    text += std::string("Derivative,") + (s.firstDerivative ? "11" : "22") + crlf;
    text += "RMSEC," + formatGeneral(s.rmsec) + crlf;
    text += "RMSECV," + formatGeneral(s.rmsecv) + crlf;
    text += "R2," + formatGeneral(s.r2) + crlf;
    text += "Terms," + formatInt(static_cast<std::int64_t>(s.wavelengths.size())) + crlf;
    text += "Intercept," + s.intercept + crlf;
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        text += "Term" + formatInt(static_cast<std::int64_t>(t + 1)) + "," + s.coefficients[t] + "," +
                s.wavelengths[t] + crlf;
    // The formula reader needs a second pair; a zero coefficient adds nothing.
    if (s.wavelengths.size() == 1) text += "Term2,0," + s.wavelengths[0] + crlf;
    return text;
}

std::string reportText(const CalibrationSummary& s) {
    std::string text;
    for (const Line& line : figureLines(s)) text += line.label + ": " + line.value + "\n";
    text += "formula: " + s.intercept;
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        text += " + " + s.coefficients[t] + " x D(" + s.wavelengths[t] + " nm)";
    text += "\n";
    text += "\nkey,reference,estimate,leave-one-out estimate,file,row\n";
    for (const SampleResult& r : s.training)
        text += r.key + "," + formatGeneral(r.reference) + "," + formatFixed(r.estimate, 2) + "," +
                formatFixed(*r.crossValidated, 2) + "," + r.file + "," + formatInt(r.row) + "\n";
    if (!s.validation.empty()) {
        text += "\nvalidation: key,reference,estimate,file,row\n";
        for (const SampleResult& r : s.validation)
            text += r.key + "," + formatGeneral(r.reference) + "," + formatFixed(r.estimate, 2) + "," +
                    r.file + "," + formatInt(r.row) + "\n";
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

std::string reportHtml(const CalibrationSummary& s, const std::string& estimatesPicture,
                       const std::string& spectrumPicture) {
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Calibration report</title>\n"
        "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;margin:1em 0}"
        "td,th{border:1px solid #999;padding:2px 8px;text-align:right}th{background:#ddd}"
        "td.t{text-align:left}img{margin:0.5em;border:1px solid #999}</style></head><body>\n"
        "<h1>Calibration report</h1>\n<table>\n";
    for (const Line& line : figureLines(s))
        page += "<tr><th>" + escaped(line.label) + "</th><td class=t>" + escaped(line.value) + "</td></tr>\n";
    page +=
        "</table>\n<h2>Formula</h2>\n<table><tr><th>term</th><th>wavelength (nm)</th><th>channel</th>"
        "<th>coefficient</th></tr>\n<tr><td>intercept</td><td></td><td></td><td>" +
        escaped(s.intercept) + "</td></tr>\n";
    for (std::size_t t = 0; t < s.wavelengths.size(); ++t)
        page += "<tr><td>" + formatInt(static_cast<std::int64_t>(t + 1)) + "</td><td>" +
                escaped(s.wavelengths[t]) + "</td><td>" + formatInt(s.channels[t]) + "</td><td>" +
                escaped(s.coefficients[t]) + "</td></tr>\n";
    page += "</table>\n<p><img src=\"" + escaped(estimatesPicture) +
            "\" alt=\"estimate against reference\"><img src=\"" + escaped(spectrumPicture) +
            "\" alt=\"mean derivative spectrum\"></p>\n";
    page +=
        "<h2>Samples used</h2>\n<table><tr><th>key</th><th>reference</th><th>estimate</th>"
        "<th>leave-one-out estimate</th><th>file</th><th>row</th></tr>\n";
    for (const SampleResult& r : s.training)
        page += "<tr><td class=t>" + escaped(r.key) + "</td><td>" + formatGeneral(r.reference) + "</td><td>" +
                formatFixed(r.estimate, 2) + "</td><td>" + formatFixed(*r.crossValidated, 2) +
                "</td><td class=t>" + escaped(r.file) + "</td><td>" + formatInt(r.row) + "</td></tr>\n";
    page += "</table>\n";
    if (!s.validation.empty()) {
        page +=
            "<h2>Validation samples</h2>\n<table><tr><th>key</th><th>reference</th><th>estimate</th>"
            "<th>file</th><th>row</th></tr>\n";
        for (const SampleResult& r : s.validation)
            page += "<tr><td class=t>" + escaped(r.key) + "</td><td>" + formatGeneral(r.reference) +
                    "</td><td>" + formatFixed(r.estimate, 2) + "</td><td class=t>" + escaped(r.file) +
                    "</td><td>" + formatInt(r.row) + "</td></tr>\n";
        page += "</table>\n";
    }
    if (!s.leftOut.empty()) {
        page +=
            "<h2>Rows left out (no reference "
            "value)</h2>\n<table><tr><th>key</th><th>file</th><th>row</th></tr>\n";
        for (const LeftOutRow& r : s.leftOut)
            page += "<tr><td class=t>" + escaped(r.key) + "</td><td class=t>" + escaped(r.file) +
                    "</td><td>" + formatInt(r.row) + "</td></tr>\n";
        page += "</table>\n";
    }
    if (!s.unusedKeys.empty()) {
        page += "<h2>Reference keys without an S row</h2>\n<table><tr><th>key</th><th>line</th></tr>\n";
        for (const UnusedKey& k : s.unusedKeys)
            page += "<tr><td class=t>" + escaped(k.key) + "</td><td>" + formatInt(k.line) + "</td></tr>\n";
        page += "</table>\n";
    }
    return page + "</body></html>\n";
}

}  // namespace Lumedra
