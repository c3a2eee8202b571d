#include "processing/SpectrumEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "processing/NumberFormat.h"
#include "processing/VectorState.h"

namespace Lumedra {

namespace {

double roundHalfToEven(double x) {
    double below = std::floor(x);
    double fraction = x - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

EvaluationStatus refused(std::string error) {
    EvaluationStatus status;
    status.error = std::move(error);
    return status;
}

// sm[j] = (abs[j - h] + ... + abs[j - 1]) / h for j from first to last.
// Each window is summed afresh, lowest channel first: a running sum would
// round differently from the values already on record. Eight windows are
// summed side by side so that their additions overlap; no single sum changes.
void smoothWindows(const double* abs, double* sm, int h, int first, int last) {
    int j = first;
    for (; j + 7 <= last; j += 8) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0, s6 = 0.0, s7 = 0.0;
        for (const double* a = abs + (j - h); a < abs + j; ++a) {
            s0 += a[0];
            s1 += a[1];
            s2 += a[2];
            s3 += a[3];
            s4 += a[4];
            s5 += a[5];
            s6 += a[6];
            s7 += a[7];
        }
        double* out = sm + j;
        out[0] = s0 / h;
        out[1] = s1 / h;
        out[2] = s2 / h;
        out[3] = s3 / h;
        out[4] = s4 / h;
        out[5] = s5 / h;
        out[6] = s6 / h;
        out[7] = s7 / h;
    }
    for (; j <= last; ++j) {
        double sum = 0.0;
        for (int k = j - h; k < j; ++k) sum += abs[k];
        sm[j] = sum / h;
    }
}

std::string nm(double width) { return formatGeneral(width) + " nm"; }

}  // namespace

bool widthToChannels(double widthNm, double waveUnit, int& channels) {
    double length = roundHalfToEven(widthNm * 0.5 / waveUnit);
    if (!(length >= std::numeric_limits<int>::min() && length <= std::numeric_limits<int>::max()))
        return false;
    channels = static_cast<int>(length);
    return true;
}

EvaluationStatus evaluateSpectrum(std::span<const int> sample, std::span<const int> white,
                                  std::span<const int> dark, int channels, double waveUnit,
                                  double smoothingWidthNm, double segmentWidthNm, const SpectrumArrays& out) {
    std::size_t room =
        std::min({sample.size(), white.size(), dark.size(), out.absorbance.size(), out.smoothed.size(),
                  out.firstDifference.size(), out.secondDifference.size()});
    if (channels < 2 || static_cast<std::size_t>(channels) > room)
        return refused("チャンネル数 " + formatInt(channels) + " では評価できません（2～" +
                       formatInt(static_cast<std::int64_t>(room)) + " が必要です）。");
    int h = 0, s = 0;
    if (!widthToChannels(smoothingWidthNm, waveUnit, h))
        return refused("スムージング幅 " + nm(smoothingWidthNm) +
                       " をチャンネル数に換算できません（波長間隔 " + nm(waveUnit) + "）。");
    if (!widthToChannels(segmentWidthNm, waveUnit, s))
        return refused("セグメント幅 " + nm(segmentWidthNm) + " をチャンネル数に換算できません（波長間隔 " +
                       nm(waveUnit) + "）。");
    if (h < 1)
        return refused("スムージング幅 " + nm(smoothingWidthNm) + " は " + formatInt(h) +
                       " チャンネルになり、評価できません（1 チャンネル以上が必要です）。");
    if (s < 0)
        return refused("セグメント幅 " + nm(segmentWidthNm) + " は " + formatInt(s) +
                       " チャンネルになり、評価できません（0 チャンネル以上が必要です）。");

    settleVectorState();
    const int n = channels;
    const long long hl = h, sl = s;  // wide enough for h + 2s with any lengths
    double* abs = out.absorbance.data();
    double* sm = out.smoothed.data();
    double* d1 = out.firstDifference.data();
    double* d2 = out.secondDifference.data();
    std::fill_n(abs, n, 0.0);
    std::fill_n(sm, n, 0.0);
    std::fill_n(d1, n, 0.0);
    std::fill_n(d2, n, 0.0);

    for (int i = 0; i < n; ++i) {
        double w = white[i], d = dark[i], x = sample[i];
        if (w - d == 0) continue;
        double t = (x - d) / (w - d);
        if (t <= 0) continue;
        abs[i] = -std::log10(t);
    }
    abs[n - 1] = abs[n - 2];

    if (hl < n - hl) smoothWindows(abs, sm, h, h, n - h - 1);
    sm[n - 1] = sm[n - 2];

    if (hl + sl < n - hl) {
        for (int j = h; j <= n - h - s - 1; ++j) d1[j] = sm[j + s] - sm[j];
    }
    d1[n - 1] = d1[n - 2];

    if (hl + 2 * sl < n - hl) {
        for (int j = h + s; j <= n - h - s - 1; ++j) d2[j] = d1[j + s] - d1[j];
    }
    d2[n - 1] = d2[n - 2];

    EvaluationStatus status;
    status.ok = true;
    status.smoothingLength = h;
    status.segmentLength = s;
    return status;
}

}  // namespace Lumedra
