#pragma once
// A simulated visible-range mini-spectrometer behind the same calls as the
// real library: unit information, parameters, a calibration block and a
// temperature it keeps, and frames of 16-bit counts built from a lamp
// spectrum, the integration time, a dark level with noise, and whatever the
// unit faces: the white standard, a closed shutter, or a sample whose
// absorption band deepens with the sample's property.

#include <cstdint>
#include <random>
#include <vector>

#include "device/RcLibrary.h"

namespace Lumedra {

class SimulatedSpectrometer final : public RcLibrary {
public:
    enum class Target { White, Dark, Sample };

    // The optics: channel i of n lies at kLowerNm + (kUpperNm - kLowerNm) * i / n,
    // which is the station's uniform axis for the range 340 .. 780 nm.
    static constexpr double kLowerNm = 340.0;
    static constexpr double kUpperNm = 780.0;
    // The sample's absorption band: a Gaussian whose peak absorbance is
    // kBandDepthPerUnit times the sample's property.
    static constexpr double kBandCentreNm = 620.0;
    static constexpr double kBandWidthNm = 22.0;  // standard deviation
    static constexpr double kBandDepthPerUnit = 0.018;
    // Properties of placed samples are spread evenly over this range.
    static constexpr double kPropertyLow = 5.0;
    static constexpr double kPropertyHigh = 25.0;

    explicit SimulatedSpectrometer(std::uint64_t seed = 20130521);

    // Channels per frame (1 .. 2048, default 512): the caller's buffer must
    // hold this many counts.
    void setChannelCount(int channels);
    int channelCount() const { return channels_; }
    double wavelengthOfChannel(int channel) const;

    // What the entrance optics look at. Facing a sample (the default) places
    // a new one when the unit turns to it from something else.
    void face(Target target);
    Target facing() const { return target_; }
    // Puts a new sample in front of the unit and restarts its frame count.
    void placeNewSample();
    // The property of the sample in place, the value an estimate should track.
    double sampleProperty() const { return sample_.property; }
    // A new sample takes the place of the current one after this many frames
    // taken from it (default 10, one measurement); 0 keeps it until replaced.
    void setSampleHoldFrames(int frames) { holdFrames_ = frames; }

    // What the unit holds (also readable through the library calls).
    const _tag_UnitInfo& unitInfo() const { return unitInfo_; }
    const _tag_UnitParam& parameters() const { return param_; }
    const RcCalibration& calibration() const { return calibration_; }
    bool isOpen() const { return deviceOpen_; }

    RcHandle RC_OpenDevice() override;
    RcHandle RC_OpenPipe(RcHandle device) override;
    void RC_ClosePipe(RcHandle pipe) override;
    void RC_CloseDevice(RcHandle device) override;
    std::uint16_t RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) override;
    std::uint16_t RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                          std::uint8_t writeEnable) override;
    std::uint16_t RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) override;
    std::uint16_t RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                           std::uint8_t writeEnable) override;
    std::uint16_t RC_GetParameter(RcHandle device, _tag_UnitParam* param) override;
    std::uint16_t RC_SetParameter(RcHandle device, const _tag_UnitParam* param) override;
    std::uint16_t RC_GetTemperature(RcHandle device, double* celsius) override;
    std::uint16_t RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer, std::uint16_t* word,
                                   std::uint8_t* byte) override;

private:
    struct Sample {
        double property = 0.0;
        double scatter = 0.0;     // flat absorbance of the surface
        double tilt = 0.0;        // absorbance change per 100 nm
        double interferer = 0.0;  // depth of a second band in the blue
    };

    bool deviceValid(RcHandle device) const;
    double uniform();
    double gaussian();
    double reflectance(double nm) const;
    void buildFrame(std::uint16_t* buffer);

    std::mt19937_64 random_;
    int channels_ = 512;
    Target target_ = Target::Sample;
    Sample sample_;
    int holdFrames_ = 10;
    int framesOnSample_ = 0;

    _tag_UnitInfo unitInfo_{};
    _tag_UnitParam param_{};
    RcCalibration calibration_{};
    double temperatureDrift_ = 0.0;
    std::vector<double> darkPattern_;  // fixed offset of each channel's readout

    bool deviceOpen_ = false;
    bool pipeOpen_ = false;
    std::uint32_t opened_ = 0;  // each open hands out new handles
    std::uint16_t frameNumber_ = 0;
};

}  // namespace Lumedra
