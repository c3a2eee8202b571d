#pragma once
// The steering entry points of the test double of rcu1a.dll (tests/windows/rcu1a),
// exported by ordinal beside the library's own twelve.
#include <windows.h>

namespace Lumedra::test {

// The next `times` calls of the entry point with this ordinal answer `code`
// (the opens answer the invalid handle) without touching the unit.
inline constexpr WORD kDoubleFailNext = 900;
using DoubleFailNextFn = void(WINAPI*)(WORD ordinal, WORD code, WORD times);
// Unit back to its first state: closed, records as shipped, no failures, no calls counted.
inline constexpr WORD kDoubleReset = 901;
using DoubleResetFn = void(WINAPI*)();
// Calls made to the entry point with this ordinal since the last reset.
inline constexpr WORD kDoubleCallCount = 902;
using DoubleCallCountFn = DWORD(WINAPI*)(WORD ordinal);

// What the double's unit holds when shipped, and how it makes its frames.
inline constexpr int kDoubleChannels = 512;
inline constexpr double kDoubleTemperature = 24.75;
inline constexpr double kDoubleCalibration[6] = {320.5, 0.875, -1.5e-4, 2.25e-8, -1e-11, 0.0};
// Counts of one channel in the n-th frame read since the reset (n from 0).
constexpr unsigned doubleCount(int channel, unsigned integrationUs, unsigned frame) {
    const unsigned v = 800u + static_cast<unsigned>(channel % 64) * (integrationUs / 1000u) + frame;
    return v > 65535u ? 65535u : v;
}

}  // namespace Lumedra::test
