/*
 * Builds a ready-to-run demo folder by driving a real Form1 against a simulated spectrometer and a
 * virtual clock. makeDemoStation writes a first settings file, then a Recorder loads the station
 * from it, records the dark and white references, measures training samples and has runCalibrate
 * build a formula from them. The formula must then estimate further samples closely enough before
 * the final settings are written. The order is fixed, as each stage reads files or station state
 * left by the one before. The first failure ends the run, with the reason in the log.
 */
#include "DemoStation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "base/NumberFormat.h"
#include "core/Form1.h"
#include "device/SimulatedSpectrometer.h"
#include "processing/SpectrumEvaluation.h"
#include "settings/SettingsTable.h"
#include "tools/Calibrating.h"

namespace Lumedra::demo {

namespace fs = std::filesystem;

namespace {

using Target = SimulatedSpectrometer::Target;

// Each training sample becomes one row of samples.csv and one line of samples-ref.csv. The check
// samples are placed afterwards and take no part in building the formula.
constexpr int kTrainingSamples = 24;
constexpr int kCheckSamples = 8;
// An estimate further than this from the sample's property fails the demo.
constexpr double kLargestCheckError = 1.5;

// The demo's settings; every other one reads as its row's default.
// Ten frames per measurement, the first two discarded, the rest summed: the
// simulator puts a new sample in place every ten frames.
using T = SettingTarget;
// clang-format off
const std::map<SettingTarget, std::string> kSettings = {
    {T::Timer, "1000"},          {T::GraphClear, "False"},    {T::Derivative, "0"},       {T::Smoothing, "10"},
    {T::Segment, "10"},          {T::SampleOffset, "0"},      {T::DispGraph, "True"},     {T::Sum, "10"},
    {T::Remove, "2"},            {T::SerialPort, "0"},        {T::RsWait, "500"},         {T::ChannelCount, "512"},
    {T::WaveStart, "340"},       {T::WaveEnd, "780"},         {T::Barcode, "False"},      {T::SumCalc, "True"},
    {T::ParaTimeDefault, "100"}, {T::RsSendSt, "1000"},       {T::RsSendSl, "1"},         {T::MeasureMaxNum, "10"},
    {T::AutoMeasureWait, "200"}, {T::FileSaveOne, "False"},   {T::DebugButton, "True"},   {T::AdvancedButton, "True"},
    {T::JudgeFormula, "False"},  {T::Marker, "True"},         {T::Grid, "True"},          {T::Latest, "False"},
    {T::Monitor, "False"}};
// clang-format on

class QuietDialogs final : public OperatorDialogs {
public:
    // Answers at once in place of an operator, so that the recording never waits for a person.
    // Questions and messages go to the log.
    explicit QuietDialogs(std::ostream& log) : log_(log) {}
    bool askYesNo(const std::string& text, const std::string&) override {
        log_ << "question answered No: " << text << '\n';
        return false;
    }
    void showMessage(const std::string& text, const std::string& caption, MessageIcon) override {
        log_ << caption << ": " << text << '\n';
    }
    // No value stands for a dialog closed without a choice.
    std::optional<std::string> chooseOpenFile(const std::string&) override { return std::nullopt; }

private:
    std::ostream& log_;
};

class SilentSound final : public SoundOutput {
public:
    void playFile(const std::string&, SystemSound) override {}
    void playSystem(SystemSound) override {}
};

// The recording needs no lighting controller: no port opens.
class NoSerialLine final : public SerialLink {
public:
    // Fails with a text, as a port that cannot be opened would; isOpen agrees by staying false.
    bool openPort(const std::string&, std::string& error) override {
        error = "no serial line while recording";
        return false;
    }
    bool closePort(std::string&) override { return true; }
    bool isOpen() const override { return false; }
    void writeLine(const std::string&) override {}
    void write(const std::string&) override {}
    void setHandlers(SerialHandlers) override {}
};

// The settings the recording starts from: no references, no formula (every
// path empty), and a save folder of its own for the reference recordings.
bool writeFirstSettings(const fs::path& folder, std::ostream& log) {
    SettingValues values;
    // Numbers without a row in the table keep this mark, since the loop below fills only those
    // that have one.
    values.fill(std::string(kMissingSetting));
    ProfileDocument doc;
    for (const SettingRow& row : kSettingsTable) {
        // These rows are stored under their own key, not under a number, and must not reach the
        // values array. All but the save folder are left empty.
        if (isInfoRow(row)) {
            doc.set(kInfoSection, row.key,
                    row.target == T::SaveFolder ? (folder / "recording").string() : "");
            continue;
        }
        // The demo's own choice wins over the row's default.
        const auto chosen = kSettings.find(row.target);
        values[row.number] = chosen != kSettings.end() ? chosen->second : settingDefault(row);
    }
    // Writes every number, including those still marked as missing.
    for (int n = 0; n < kSettingCount; ++n) doc.set(kDataSection, settingKey(n), values[n]);
    std::string error;
    if (saveProfileFile(folder / kSettingsFileName, doc, error)) return true;
    log << "demo station: " << error << '\n';
    return false;
}

// A round upper limit for a chart axis: the value rounded up to half decades.
double roundUp(double value) {
    // The logarithm below has no value for zero or less, so such input gets a limit of 1.
    if (value <= 0.0) return 1.0;
    // The power of ten at or below the value; the next line rounds up in steps of half of it.
    // 57750: decade 10000, 5.775 doubled is 11.55, up to 12, halved 6, result 60000. 0.0123 gives
    // 0.015.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    return std::ceil(value / decade * 2.0) / 2.0 * decade;
}

}  // namespace

// Records the folder by driving a station from inside, its controls and
// state included, the way a test does; Form1 names it a friend.
class Recorder {
public:
    Recorder(const fs::path& folder, std::ostream& log)
        : folder_(folder), log_(log), dialogs_(log), station_(services()) {}

