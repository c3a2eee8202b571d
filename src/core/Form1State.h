#pragma once
// The state fields of the station's main window under the names operators
// and service staff know them by: the spectrum arrays, the device handles,
// the counters of the measurement cycle, the switches of processing, charts
// and screens. Form1 holds them as a private base: its operations use the
// names as they are, and nothing outside the window reaches them.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "base/SpectrumLayout.h"
#include "device/RcLibrary.h"

namespace Lumedra {

struct Form1State {
    // Spectrum arrays: 2048 slots, the first CH_MAX used, all starting at 0.
    std::array<int, kSpectrumSlots> PintReadVal{};
    std::array<int, kSpectrumSlots> PintWhite{};
    std::array<int, kSpectrumSlots> PintDark{};
    std::array<int, kSpectrumSlots> PintGetVal{};
    std::array<int, kSpectrumSlots> PintSUMVal{};
    std::array<int, kSpectrumSlots> PintDispVal{};
    std::array<double, kSpectrumSlots> PdblWLAxis{};
    std::array<double, kSpectrumSlots> ParAbs{};
    std::array<double, kSpectrumSlots> ParAbsSm{};
    std::array<double, kSpectrumSlots> ParAbs1st{};
    std::array<double, kSpectrumSlots> ParAbs2nd{};
    std::array<double, 10> PdblSUMCalc{};
    std::array<std::int8_t, 32> PcCommandBuf{};
    std::array<std::string, 100> PstrIni{};
    std::array<bool, 100> PbolIni{};

    int CH_MAX = 0;
    double PdblWaveLower = 0.0, PdblWaveUpper = 0.0, PdblWaveUnit = 0.0;

    // Measurement cycle.
    bool PbolMeasureFlg = false;
    bool PbolMeasureOne = false;
    // Read by the serial thread for its trigger log line.
    std::atomic<std::int32_t> PlngMeasureNum{0};
    std::int32_t PlngMeasureNumMax = 0;
    int PintSUM = 0;
    int PintRemove = 0;
    int PintSUMCount = 0;
    bool PbolSUMCalc = false;
    // Written by the serial thread, read and cleared on the user-interface thread.
    std::atomic<bool> PbolPushFlag{false};
    // Counted by the serial thread, reset on the user-interface thread.
    std::atomic<std::int32_t> PlngRSNum{0};

    // Processing, judgement and chart switches.
    bool PbolDiff1 = true;
    bool PbolDiff2 = false;
    bool PbolJudgeFormula1 = false;
    bool PbolWhiteFlg1 = false;
    bool PbolDarkFlg1 = false;
    bool PbolWLAxisFlg1 = false;
    bool PbolGraphClear = false;
    bool PbolMarkerFlg = false, PbolGridFlg = false, PbolLatestFlg = false, PbolMonitorFlg = false;
    double PdblGraphWaveLower = 0.0, PdblGraphWaveUpper = 0.0, PdblGraphXInterval = 0.0;
    double PdblGraph1YLower = 0.0, PdblGraph1YUpper = 0.0, PdblGraph1YInterval = 0.0;
    double PdblGraph2YInterval = 0.0;

    // Device.
    RcHandle DeviceHandle = kRcNullHandle;
    RcHandle PipeHandle = kRcNullHandle;
    std::uint16_t DeviceID = 0;
    int iResult = 0;

    // Data files.
    QString PstrFileName;
    std::int32_t Pint32LastTime = 0;

    // Serial link.
    int PintCommandBufIndex = 0;
    std::int32_t PintRS232CTime = 0;

    // Barcode and sounds.
    bool PbolBarcode = false;
    bool PbolBarcodeEnter = false;
    QString PstrWaveError;
    QString PstrWaveOK;
    // The journal file (DB_JOURNAL_FILE); empty: the standard name.
    QString PstrJournalFile;

    // Screens. The serial thread reads PintScreen.
    std::atomic<int> PintScreen{0};
    int PintBranch = 0;
    static inline int PintDeviceSel = 0;
    bool PbolDebugButtonVisible = false;
    bool PbolAdvancedButtonVisible = false;

    // Gate and motor values of the hidden excitation-light gate.
    int PintGateWlPulseCoef = 0, PintGateBaseLwl = 0, PintGateBaseSwl = 0;
    int PintMotorSpeed = 0, PintLwlOld = 0;
};

}  // namespace Lumedra
