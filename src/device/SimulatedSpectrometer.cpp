/*
 * Plays the spectrometer library from memory: it keeps the unit's records and computes frames of
 * counts instead of reading hardware. A caller opens the device, then the pipe, and passes both
 * handles to get a frame; each call with a handle checks it before touching any state. A frame
 * combines the target being faced, the stored parameters, the current sample and a slow
 * temperature drift that the temperature reading shares. Random values come from one seeded
 * engine, so the same seed gives the same results only if the calls come in the same order.
 */
#include "device/SimulatedSpectrometer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Lumedra {

namespace {

constexpr std::uint16_t kInvalidValue = 3;
constexpr std::uint16_t kTimeOver = 101;
constexpr std::uint16_t kTimeUnder = 102;
constexpr std::uint16_t kSetGainError = 106;
constexpr std::uint16_t kSetTriggerError = 108;

constexpr std::uint32_t kShortestTimeUs = 1'000;
constexpr std::uint32_t kLongestTimeUs = 10'000'000;

// Lamp through the optics onto the sensor at low gain: counts per
// microsecond at the brightest channel.
constexpr double kPeakRate = 0.40;
constexpr double kHighGain = 5.0;
constexpr double kWhiteReflectance = 0.98;
constexpr double kSampleReflectance = 0.62;
// Readout: offset, dark current, read noise, counts per photo-electron.
constexpr double kDarkOffset = 850.0;
constexpr double kDarkCurrent = 0.0008;  // counts per microsecond at 25 °C
constexpr double kReadNoise = 4.0;
constexpr double kCountsPerElectron = 0.1;
constexpr double kRoomCelsius = 25.3;

constexpr RcHandle kHandleBase = 0x5C000000;

// A record the unit holds, copied into the caller's.
template <class Record>
std::uint16_t handOut(bool deviceValid, const Record& held, Record* out) {
    // A null pointer gets the same code as a handle that is not open, and the caller's record
    // stays untouched.
    if (!deviceValid || !out) return kRcInvalidHandleCode;
    *out = held;
    return kRcSuccess;
}

// A record put into the unit's memory, which takes it only with the write-enable value.
template <class Record>
std::uint16_t store(bool deviceValid, const Record* in, std::uint8_t writeEnable, Record& held) {
    if (!deviceValid || !in) return kRcInvalidHandleCode;
    // Checked before the copy, so a wrong value leaves the held record as it was.
    if (writeEnable != kRcWriteEnable) return kInvalidValue;
    held = *in;
    return kRcSuccess;
}

// Halogen lamp seen through the sensor's response: brightest near 600 nm,
// never dark at the ends of the range.
double lampShape(double nm) {
    const double x = (nm - 600.0) / 110.0;
    // Runs from 1.0 at 600 nm down towards a floor of 0.15 far from it.
    return 0.15 + 0.85 * std::exp(-0.5 * x * x);
}

// Bell curve of height 1 at the centre, about 0.61 one width away.
double band(double nm, double centre, double width) {
    const double x = (nm - centre) / width;
    return std::exp(-0.5 * x * x);
}

// Fixed pattern of a channel's readout offset, the same for every frame.
double darkPatternOf(int channel) {
    // Mixes the channel number into well-spread bits without drawing from the random engine, so
    // the seed has no part in it. The top 53 bits divided by 2^53 give 0 to 1, which becomes an
    // offset between -15 and +15 counts.
    std::uint64_t z = static_cast<std::uint64_t>(channel) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5) * 30.0;
}

void putText(char* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    // Text as long as the field leaves no closing zero: the eight characters of the unit ID fill
    // all eight bytes.
    std::memcpy(field, text, std::min(width, std::strlen(text)));
}

bool isTriggerValue(std::uint8_t v) { return v == 0 || v == 1 || v == 255; }

}  // namespace