    bool run();

private:
    // Runs while station_ is being constructed, so it may use only members declared before it. The
    // station receives plain pointers to them.
    StationServices services() {
        StationServices s;
        s.rc = &sim_;
        s.clock = &clock_;
        s.dialogs = &dialogs_;
        s.sound = &sound_;
        s.serial = &serial_;
        s.programFolder = folder_.string();
        // A request to end the application does not stop the process here; it leaves a flag that
        // run() reads after loading.
        s.endApplication = [this] { settingsRefused_ = true; };
        return s;
    }
    // Returns false in every case, so a caller can log the reason and leave in one statement. The
    // station's display text is added because it holds the station's own messages.
    bool fail(const std::string& why) {
        log_ << "demo station: " << why << "\nstation log:\n"
             << station_.ui.txtDisp->toPlainText().toStdString() << '\n';
        return false;
    }
    bool measureOnce() {
        station_.subMeasureOneStart();
        // Success is read from the end of the display text. If the station's wording changes,
        // every measurement here counts as failed.
        return station_.ui.txtDisp->toPlainText().endsWith(QStringLiteral("Measure:1"));
    }
    bool recordReference(Target target, int minute, const std::string& name);
    bool fitAndLoadFormula();
    bool checkEstimates();
    void writeSettings();

    fs::path folder_;
    std::ostream& log_;
    SimulatedSpectrometer sim_;
    VirtualClock clock_;
    QuietDialogs dialogs_;
    SilentSound sound_;
    NoSerialLine serial_;
    bool settingsRefused_ = false;
    // Must stay below the devices, dialogs and flag it is given: members are constructed in order
    // of declaration and destroyed in reverse, so these exist before the station and outlast it.
    Form1 station_;
    // Gathered over the training samples and used by writeSettings for the derivative chart's
    // range.
    double largestDerivative_ = 0.0;
};

// Leaves the folder complete only when it returns true; the final settings are written after the
// estimates have passed, and a failure before that leaves the first settings in place.
bool Recorder::run() {
    station_.Form1_Load();
    if (settingsRefused_) return fail("the first settings file was refused");
    station_.InitApp();
    if (station_.DeviceHandle == kRcNullHandle) return fail("the simulated spectrometer did not open");

    // The dark level of one frame, with the shutter closed; then the white
    // standard the way samples are measured: summed and dark-corrected.
    if (station_.PbolSUMCalc) station_.btnSUMCalc_Click();
    if (!recordReference(Target::Dark, 0, "dark.csv")) return false;
    station_.ui.txtDarkFile1->setText(QString::fromStdString((folder_ / "dark.csv").string()));
    // The dark file has to be loaded before the white standard is measured, as the white counts
    // are corrected with it.
    station_.PbolDarkFlg1 = station_.FileReadDark();
    // Summing was off for the dark frame; this click switches it on again for the white standard
    // and all samples.
    station_.btnSUMCalc_Click();
    if (!recordReference(Target::White, 1, "white.csv")) return false;
    station_.ui.txtWhiteFile1->setText(QString::fromStdString((folder_ / "white.csv").string()));
    station_.PbolWhiteFlg1 = station_.FileReadWhite();
    if (!station_.PbolDarkFlg1 || !station_.PbolWhiteFlg1)
        return fail("the recorded references do not read back");

    if (!fitAndLoadFormula() || !checkEstimates()) return false;
    writeSettings();
    std::error_code ec;
    // The copies needed from this folder have been made by now. The error code is not looked at,
    // so a folder that cannot be removed does not fail the run.
    fs::remove_all(folder_ / "recording", ec);
    return true;
}

// Measures one target with saving on and keeps the resulting S file under a fixed name. Dark uses
// minute 0, white minute 1 and the training samples minute 2.
bool Recorder::recordReference(Target target, int minute, const std::string& name) {
    sim_.face(target);
    clock_.setLocalNow({2013, 5, 21, 9, minute, 0});
    station_.ui.chkFileSave->setChecked(true);
    // Read after saving is switched on and before the measurement, to know which S file the row
    // goes to.
    const std::string set = station_.PstrFileName.toStdString();
    const bool measured = measureOnce();
    // Saving is switched off before the result is examined, so it is off on the failure path too.
    station_.ui.chkFileSave->setChecked(false);
    if (!measured) return fail("no measurement for " + name);
    std::error_code ec;
    fs::copy_file(folder_ / "recording" / ("S" + set), folder_ / name, fs::copy_options::overwrite_existing,
                  ec);
    if (ec) return fail("cannot keep " + name + ": " + ec.message());
    return true;
}

// The training samples are measured with saving on, so that their S file
// and the laboratory's values (here the simulator's) are left beside the
// station; the formula is then built from them by the calibration builder.
bool Recorder::fitAndLoadFormula() {
    const int n = station_.CH_MAX;
    int h = 0, s = 0;
    // Turns both widths from the settings into channels at the station's channel spacing; the loop
    // over the derivatives needs them to find its ends.
    if (!widthToChannels(*parseDouble(station_.ui.txtSmo->text().toStdString()), station_.PdblWaveUnit, h) ||
        !widthToChannels(*parseDouble(station_.ui.txtSeg->text().toStdString()), station_.PdblWaveUnit, s))
        return fail("processing widths out of reach");

    // No formula is wanted while training. The empty field also serves the check after subCalLoad:
    // text in it then can only come from loading the new formula.
    station_.ui.txtR1Base->clear();
    sim_.face(Target::Sample);
    clock_.setLocalNow({2013, 5, 21, 9, 2, 0});
    station_.ui.chkFileSave->setChecked(true);
    const std::string set = station_.PstrFileName.toStdString();
    std::string reference = "number,property\r\n";
    for (int k = 0; k < kTrainingSamples; ++k) {
        sim_.placeNewSample();
        if (!measureOnce()) return fail("no measurement of training sample " + std::to_string(k + 1));
        // Numbered from 1 in the order measured, which is how the builder pairs a property with
        // its row in samples.csv.
        reference += formatInt(k + 1) + "," + formatGeneral(sim_.sampleProperty()) + "\r\n";
        // Leaves out h channels at the lower end and h + s at the upper, so that values at the
        // edges cannot set the chart's range. With n = 512 and h = s = 5, channels 5 to 501 count.
        for (int c = h; c < n - h - s; ++c)
            largestDerivative_ = std::max(largestDerivative_, std::abs(station_.ParAbs1st[c]));
    }
    station_.ui.chkFileSave->setChecked(false);
    std::error_code ec;
    fs::copy_file(folder_ / "recording" / ("S" + set), folder_ / "samples.csv",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot keep samples.csv: " + ec.message());
    // The temporary stream is closed when the statement ends, so runCalibrate finds the whole
    // file.
    std::ofstream(folder_ / "samples-ref.csv", std::ios::binary | std::ios::trunc) << reference;

    // The demo station keeps the widths the simulator's samples were made for.
    const auto demoWidths = [&] {
        return station_.ui.txtSmo->text().toStdString() + "/" + station_.ui.txtSeg->text().toStdString();
    };
    std::ostringstream report, errors;
    // Runs the builder inside this process, on the files just written and the first settings file.
    // It reports through its return code and the two streams.
    const int built = runCalibrate(
        {"--settings", (folder_ / "Tavrilo.ini").string(), "--white", (folder_ / "white.csv").string(),
         "--dark", (folder_ / "dark.csv").string(), "--reference", (folder_ / "samples-ref.csv").string(),
         "--out", (folder_ / "calibration").string(), "--force", "--widths", demoWidths(),
         (folder_ / "samples.csv").string()},
        folder_.string(), report, errors);
    // Logged before the code is checked, so the report is there to read when building failed.
    log_ << report.str();
    if (built != 0) return fail("no formula could be built: " + errors.str());
    fs::copy_file(folder_ / "calibration" / "formula.fcd", folder_ / "demo.fcd",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot keep demo.fcd: " + ec.message());

    station_.subCalLoad(QString::fromStdString((folder_ / "demo.fcd").string()));
    if (station_.ui.txtR1Base->text().isEmpty()) return fail("demo.fcd does not load");
    return true;
}

bool Recorder::checkEstimates() {
    // The judging limits divide the property range into thirds. A range of 10 to 20 would give
    // 13.33 and 16.67.
    const double low = SimulatedSpectrometer::kPropertyLow;
    const double span = SimulatedSpectrometer::kPropertyHigh - low;
    station_.PbolJudgeFormula1 = false;
    station_.dispJudgeFormula1();
    station_.ui.txtCalLow1->setText(QString::fromStdString(formatFixed(low + span / 3.0, 2)));
    station_.ui.txtCalHigh1->setText(QString::fromStdString(formatFixed(low + 2.0 * span / 3.0, 2)));

    std::set<std::string> letters;
    for (int k = 0; k < kCheckSamples; ++k) {
        sim_.placeNewSample();
        if (!measureOnce()) return fail("no measurement of check sample " + std::to_string(k + 1));
        // A label that holds no number reads as 0 and is then held against the property like any
        // other estimate.
        const double estimate = parseDouble(station_.ui.lblCalcAns1->text().toStdString()).value_or(0.0);
        const std::string letter = station_.ui.lblCalcMoji1->text().toStdString();
        letters.insert(letter);
        log_ << "  check sample: property " << formatFixed(sim_.sampleProperty(), 2) << ", estimate "
             << formatFixed(estimate, 2) << ", judged " << letter << '\n';
        if (std::abs(estimate - sim_.sampleProperty()) > kLargestCheckError)
            return fail("the formula misses a check sample's property");
    }
    // Eight samples with one and the same letter would show nothing of the judging, so at least
    // two different letters are required.
    if (letters.size() < 2) return fail("the limits do not tell the check samples apart");
    return true;
}

void Recorder::writeSettings() {
    // Chart ranges that fit what was recorded: counts up to the white
    // reference, derivatives up to the largest one seen.
    const int n = station_.CH_MAX;
    // Only the first CH_MAX entries belong to the spectrum; the array may be longer.
    const double whitePeak = *std::max_element(station_.PintWhite.begin(), station_.PintWhite.begin() + n);
    const double countsTop = roundUp(whitePeak * 1.05);
    station_.PstrIni[settingNumber(T::Graph1YLower)] = "0";
    station_.PstrIni[settingNumber(T::Graph1YUpper)] = formatGeneral(countsTop);
    station_.PstrIni[settingNumber(T::Graph1YInterval)] = formatGeneral(countsTop / 5.0);
    const double derivativeTop = roundUp(largestDerivative_ * 1.2);
    // The derivative takes either sign, so its axis is symmetric about zero.
    station_.ui.txtYUpper->setText(QString::fromStdString(formatGeneral(derivativeTop)));
    station_.ui.txtYLower->setText(QString::fromStdString(formatGeneral(-derivativeTop)));
    // From here on the station saves to a folder of its own, because run() deletes the recording
    // folder afterwards.
    station_.ui.txtSaveFolder->setText(QString::fromStdString((folder_ / "data").string()));
    station_.SettingIniWrite();
}

bool makeDemoStation(const std::string& folder, std::ostream& log) {
    // The path ends up in the settings and the station's fields, so it must not depend on the
    // current directory.
    const fs::path where = fs::absolute(folder);
    std::error_code ec;
    // Creates the demo folder itself as well, into which the first settings are written next.
    fs::create_directories(where / "recording", ec);
    if (ec) {
        log << "demo station: cannot create " << (where / "recording").string() << ": " << ec.message()
            << '\n';
        return false;
    }
    // The settings file has to be there before the Recorder runs, as the station loads it first.
    if (!writeFirstSettings(where, log)) return false;
    Recorder recorder(where, log);
    return recorder.run();
}

}  // namespace Lumedra::demo
