// The controller's trigger is acknowledged by the link's own thread while a
// measurement holds the user-interface thread: the station answers "X" at
// once, and the trigger's log line and measurement follow once the screens
// are free again.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <thread>

#include "io/QtSerialLink.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_ControllerLine.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 8;

// What the frame read saw while it held the user-interface thread.
struct BlockedFrame {
    bool seen = false;
    bool onUiThread = false;
    bool measuring = false;  // a single measurement was running
    bool announced = false;  // its "LF" had gone out before the frame
    bool replied = false;    // "X" LF came back within the bound
    bool logQuiet = false;   // the trigger's log line had not been shown yet
};

class SerialReplyWhileBlocked : public ::testing::Test {
protected:
    SerialReplyWhileBlocked() : rc(new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(rc)), f(*st.form) {}

    void SetUp() override {
        if (!line.skipReason().empty()) GTEST_SKIP() << line.skipReason();
        rc->frameGenerator = [this](int given) {
            if (given == 0) {
                // Read the frame as a slow unit would deliver it: the
                // controller triggers meanwhile and waits for its answer.
                blocked.seen = true;
                blocked.onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                blocked.measuring = state.PbolMeasureOne;
                blocked.announced = line.await("LF\r\n", std::chrono::seconds(5));
                line.forget();
                line.sendNow("CC\r");
                blocked.replied = line.await("X\n", std::chrono::seconds(5));
                blocked.logQuiet = !st.logContains("CC:");
            }
            return std::vector<std::uint16_t>(kChannels, 1000);
        };
        st.writeSettings("[DB_DATA]\nDATA026=" + std::to_string(kChannels) +
                         "\nDATA027=600\nDATA028=840\n[DB_INFO]\nDB_SAVE_FOLDER=" + st.dir.file("data") +
                         "\n");
        st.load();
        ui.txtSUM->setText("2");
        ui.txtRemove->setText("0");

        Form1Probe::services(f).serial = &link;
        ui.cboRS232->setCurrentIndex(ui.cboRS232->findText(QString::fromStdString(line.portName())));
        f.RS232CReset();
        ASSERT_TRUE(Form1Probe::serialOpen(f));
        state.PintScreen = 3;  // the graph view: triggers are taken
        ui.txtDisp->clear();
    }

    int measured() const {
        int n = 0;
        for (const auto& l : st.log()) n += l == "Measure:1";
        return n;
    }

    ControllerLine line;
    QtSerialLink link;  // outlives the station, as in the program
    ScriptedRcLibrary* rc;
    TestStation st;
    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    BlockedFrame blocked;
};

}  // namespace

TEST_F(SerialReplyWhileBlocked, TriggerIsAnsweredWhileTheMeasurementHoldsTheScreens) {
    f.btnMeasureOne_Click();

    ASSERT_TRUE(blocked.seen);
    EXPECT_TRUE(blocked.onUiThread);
    EXPECT_TRUE(blocked.measuring);
    EXPECT_TRUE(blocked.announced);
    EXPECT_TRUE(blocked.replied) << "heard: " << line.heard();
    EXPECT_TRUE(blocked.logQuiet);  // nothing of the trigger reached the screens while blocked
    EXPECT_EQ(measured(), 1);

    // Once free, the screens take what the trigger posted: its log line and
    // one more measurement, started without the "LF" of a measurement of its own.
    EXPECT_TRUE(waitUntil([&] { return st.logContains("CC:0 : 0") && measured() == 2; }));
    EXPECT_TRUE(st.logContains("CC:0 : 0"));
    EXPECT_EQ(line.heard().find("LF"), std::string::npos);
    EXPECT_FALSE(state.PbolPushFlag);
    EXPECT_FALSE(state.PbolMeasureOne);
}
