#include "files/CalibrationFile.h"

namespace Lumedra {
namespace {

constexpr std::size_t kDerivativeLine = 5;
constexpr std::size_t kInterceptLine = 10;
constexpr std::size_t kLastPairLine = 16;

}  // namespace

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
    const auto tooFewTokens = [&](std::size_t line) {
        load.status = FormulaLoad::Status::Failed;
        load.message =
            "'" + file.path + "' " + std::to_string(file.fileLineNumber(line)) + " 行目: 項目が足りません";
        return load;
    };
    const auto derivative = formulaTokens(file.lines[kDerivativeLine]);
    if (derivative.size() < 2) return tooFewTokens(kDerivativeLine);
    load.firstDerivative = derivative[1] == "11";
    load.fieldsTouched = true;

    const auto intercept = formulaTokens(file.lines[kInterceptLine]);
    if (intercept.size() < 2) return tooFewTokens(kInterceptLine);
    load.fields[0] = intercept[1];
    std::size_t field = 1;
    for (std::size_t line = kInterceptLine + 1; line <= kLastPairLine && line < file.lines.size(); ++line) {
        const auto tokens = formulaTokens(file.lines[line]);
        for (std::size_t t = 1; t <= 2; ++t) {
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
        FormulaLoad load;
        load.message = *error;
        return load;
    }
    return loadFormula(file);
}

}  // namespace Lumedra