SimulatedSpectrometer::SimulatedSpectrometer(std::uint64_t seed) : random_(seed) {
    putText(unitInfo_.UnitID, sizeof unitInfo_.UnitID, "c0700412");
    putText(unitInfo_.SensorName, sizeof unitInfo_.SensorName, "CMOS LINEAR 512");
    putText(unitInfo_.SerialNumber, sizeof unitInfo_.SerialNumber, "13A0427");
    const std::uint8_t reserved[8] = {0x01, 0x02, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00};
    std::memcpy(unitInfo_.Reserved, reserved, sizeof reserved);
    unitInfo_.WaveUpper = static_cast<std::uint16_t>(kUpperNm);
    unitInfo_.WaveLower = static_cast<std::uint16_t>(kLowerNm);

    // Starts at 100 ms and low gain, with both triggers at 0.
    param_ = {100'000, 0, 0, 0, 0};
    // Wavelength of pixel p of the 512-pixel sensor: A + B1 p + B2 p^2 + ...
    calibration_ = {{kLowerNm, (kUpperNm - kLowerNm) / 512.0, 0.0, 0.0, 0.0, 0.0}};

    setChannelCount(channels_);
    placeNewSample();
}

void SimulatedSpectrometer::setChannelCount(int channels) {
    // At least 1, because wavelengthOfChannel divides by the count. RC_GetSensorData writes this
    // many values without knowing the buffer's size, so the caller's buffer has to hold them.
    channels_ = std::clamp(channels, 1, 2048);
    darkPattern_.resize(static_cast<std::size_t>(channels_));
    for (int i = 0; i < channels_; ++i) darkPattern_[static_cast<std::size_t>(i)] = darkPatternOf(i);
}

double SimulatedSpectrometer::wavelengthOfChannel(int channel) const {
    // Channel 0 lies at the lower limit; the last channel ends one step short of the upper one.
    return kLowerNm + (kUpperNm - kLowerNm) * channel / channels_;
}

void SimulatedSpectrometer::face(Target target) {
    // Worked out before target_ changes. Only a turn from another target brings a new sample;
    // facing the sample again keeps the one in place.
    const bool turningToSample = target == Target::Sample && target_ != Target::Sample;
    target_ = target;
    if (turningToSample) placeNewSample();
}

void SimulatedSpectrometer::placeNewSample() {
    // The order of these four draws is part of what a seed means: swapping them changes every
    // later sample and frame.
    sample_.property = kPropertyLow + (kPropertyHigh - kPropertyLow) * uniform();
    sample_.scatter = 0.08 * uniform();
    sample_.tilt = 0.04 * uniform() - 0.02;
    sample_.interferer = 0.15 * uniform();
    framesOnSample_ = 0;
}

double SimulatedSpectrometer::uniform() {
    // Keeps 53 bits, as many as a double holds exactly, so the result cannot round up to 1.
    return static_cast<double>(random_() >> 11) / 9007199254740992.0;  // [0, 1)
}

// The first draw is turned round to lie above 0 and up to 1, since the logarithm of 0 is not
// finite. Each call uses two draws.
double SimulatedSpectrometer::gaussian() {
    // Box-Muller on the engine's raw output, so a seed gives the same frames everywhere.
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

double SimulatedSpectrometer::reflectance(double nm) const {
    const double absorbance = sample_.scatter + sample_.tilt * (nm - 560.0) / 100.0 +
                              kBandDepthPerUnit * sample_.property * band(nm, kBandCentreNm, kBandWidthNm) +
                              sample_.interferer * band(nm, 470.0, 30.0);
    // Absorbance is a power of ten: 0.3 leaves about half, 0.62 * 0.50 = 0.31.
    return kSampleReflectance * std::pow(10.0, -absorbance);
}

void SimulatedSpectrometer::buildFrame(std::uint16_t* buffer) {
    temperatureDrift_ = std::clamp(temperatureDrift_ + 0.002 * gaussian(), -1.5, 1.5);
    const double timeUs = param_.IntegrationTime;
    const double gain = param_.Gain == 1 ? kHighGain : 1.0;
    // Dark current doubles for every 8 degrees of drift; at the limit of +1.5 it is about 14 %
    // higher.
    const double darkCurrent = kDarkCurrent * std::exp2(temperatureDrift_ / 8.0) * timeUs * gain;
    for (int i = 0; i < channels_; ++i) {
        const double nm = wavelengthOfChannel(i);
        // Stays 0 for a target that is neither white nor sample, which leaves a dark frame.
        double seen = 0.0;
        if (target_ == Target::White) seen = kWhiteReflectance;
        if (target_ == Target::Sample) seen = reflectance(nm);
        // White at 600 nm, 100 ms and low gain gives 0.40 * 1.0 * 0.98 * 100000 = 39200 counts;
        // high gain would make that 196000, which is cut off at 65535 below.
        const double signal = kPeakRate * lampShape(nm) * seen * timeUs * gain;
        // Read noise and photon noise add as squares: for those 39200 counts plus 80 of dark
        // current, sqrt(16 + 3928) is about 63 counts.
        const double noise =
            gaussian() * std::sqrt(kReadNoise * kReadNoise + (signal + darkCurrent) * kCountsPerElectron);
        const double counts =
            kDarkOffset + darkPattern_[static_cast<std::size_t>(i)] + darkCurrent + signal + noise;
        // Limited before the cast, because converting a double outside the 16-bit range is
        // undefined.
        buffer[i] = static_cast<std::uint16_t>(std::clamp(std::round(counts), 0.0, 65535.0));
    }
}

bool SimulatedSpectrometer::deviceValid(RcHandle device) const {
    // The open count is part of the handle: the first open gives 0x5C000100 and the second
    // 0x5C000200, so a handle kept from an earlier session no longer matches.
    return deviceOpen_ && device == kHandleBase + 0x100 * opened_;
}

RcHandle SimulatedSpectrometer::RC_OpenDevice() {
    if (deviceOpen_) return kRcInvalidHandle;  // one owner at a time
    deviceOpen_ = true;
    ++opened_;
    return kHandleBase + 0x100 * opened_;
}

RcHandle SimulatedSpectrometer::RC_OpenPipe(RcHandle device) {
    if (!deviceValid(device) || pipeOpen_) return kRcInvalidHandle;
    pipeOpen_ = true;
    return device + 1;
}

void SimulatedSpectrometer::RC_ClosePipe(RcHandle pipe) {
    // A pipe handle is its device's plus 1. A null pipe wraps round to all bits set, which matches
    // no device.
    if (pipeOpen_ && deviceValid(pipe - 1)) pipeOpen_ = false;
}

void SimulatedSpectrometer::RC_CloseDevice(RcHandle device) {
    if (!deviceValid(device)) return;
    deviceOpen_ = false;
    // The pipe goes with the device, so a caller that closed only the device can still open both
    // again.
    pipeOpen_ = false;
}

std::uint16_t SimulatedSpectrometer::RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) {
    return handOut(deviceValid(device), unitInfo_, info);
}

std::uint16_t SimulatedSpectrometer::RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                                             std::uint8_t writeEnable) {
    return store(deviceValid(device), info, writeEnable, unitInfo_);
}

