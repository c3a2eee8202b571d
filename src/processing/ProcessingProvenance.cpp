#include "processing/ProcessingProvenance.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"

namespace Lumedra {
namespace {

// Axis values travel through files in 15 significant digits.
constexpr double kAxisTolerance = 1e-6;

std::string derivativeName(bool first) { return first ? "一次微分" : "二次微分"; }

bool sameNumber(const std::string& a, const std::string& b, double relative) {
    const auto x = parseDouble(a), y = parseDouble(b);
    if (!x || !y) return a == b;
    return std::abs(*x - *y) <= relative * std::max({1.0, std::abs(*x), std::abs(*y)});
}

void compare(std::vector<ProvenanceDifference>& out, const char* key, const char* item,
             const std::optional<std::string>& made, const std::string& now, double relative) {
    if (made && !sameNumber(*made, now, relative)) out.push_back({key, item, *made + " nm", now + " nm"});
}

}  // namespace

bool FormulaProvenance::any() const {
    return firstDerivative || smoothing || segment || axisLower || axisUpper || axisStep;
}

std::vector<ProvenanceDifference> provenanceDifferences(const FormulaProvenance& made,
                                                        const ProcessingInForce& now) {
    std::vector<ProvenanceDifference> out;
    if (made.firstDerivative && *made.firstDerivative != now.firstDerivative)
        out.push_back({"Derivative", "微分", derivativeName(*made.firstDerivative),
                       derivativeName(now.firstDerivative)});
    compare(out, "Smoothing", "スムージング幅", made.smoothing, now.smoothing, 0.0);
    compare(out, "Segment", "セグメント幅", made.segment, now.segment, 0.0);
    // A formula's wavelengths find their channels by the lower end and the
    // step alone; the upper end read back from saved files is only rounded
    // up to whole tens, so comparing it would cry wolf.
    if (now.axis) {
        compare(out, "AxisLower", "波長下限", made.axisLower, formatGeneral(now.axis->lower), kAxisTolerance);
        compare(out, "AxisStep", "波長間隔", made.axisStep, formatGeneral(now.axis->unit), kAxisTolerance);
    }
    return out;
}

std::string describeDifferences(const std::vector<ProvenanceDifference>& differences) {
    std::string text = "検量式の作成条件が現在の設定と違います:";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const ProvenanceDifference& d = differences[i];
        text += (i ? "、" : " ") + d.item + " 検量式 " + d.formula + " / 設定 " + d.inForce;
    }
    return text + "。推定値は正しくない恐れがあります。";
}

void ProvenanceWatch::formulaLoaded(const Formula& loaded, const FormulaProvenance& provenance) {
    loaded_ = loaded;
    provenance_ = provenance;
}

ProvenanceWatch::Verdict ProvenanceWatch::check(const Formula& inForce, const ProcessingInForce& now) {
    std::string description;
    // The derivative is not part of this: switching it is a difference to say.
    const bool applies = stillLoaded(inForce);
    if (applies) {
        const auto differences = provenanceDifferences(provenance_, now);
        if (!differences.empty()) description = describeDifferences(differences);
    }
    Verdict verdict;
    verdict.differs = !description.empty();
    if (description != last_)
        verdict.said = verdict.differs ? description
                       : applies       ? "検量式の作成条件と現在の設定が一致しました。"
                                 : "検量式が読み込んだものから変わったため、作成条件は照合しません。";
    last_ = std::move(description);
    return verdict;
}

bool ProvenanceWatch::stillLoaded(const Formula& inForce) const {
    return loaded_ && loaded_->base == inForce.base && loaded_->coef == inForce.coef &&
           loaded_->wave == inForce.wave;
}

const CalibrationValidity* ProvenanceWatch::validity(const Formula& inForce) const {
    // Term values of the other difference say nothing of the range.
    if (!stillLoaded(inForce) || loaded_->firstDerivative != inForce.firstDerivative) return nullptr;
    return provenance_.validity.any() ? &provenance_.validity : nullptr;
}

}  // namespace Lumedra
