/*
 * Computes absorbance, smoothed absorbance and first and second differences from count spectra,
 * each array built from the one before. evaluateSpectrum makes all its refusals before it writes
 * to the output arrays, so a refused call leaves them as they were. It then zeroes the end
 * channels, fills the arrays in order and copies the last channel of each from its neighbour.
 * Widths arrive in nm and become channel lengths through widthToChannels. The vector and plain
 * loops follow the same rules, and a change to one has to be made in the other.
 */
#include "processing/SpectrumEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumberFormat.h"
#include "base/PortableLog10.h"
#include "base/VectorState.h"
#include "base/Wording.h"

namespace Lumedra {

namespace {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Infinity and not-a-number pass
// through unchanged in kind, for widthToChannels to reject.
double roundHalfToEven(double x) {
    double below = std::floor(x);
    double fraction = x - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

EvaluationStatus refused(NoEstimate why, std::string error) {
    EvaluationStatus status;
    status.refusal = why;
    status.error = std::move(error);
    return status;
}

// sm[j] = (abs[j - h] + ... + abs[j - 1]) / h for j from first to last.
// Each window is summed afresh, lowest channel first: a running sum would
// round differently from the values already on record. Eight windows are
// summed side by side so that their additions overlap; no single sum changes.
void smoothWindows(const double* abs, double* sm, int h, int first, int last) {
    int j = first;
#ifdef LUMEDRA_DOUBLE_PAIRS
    const __m128d length = _mm_set1_pd(h);
    for (; j + 7 <= last; j += 8) {
        __m128d s01 = _mm_setzero_pd(), s23 = s01, s45 = s01, s67 = s01;
        // Each step adds one channel to each of the eight sums. At the last step, a = abs + j - 1,
        // the furthest read is abs[j + 6], which is where the window of sm[j + 7] ends.
        for (const double* a = abs + (j - h); a < abs + j; ++a) {
            s01 = _mm_add_pd(s01, _mm_loadu_pd(a));
            s23 = _mm_add_pd(s23, _mm_loadu_pd(a + 2));
            s45 = _mm_add_pd(s45, _mm_loadu_pd(a + 4));
            s67 = _mm_add_pd(s67, _mm_loadu_pd(a + 6));
        }
        _mm_storeu_pd(sm + j, _mm_div_pd(s01, length));
        _mm_storeu_pd(sm + j + 2, _mm_div_pd(s23, length));
        _mm_storeu_pd(sm + j + 4, _mm_div_pd(s45, length));
        _mm_storeu_pd(sm + j + 6, _mm_div_pd(s67, length));
    }
#endif
    // Takes the windows left over from the blocks of eight, or all of them when the vector path is
    // not built.
    for (; j <= last; ++j) {
        double sum = 0.0;
        for (int k = j - h; k < j; ++k) sum += abs[k];
        sm[j] = sum / h;
    }
}

// abs[i] = -log10((x - d) / (w - d)), 0 where white equals dark or the
// ratio is not positive. The ratio of two counts is always a normal number,
// so the logarithms of a block of channels run side by side.
void absorbance(const int* sample, const int* white, const int* dark, double* abs, int n) {
    // For example, white 1100, dark 100 and sample 200 give the ratio 100 / 1000 = 0.1 and an
    // absorbance of 1.
    int i = 0;
#ifdef LUMEDRA_DOUBLE_PAIRS
    const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd(), sign = _mm_set1_pd(-0.0);
    for (; i + 2 <= n; i += 2) {
        auto load = [i](const int* p) {
            return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
        };
        const __m128d w = load(white), d = load(dark), x = load(sample);
        const __m128d span = _mm_sub_pd(w, d);
        const __m128d ratio = _mm_div_pd(_mm_sub_pd(x, d), span);
        const __m128d valid = _mm_and_pd(_mm_cmpneq_pd(span, zero), _mm_cmpgt_pd(ratio, zero));
        // Invalid lanes get 1.0 so that the logarithm sees only positive input; the mask on the
        // next line then forces their result to 0.
        const __m128d t = _mm_or_pd(_mm_and_pd(valid, ratio), _mm_andnot_pd(valid, one));
        _mm_storeu_pd(abs + i, _mm_and_pd(valid, _mm_xor_pd(portableLog10Pair(t), sign)));
    }
#else
    constexpr int kLanes = 8;
    for (; i + kLanes <= n; i += kLanes) {
        double t[kLanes], y[kLanes];
        bool valid[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            double w = white[i + l], d = dark[i + l], x = sample[i + l];
            double ratio = (x - d) / (w - d);
            valid[l] = w - d != 0 && ratio > 0;
            t[l] = valid[l] ? ratio : 1.0;
        }
        portableLog10Lanes<kLanes>(t, y);
        for (int l = 0; l < kLanes; ++l) abs[i + l] = valid[l] ? -y[l] : 0.0;
    }
#endif
    // Handles the channels that do not fill a block, with the same test for a valid ratio.
    for (; i < n; ++i) {
        double w = white[i], d = dark[i], x = sample[i];
        double ratio = w - d == 0 ? 0.0 : (x - d) / (w - d);
        abs[i] = ratio > 0 ? -portableLog10(ratio) : 0.0;
    }
}

// Zeroes channels 0 to n - 2 outside first..last, the channels that a
// difference or window loop writes; the last channel is copied afterwards.
void zeroOutside(double* a, int n, long long first, long long last) {
    // The early return also keeps the pointers below inside the array when a window is longer than
    // the spectrum. With n = 100 and channels 4 to 95 to be written, 0 to 3 and 96 to 98 are
    // zeroed.
    if (first > last) {
        std::fill_n(a, n - 1, 0.0);
        return;
    }
    std::fill(a, a + first, 0.0);
    std::fill(a + last + 1, a + n - 1, 0.0);
}

std::string nm(double width) { return formatGeneral(width) + " nm"; }

}  // namespace

bool widthToChannels(double widthNm, double waveUnit, int& channels) {
    // Half the width, in steps: 16 nm at 2 nm per channel gives 4, and 10 nm gives 2.5, rounded to
    // 2.
    double length = roundHalfToEven(widthNm * 0.5 / waveUnit);
    // Written as a negated range test so that not-a-number, as from 0 / 0, is refused too;
    // converting such a value to int would be undefined.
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
    // Two channels are the least, since the last one is copied from the one before it.
    if (channels < 2 || static_cast<std::size_t>(channels) > room)
        return refused(NoEstimate::ChannelCount,
                       say(Say::ChannelsNotEvaluable,
                           {formatInt(channels), formatInt(static_cast<std::int64_t>(room))}));
    int h = 0, s = 0;
    // Chosen beforehand so that a failed conversion is blamed on the wavelength step when that is
    // zero or not finite, and on the width otherwise.
    const NoEstimate widthRefusal =
        std::isfinite(waveUnit) && waveUnit != 0 ? NoEstimate::Width : NoEstimate::ZeroStep;
    if (!widthToChannels(smoothingWidthNm, waveUnit, h))
        return refused(widthRefusal, say(Say::SmoothingNoChannels, {nm(smoothingWidthNm), nm(waveUnit)}));
    if (!widthToChannels(segmentWidthNm, waveUnit, s))
        return refused(widthRefusal, say(Say::SegmentNoChannels, {nm(segmentWidthNm), nm(waveUnit)}));
    // h divides the window sums, so it must be at least 1. A segment length of 0 is accepted below
    // and makes both differences 0.
    if (h < 1)
        return refused(NoEstimate::Width, say(Say::SmoothingTooNarrow, {nm(smoothingWidthNm), formatInt(h)}));
    if (s < 0)
        return refused(NoEstimate::Width, say(Say::SegmentTooNarrow, {nm(segmentWidthNm), formatInt(s)}));

    settleVectorState();
    const int n = channels;
    const long long hl = h, sl = s;  // wide enough for h + 2s with any lengths
    double* abs = out.absorbance.data();
    double* sm = out.smoothed.data();
    double* d1 = out.firstDifference.data();
    double* d2 = out.secondDifference.data();
    // Must precede the loops below. With n = 100, h = 4 and s = 3, d1 is written for 4 to 92, yet
    // the d2 loop reads d1 up to 95 and relies on zeros in 93 to 95.
    zeroOutside(sm, n, hl, n - hl - 1);
    zeroOutside(d1, n, hl, n - hl - sl - 1);
    zeroOutside(d2, n, hl + sl, n - hl - sl - 1);
    absorbance(sample.data(), white.data(), dark.data(), abs, n);
    abs[n - 1] = abs[n - 2];

    // True exactly when the range h to n - h - 1 is not empty; the tests before the two difference
    // loops do the same in long long, so the int bounds are formed only when they fit.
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
