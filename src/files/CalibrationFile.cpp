/*
 * Turns the text of a calibration file into formula fields and processing details, and words the
 * outcome for the log. loadFormula checks the line count first, gathers the details from the lines
 * the formula does not use, then reads derivative, intercept and pairs in that order and stops at
 * the first short line, keeping what it has. Tokens are views into the lines of the file, so
 * whatever is kept is copied into strings. FormulaLoad::formula and formulaLoadReport work from
 * that finished result alone.
 */
#include "files/CalibrationFile.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "base/Wording.h"

namespace Lumedra {
namespace {

// Indices into file.lines. The minimum of 13 entries guarantees indices up to 12, so 5, 10, 11 and
// 12 need no bounds check, while 13 to 16 do.
constexpr std::size_t kDerivativeLine = 5;
constexpr std::size_t kInterceptLine = 10;
constexpr std::size_t kLastPairLine = 16;
constexpr std::size_t kFirstUnusedLine = 17;
// Pair lines 13 to 16 are used whenever the file has them.
constexpr std::size_t kFirstPairLine = kInterceptLine + 1;

// True for 0 to 4, 6 to 9 and 17 onwards. Labels on the intercept and pair lines are therefore
// never taken for keys.
bool lineIsIgnored(std::size_t line) {
    return line < kDerivativeLine || (line > kDerivativeLine && line < kInterceptLine) ||
           line >= kFirstUnusedLine;
}

// Numbers from token `from` on, up to the first that is not one.
std::vector<double> numbersFrom(const std::vector<std::string_view>& tokens, std::size_t from) {
    std::vector<double> numbers;
    for (std::size_t t = from; t < tokens.size(); ++t) {
        const auto value = parseDouble(tokens[t]);
        if (!value) break;
        numbers.push_back(*value);
    }
    return numbers;
}

// The numbers following the label `label` within the line.
std::vector<double> labelledNumbers(const std::vector<std::string_view>& tokens, std::string_view label) {
    // The numbers end at the next label because it does not parse:
    // "TermMeans,0.1,0.2,InverseSSP,4" gives two means. An absent label gives an empty list.
    const auto at = std::find(tokens.begin(), tokens.end(), label);
    if (at == tokens.end()) return {};
    return numbersFrom(tokens, static_cast<std::size_t>(at - tokens.begin()) + 1);
}

// "TermRanges,lo1,hi1,...", "LeverageLimit,h,TermMeans,m1,...,InverseSSP,a11,a12,..."
// and the sample count of "Samples,n,...". A range line that is not pairs
// of numbers gives no range at all.
void readValidity(std::string_view key, const std::vector<std::string_view>& tokens, CalibrationValidity& v) {
    if (key == "TermRanges") {
        const std::vector<double> bounds = numbersFrom(tokens, 1);
        v.termRanges.clear();
        // The added 1 stands for the key, so the sizes agree only when every later token was a
        // number. "TermRanges,1,2,x" has 2 bounds but 4 tokens and is refused. The earlier ranges
        // are already cleared, so a repeated line replaces them even when it is bad.
        if (bounds.size() % 2 == 0 && bounds.size() + 1 == tokens.size())
            for (std::size_t i = 0; i < bounds.size(); i += 2)
                v.termRanges.emplace_back(bounds[i], bounds[i + 1]);
    }
    if (key == "LeverageLimit") {
        const std::vector<double> limit = numbersFrom(tokens, 1);
        // Without a number the limit keeps its former value, whereas the means and sums below are
        // replaced either way.
        if (!limit.empty()) v.leverageLimit = limit.front();
        v.termMeans = labelledNumbers(tokens, "TermMeans");
        v.inverseSums = labelledNumbers(tokens, "InverseSSP");
    }
    if (key == "Samples") {
        const auto samples = tokens.size() > 1 ? parseInt32(tokens[1]) : std::nullopt;
        v.samples = samples.value_or(0);
    }
}

// Indexes the derivative line without a check, so the caller must have ensured the minimum line
// count. When a key occurs twice, the later line wins.
FormulaProvenance readProvenance(const TextLines& file) {
    FormulaProvenance p;
    const auto derivative = formulaTokens(file.lines[kDerivativeLine]);
    // The label counts here, while loadFormula takes token 1 whatever the label says.
    if (derivative.size() >= 2 && derivative[0] == "Derivative") p.firstDerivative = derivative[1] == "11";
    for (std::size_t line = 0; line < file.lines.size(); ++line) {
        if (!lineIsIgnored(line)) continue;
        const auto tokens = formulaTokens(file.lines[line]);
        const auto value = [&tokens](std::size_t t) -> std::optional<std::string> {
            if (t < tokens.size()) return std::string(tokens[t]);
            return std::nullopt;
        };
        const std::string_view key = tokens.empty() ? std::string_view() : tokens[0];
        if (key == "Smoothing") p.smoothing = value(1);
        if (key == "Segment") p.segment = value(1);
        // These tests are independent because one "Axis" line fills three values. "Axis,600" sets
        // the lower end and empties the upper end and the step.
        if (key == "Axis" || key == "AxisLower") p.axisLower = value(1);
        if (key == "Axis") p.axisUpper = value(2);
        if (key == "Axis") p.axisStep = value(3);
        if (key == "AxisUpper") p.axisUpper = value(1);
        if (key == "AxisStep") p.axisStep = value(1);
        readValidity(key, tokens, p.validity);
    }
    return p;
}

}  // namespace

// A run of commas and spaces is one separator, so empty cells vanish and later tokens move left:
// "X,,5" gives "X" and "5". The views point into the caller's text and must not outlive it.
std::vector<std::string_view> formulaTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(", ", pos);
        if (start == std::string_view::npos) break;
        const std::size_t end = line.find_first_of(", ", start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        tokens.push_back(line.substr(start, stop - start));
        pos = stop;
    }
    return tokens;
}

