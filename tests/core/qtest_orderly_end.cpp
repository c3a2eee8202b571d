// SIGTERM and SIGHUP (a service stop, a closed session) end the station as
// the end button does after Yes: settings written, spectrometer and port
// closed, no question asked of an operator who may not be there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <filesystem>

#include "core/QtOrderlyEnd.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

TEST(OrderlyEnd, TheSystemsEndSignalsRunTheOrderlyExit) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        auto* rc = new ScriptedRcLibrary;
        TestStation st{std::unique_ptr<RcLibrary>(rc)};
        st.load();
        Form1& f = *st.form;
        Form1Controls& ui = Form1Probe::ui(f);
        ui.cboRS232->setCurrentIndex(3);
        f.RS232CReset();
        ASSERT_TRUE(Form1Probe::serialOpen(f));
        ASSERT_TRUE(rc->isOpen());
        ui.txtSmo->setText("12");
        const std::string ini = st.dir.file("Tavrilo.ini");
        std::filesystem::remove(ini);
        const int closesBefore = st.serial.closes;

        QtOrderlyEnd requests;
        endStationOnRequest(requests, f);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Form1Probe::closing(f));  // nothing happens without a request

        ::kill(::getpid(), signal);
        for (int i = 0; i < 200 && !Form1Probe::closing(f); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        EXPECT_TRUE(Form1Probe::closing(f));
        EXPECT_TRUE(st.dialogs.questions.empty());
        ASSERT_TRUE(std::filesystem::exists(ini));
        EXPECT_NE(TempDir::read(ini).find("DATA016=12"), std::string::npos);
        EXPECT_FALSE(rc->isOpen());
        EXPECT_FALSE(Form1Probe::serialOpen(f));
        EXPECT_EQ(st.serial.closes, closesBefore + 1);
    }
}
