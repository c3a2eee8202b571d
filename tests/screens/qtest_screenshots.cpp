#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <deque>
#include <functional>

#include "screens/FormEasyDisp.h"
#include "screens/FormInfo.h"
#include "screens/FormMenu.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

// Not a check: a tool that walks the real screen flow (start-up, menu, graph
// view, every settings page, information, inspection, end) and writes a
// picture of each at the size of the screen it runs on. Run under a display
// server of the wanted size with TAVRILO_SHOTS naming the folder, e.g.
//   TAVRILO_SHOTS=shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1366x768x24"
//   build/tests/station_tests_screens --gtest_filter=ScreenShots.*
// and, to start from a station folder's files, TAVRILO_SHOTS_STATION naming it.
TEST(ScreenShots, EveryScreenAndPage) {
    const QString dir = qEnvironmentVariable("TAVRILO_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set TAVRILO_SHOTS to a folder to take the screenshots";
    QDir().mkpath(dir);
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());

    // A station folder (settings, references, formula) to start from, such as the demo's.
    TestStation st;
    const QString station = qEnvironmentVariable("TAVRILO_SHOTS_STATION");
    if (!station.isEmpty())
        for (const QFileInfo& file : QDir(station).entryInfoList(QDir::Files))
            QFile::copy(file.filePath(), QString::fromStdString(st.dir.file(file.fileName().toStdString())));
    st.load();
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);

    // Whole screen, so that a window not covering it shows.
    auto shoot = [&](const QString& name) {
        QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + suffix);
    };

    // Each step arms the next before acting, since acting may open a modal screen.
    std::deque<std::function<void()>> steps;
    bool finished = false;
    std::function<void()> next = [&] {
        if (steps.empty()) return;
        auto step = std::move(steps.front());
        steps.pop_front();
        QTimer::singleShot(300, &f, next);
        step();
    };

    steps.push_back([&] { shoot("menu"); });
    steps.push_back([&] { Form1Probe::menu(f)->btnDev1Sel1->click(); });
    steps.push_back([&] {
        for (int i = 0; i < 5; ++i) ui.btnMeasureOne->click();
    });
    steps.push_back([&] { shoot("graph"); });
    steps.push_back([&] { ui.btnSoftSetting->click(); });
    const std::pair<QPushButton*, const char*> tabs[] = {
        {ui.btnTabSoftSetting, "page_software"}, {ui.btnTabChCorrect, "page_channels"},
        {ui.btnTabCondition, "page_conditions"}, {ui.btnTabParameter, "page_parameters"},
        {ui.btnTabAdvanced, "page_advanced"},    {ui.btnTabDebug, "page_debug"}};
    for (const auto& [tab, name] : tabs) {
        steps.push_back([tab] { tab->click(); });
        steps.push_back([&shoot, name] { shoot(name); });
    }
    steps.push_back([&] { ui.btnSoftInfo->click(); });
    steps.push_back([&] {
        shoot("information");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<FormInfo*>(w)) info->btnClose->click();
    });
    steps.push_back([&] { ui.btnBack->click(); });
    steps.push_back([&] {
        state.PbolBarcode = true;
        ui.btnEasyDisp->click();
    });
    steps.push_back([&] {
        for (const char* code : {"LOT-0001", "LOT-0002", "LOT-0003"}) {
            Form1Probe::easyDisp(f)->txtBarcode->setText(QString::fromLatin1(code));
            Form1Probe::easyDisp(f)->btnMeasure->click();
        }
        shoot("inspection");
    });
    steps.push_back([&] { Form1Probe::easyDisp(f)->btnMenu->click(); });
    steps.push_back([&] {
        st.dialogs.answers = {true};
        finished = true;
        Form1Probe::menu(f)->btnClose->click();
    });

    QTimer::singleShot(1000, &f, next);
    f.show();
    while (!finished) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    EXPECT_TRUE(Form1Probe::closing(f));
}