FormulaLoad loadFormula(const TextLines& file) {
    FormulaLoad load;
    if (file.lines.size() < kFormulaMinLines) {
        load.status = FormulaLoad::Status::TooFewLines;
        return load;
    }
    load.provenance = readProvenance(file);
    // Marks the load as failed and returns a copy of it, including everything filled in before the
    // short line.
    const auto tooFewTokens = [&](std::size_t line) {
        load.status = FormulaLoad::Status::Failed;
        load.message = say(Say::FormulaItemsShort,
                           {say(Say::FileLine, {file.path, std::to_string(file.fileLineNumber(line))})});
        return load;
    };
    const auto derivative = formulaTokens(file.lines[kDerivativeLine]);
    if (derivative.size() < 2) return tooFewTokens(kDerivativeLine);
    load.firstDerivative = derivative[1] == "11";
    // Set before the intercept is read: a failure from here on leaves the fields emptied, while
    // one on the derivative line leaves them untouched.
    load.fieldsTouched = true;

    const auto intercept = formulaTokens(file.lines[kInterceptLine]);
    if (intercept.size() < 2) return tooFewTokens(kInterceptLine);
    load.fields[0] = intercept[1];
    std::size_t field = 1;
    for (std::size_t line = kFirstPairLine; line <= kLastPairLine && line < file.lines.size(); ++line) {
        const auto tokens = formulaTokens(file.lines[line]);
        for (std::size_t t = 1; t <= 2; ++t) {
            // Checked per token, so a line with a coefficient but no wavelength keeps the
            // coefficient before failing.
            if (tokens.size() <= t) return tooFewTokens(line);
            load.fields[field++] = tokens[t];
        }
    }
    load.status = FormulaLoad::Status::Loaded;
    return load;
}

FormulaLoad loadFormulaFile(const std::string& path) {
    TextLines file;
    if (auto error = loadTextLines(path, file)) {
        // The status stays at its default, Unreadable.
        FormulaLoad load;
        load.message = *error;
        return load;
    }
    return loadFormula(file);
}

}  // namespace Lumedra

namespace Lumedra {

Formula FormulaLoad::formula(bool firstDerivativeBefore) const {
    Formula f;
    f.base = fields[0];
    // Undoes the interleaving: k = 0 takes fields 1 and 2, k = 5 takes 11 and 12.
    for (std::size_t k = 0; k < 6; ++k) {
        f.coef[k] = fields[1 + 2 * k];
        f.wave[k] = fields[2 + 2 * k];
    }
    f.firstDerivative = firstDerivative.value_or(firstDerivativeBefore);
    return f;
}

std::string formulaLoadReport(const std::string& path, const FormulaLoad& load) {
    const std::string quoted = "'" + path + "'";
    switch (load.status) {
        case FormulaLoad::Status::Unreadable:
            return "検量式ファイル " + quoted + " を読めません: " + load.message;
        case FormulaLoad::Status::TooFewLines:
            return "検量式ファイル " + quoted + " は " + formatInt(kFormulaMinLines - 1) +
                   " 行以下のため、検量式として読み込みません。";
        case FormulaLoad::Status::Failed:
            return "検量式ファイル " + quoted + " の読み込みが途中で止まりました: " + load.message;
        case FormulaLoad::Status::Loaded:
            break;
    }
    // The argument is only a fallback; loadFormula sets the derivative before it can report
    // Loaded.
    const Formula f = load.formula(true);
    int terms = 0;
    // A term counts by its wavelength, so pairs the file did not supply are left out.
    for (const std::string& wave : f.wave) terms += wave.empty() ? 0 : 1;
    return "検量式ファイル " + quoted + " を読み込みました (" +
           (f.firstDerivative ? "一次微分" : "二次微分") + "、切片 " + f.base + "、項 " + formatInt(terms) +
           ")。";
}

}  // namespace Lumedra