std::uint16_t SimulatedSpectrometer::RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) {
    return handOut(deviceValid(device), calibration_, calib);
}

std::uint16_t SimulatedSpectrometer::RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                                              std::uint8_t writeEnable) {
    return store(deviceValid(device), calib, writeEnable, calibration_);
}

std::uint16_t SimulatedSpectrometer::RC_GetParameter(RcHandle device, _tag_UnitParam* param) {
    return handOut(deviceValid(device), param_, param);
}

std::uint16_t SimulatedSpectrometer::RC_SetParameter(RcHandle device, const _tag_UnitParam* param) {
    if (!deviceValid(device) || !param) return kRcInvalidHandleCode;
    // All checks come before the assignment, so a refused block changes nothing. Both time limits
    // are themselves allowed, and 255 is accepted for the triggers but not for the gain.
    if (param->IntegrationTime < kShortestTimeUs) return kTimeUnder;
    if (param->IntegrationTime > kLongestTimeUs) return kTimeOver;
    if (param->Gain > 1) return kSetGainError;
    if (!isTriggerValue(param->TriggerEdge) || !isTriggerValue(param->TriggerMode)) return kSetTriggerError;
    param_ = *param;
    return kRcSuccess;
}

std::uint16_t SimulatedSpectrometer::RC_GetTemperature(RcHandle device, double* celsius) {
    if (!deviceValid(device) || !celsius) return kRcInvalidHandleCode;
    // Moves the same drift as a frame does, in steps ten times as large. Rounding then gives, for
    // example, 25.3 * 16 = 404.8, so 405 / 16 = 25.3125.
    temperatureDrift_ = std::clamp(temperatureDrift_ + 0.02 * gaussian(), -1.5, 1.5);
    // The sensor reports sixteenths of a degree.
    *celsius = std::round((kRoomCelsius + temperatureDrift_ + 0.03 * gaussian()) * 16.0) / 16.0;
    return kRcSuccess;
}

std::uint16_t SimulatedSpectrometer::RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer,
                                                      std::uint16_t* word, std::uint8_t*) {
    if (!deviceValid(device) || !pipeOpen_ || pipe != device + 1 || !buffer) return kRcInvalidHandleCode;
    if (target_ == Target::Sample) {
        // With holdFrames_ at 3, three frames show one sample and the fourth call places the next;
        // at 0 the sample stays until the target is turned away and back.
        if (holdFrames_ > 0 && framesOnSample_ >= holdFrames_) placeNewSample();
        ++framesOnSample_;
    }
    buildFrame(buffer);
    if (word) *word = ++frameNumber_;
    return kRcSuccess;
}

}  // namespace Lumedra
