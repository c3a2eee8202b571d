// A test double of the spectrometer's USB library: a small, deterministic
// unit behind the library's twelve entry points (exported by ordinal only,
// see rcu1a.def), so the station's Windows loader can be driven under Wine.
// Its records are laid out here on their own, not taken from the station's
// headers, so a layout the two sides disagree on shows in the tests.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "../RcDoubleControl.h"

using namespace Lumedra::test;

namespace {

#pragma pack(push, 1)
// The text fields have a fixed width and need no terminator: a value that fills its field, as all
// three set in reset() do, has no zero after it. A reader must stop at the field's width.
struct UnitInfo {
    char unitId[8];
    char sensorName[16];
    char serialNumber[8];
    std::uint8_t reserved[8];
    std::uint16_t waveUpper;
    std::uint16_t waveLower;
};
struct UnitParam {
    std::uint32_t integrationUs;
    std::uint8_t gain, triggerEdge, triggerMode, reserved;
};
#pragma pack(pop)
// Whole records cross the library boundary through pointers, so a changed size must stop the build
// here: 8+16+8+8+2+2 = 44 and 4+4 = 8 bytes.
static_assert(sizeof(UnitInfo) == 44 && sizeof(UnitParam) == 8);

constexpr WORD kSuccess = 0, kInvalidHandle = 1, kInvalidValue = 3;
constexpr WORD kTimeOver = 101, kTimeUnder = 102, kSetGain = 106, kSetTrigger = 108;
constexpr BYTE kWriteEnable = 0x5A;  // the unit stores records only with this byte
constexpr std::uint32_t kShortestUs = 5'000, kLongestUs = 10'000'000;

struct Unit {
    bool deviceOpen = false, pipeOpen = false;
    UnitInfo info{};
    UnitParam param{};
    double calibration[6]{};
    unsigned frames = 0;
};

// An entry whose remaining count has reached zero stays in the map but no longer has any effect.
struct Failure {
    WORD code = 0;
    unsigned remaining = 0;
};

Unit unit;
std::map<WORD, Failure> failures;
std::map<WORD, DWORD> calls;
// Only the addresses serve, as handle values. Two separate objects make sure that a pipe handle
// never passes for a device handle.
char deviceToken, pipeToken;

HANDLE deviceHandle() { return &deviceToken; }
HANDLE pipeHandle() { return &pipeToken; }

void putText(char* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    std::memcpy(field, text, std::min(width, std::strlen(text)));
}

// A fresh Unit has both open flags false, so a reset also invalidates handles a caller still
// holds, and frame numbering restarts at 0.
void reset() {
    unit = Unit{};
    putText(unit.info.unitId, 8, "c0A12345");
    putText(unit.info.sensorName, 16, "LINEAR-CCD-512CH");  // fills its width: no terminator
    putText(unit.info.serialNumber, 8, "SN-00042");
    for (int i = 0; i < 8; ++i) unit.info.reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
    unit.info.waveUpper = 780;
    unit.info.waveLower = 340;
    unit.param = {100'000, 0, 255, 255, 0x77};
    std::memcpy(unit.calibration, kDoubleCalibration, sizeof unit.calibration);
    failures.clear();
    calls.clear();
}

// Runs the first reset while the library loads. It must stay below unit, failures and calls,
// because globals in one source file are constructed in order of definition.
struct Startup {
    Startup() { reset(); }
} startup;

// Counts the call; answers the failure the test asked for, if any is due.
bool injected(WORD ordinal, WORD& code) {
    // Counting comes before any decision, so refused and failing calls count too.
    ++calls[ordinal];
    auto it = failures.find(ordinal);
    if (it == failures.end() || it->second.remaining == 0) return false;
    // With a count of 2, the next two calls fail and the third goes through.
    --it->second.remaining;
    code = it->second.code;
    return true;
}

// The handle value is the same at every open, so the flag alone tells an open device from a closed
// one.
bool isDevice(HANDLE h) { return h == deviceHandle() && unit.deviceOpen; }
bool isPipe(HANDLE h) { return h == pipeHandle() && unit.pipeOpen; }
bool triggerValue(std::uint8_t v) { return v == 0 || v == 1 || v == 255; }

}  // namespace

extern "C" {

HANDLE WINAPI RC_OpenDevice() {
    WORD code;
    // injected() stands first in the condition so that an attempt on an already open device is
    // still counted. The code goes unused, as a handle is the only answer.
    if (injected(200, code) || unit.deviceOpen) return INVALID_HANDLE_VALUE;  // one open at a time
    unit.deviceOpen = true;
    return deviceHandle();
}

void WINAPI RC_CloseDevice(HANDLE device) {
    WORD code;
    // A close has no status to return: an injected failure is used up here, yet the close still
    // takes place.
    injected(201, code);
    if (!isDevice(device)) return;
    // The pipe goes with its device; a later RC_ClosePipe changes nothing but the call count.
    unit.deviceOpen = unit.pipeOpen = false;
}

HANDLE WINAPI RC_OpenPipe(HANDLE device) {
    WORD code;
    if (injected(204, code) || !isDevice(device) || unit.pipeOpen) return INVALID_HANDLE_VALUE;
    unit.pipeOpen = true;
    return pipeHandle();
}

void WINAPI RC_ClosePipe(HANDLE pipe) {
    WORD code;
    injected(205, code);
    if (isPipe(pipe)) unit.pipeOpen = false;
}

WORD WINAPI RC_ReadUnitInformation(HANDLE device, UnitInfo* info) {
    WORD code;
    // An injected failure wins over the handle and pointer checks and leaves the caller's record
    // untouched.
    if (injected(210, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!info) return kInvalidValue;
    *info = unit.info;
    return kSuccess;
}

WORD WINAPI RC_WriteUnitInformation(HANDLE device, UnitInfo* info, BYTE writeEnable) {
    WORD code;
    if (injected(211, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!info || writeEnable != kWriteEnable) return kInvalidValue;
    // The reserved bytes are stored as well, so a later read returns exactly what was written.
    unit.info = *info;
    return kSuccess;
}

WORD WINAPI RC_ReadCalibrationValue(HANDLE device, double* block) {
    WORD code;
    if (injected(212, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!block) return kInvalidValue;
    std::memcpy(block, unit.calibration, sizeof unit.calibration);
    return kSuccess;
}

WORD WINAPI RC_WriteCalibrationValue(HANDLE device, double* block, BYTE writeEnable) {
    WORD code;
    if (injected(213, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!block || writeEnable != kWriteEnable) return kInvalidValue;
    std::memcpy(unit.calibration, block, sizeof unit.calibration);
    return kSuccess;
}

WORD WINAPI RC_GetParameter(HANDLE device, UnitParam* param) {
    WORD code;
    if (injected(220, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!param) return kInvalidValue;
    *param = unit.param;
    return kSuccess;
}

WORD WINAPI RC_SetParameter(HANDLE device, UnitParam* param) {
    WORD code;
    if (injected(221, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!param) return kInvalidValue;
    // Both limits are themselves accepted: 5000 passes, 4999 gives kTimeUnder. The first failing
    // check decides the code, and a refused record changes no setting.
    if (param->integrationUs < kShortestUs) return kTimeUnder;
    if (param->integrationUs > kLongestUs) return kTimeOver;
    if (param->gain > 1 && param->gain != 255) return kSetGain;
    if (!triggerValue(param->triggerEdge) || !triggerValue(param->triggerMode)) return kSetTrigger;
    unit.param = *param;
    return kSuccess;
}

WORD WINAPI RC_GetTemperature(HANDLE device, double* celsius) {
    WORD code;
    if (injected(222, code)) return code;
    if (!isDevice(device)) return kInvalidHandle;
    if (!celsius) return kInvalidValue;
    *celsius = kDoubleTemperature;
    return kSuccess;
}

WORD WINAPI RC_GetSensorData(HANDLE device, HANDLE pipe, WORD* buffer, WORD* length, BYTE* frameStart) {
    WORD code;
    if (injected(230, code)) return code;
    if (!isDevice(device) || !isPipe(pipe)) return kInvalidHandle;
    if (!buffer || !length || !frameStart) return kInvalidValue;
    // The caller's buffer must hold kDoubleChannels words; the incoming length is not consulted.
    for (int ch = 0; ch < kDoubleChannels; ++ch)
        buffer[ch] = static_cast<WORD>(doubleCount(ch, unit.param.integrationUs, unit.frames));
    *length = kDoubleChannels;
    // Advances only after a successful read, so a failed one does not skip a frame number.
    ++unit.frames;
    return kSuccess;
}

// Replaces whatever was still pending for that ordinal; zero times cancels it.
void WINAPI Double_FailNext(WORD ordinal, WORD code, WORD times) { failures[ordinal] = {code, times}; }

void WINAPI Double_Reset() { reset(); }

DWORD WINAPI Double_CallCount(WORD ordinal) {
    // find() rather than [] keeps a mere question from adding an entry.
    const auto it = calls.find(ordinal);
    return it == calls.end() ? 0 : it->second;
}

}  // extern "C"
