// Screen switching through the real modal loops: menu, graph view and
// inspection screen, driven by a script that acts each time a screen comes up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <deque>
#include <functional>

#include "screens/FormEasyDisp.h"
#include "screens/FormMenu.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

enum class Screen { Menu, Graph, Inspection };

// What was on screen when a screen came up.
struct Visit {
    Screen screen;
    int loopLevel;       // event loops running; grows when screens nest
    int actionsRunning;  // script actions not yet returned; grows when a showing nests in a call
    int modalScreensUp;  // menu and inspection screens visible
    bool graphViewVisible;
    int pintScreen;
    bool saving;
};

// Watches the menu screen, the inspection screen and the graph view; each
// time one of them comes up it records the visit and, from the event queue,
// runs the next scripted action.
class ScreenDriver final : public QObject {
public:
    explicit ScreenDriver(Form1& form) : f(form) {
        Form1Probe::menu(f)->installEventFilter(this);
        Form1Probe::easyDisp(f)->installEventFilter(this);
        ui.panelMain->installEventFilter(this);
    }

    // Starts at the menu screen, as the start-up does, and returns when the
    // script has ended the station or run out.
    void runFromMenu() {
        QTimer::singleShot(0, &f, [this] { f.ViewMenu(); });
        loop.exec();
    }

    std::deque<std::function<void()>> actions;
    std::vector<Visit> visits;
    QEventLoop loop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The graph view is a panel of the main window, which tests need not
        // show: its own showing counts.
        const bool shown = watched == ui.panelMain ? event->type() == QEvent::ShowToParent
                                                   : event->type() == QEvent::Show && !event->spontaneous();
        if (shown) {
            const Screen s = watched == Form1Probe::menu(f)       ? Screen::Menu
                             : watched == Form1Probe::easyDisp(f) ? Screen::Inspection
                                                                  : Screen::Graph;
            QTimer::singleShot(0, this, [this, s] { act(s); });
        }
        return false;
    }

private:
    void act(Screen s) {
        visits.push_back({s, QThread::currentThread()->loopLevel(), actionsRunning,
                          int(Form1Probe::menu(f)->isVisible()) + int(Form1Probe::easyDisp(f)->isVisible()),
                          !ui.panelMain->isHidden(), state.PintScreen.load(),
                          Form1Probe::fileSet(f).saving()});
        if (actions.empty()) {
            loop.quit();
            if (s == Screen::Graph) return;
            ADD_FAILURE() << "a screen came up after the script ended";
            state.PintBranch = 99;
            (s == Screen::Menu ? static_cast<QDialog*>(Form1Probe::menu(f)) : Form1Probe::easyDisp(f))
                ->done(0);
            return;
        }
        auto next = std::move(actions.front());
        actions.pop_front();
        ++actionsRunning;
        next();
        --actionsRunning;
    }

    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    int actionsRunning = 0;
};

class ScreenSwitching : public ::testing::Test {
protected:
    ScreenSwitching() {
        st.load();
        driver = std::make_unique<ScreenDriver>(f);
    }

    // Script steps.
    void select() {
        actions().push_back([this] { Form1Probe::menu(f)->btnDev1Sel1->click(); });
    }
    void inspect() {
        actions().push_back([this] { ui.btnEasyDisp->click(); });
    }
    void menuFromGraph() {
        actions().push_back([this] { ui.btnMenu->click(); });
    }
    void onInspection(QPushButton* FormEasyDisp::*button) {
        actions().push_back([this, button] { (Form1Probe::easyDisp(f)->*button)->click(); });
    }
    void endOnMenu() {
        actions().push_back([this] {
            driver->loop.quit();  // takes effect once the station has ended
            st.dialogs.answers = {true};
            Form1Probe::menu(f)->btnClose->click();
        });
    }
    std::deque<std::function<void()>>& actions() { return driver->actions; }

    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    std::unique_ptr<ScreenDriver> driver;
};

TEST_F(ScreenSwitching, RoundTripsNeverNestScreens) {
    constexpr int kRounds = 12;
    for (int i = 0; i < kRounds; ++i) {
        select();
        inspect();
        onInspection(&FormEasyDisp::btnMenu);
    }
    endOnMenu();
    driver->runFromMenu();

    ASSERT_EQ(driver->visits.size(), 3u * kRounds + 1);
    const int menuLevel = driver->visits.front().loopLevel;
    for (size_t i = 0; i < driver->visits.size(); ++i) {
        const Visit& v = driver->visits[i];
        SCOPED_TRACE(i);
        switch (v.screen) {
            case Screen::Menu:
            case Screen::Inspection:
                EXPECT_EQ(v.loopLevel, menuLevel);  // each showing starts from the same queue
                // The menu opens from the queue, the inspection screen from its button.
                EXPECT_EQ(v.actionsRunning, v.screen == Screen::Menu ? 0 : 1);
                EXPECT_EQ(v.modalScreensUp, 1);
                EXPECT_FALSE(v.graphViewVisible);
                EXPECT_EQ(v.pintScreen, v.screen == Screen::Menu ? 1 : 2);
                break;
            case Screen::Graph:
                EXPECT_EQ(v.loopLevel, menuLevel - 1);
                EXPECT_EQ(v.actionsRunning, 0);
                EXPECT_EQ(v.modalScreensUp, 0);
                EXPECT_EQ(v.pintScreen, 3);
                break;
        }
    }
    EXPECT_TRUE(Form1Probe::closing(f));
}

TEST_F(ScreenSwitching, InspectionSwitchesSavingOnAndEveryWayOutSwitchesItOff) {
    select();
    inspect();
    onInspection(&FormEasyDisp::btnGraphMode);  // to the graph view
    inspect();
    onInspection(&FormEasyDisp::btnMenu);  // to the menu screen
    select();
    inspect();
    actions().push_back([this] {
        st.dialogs.answers = {false};  // declined: the screen stays, still saving
        Form1Probe::easyDisp(f)->btnEnd->click();
        EXPECT_TRUE(Form1Probe::easyDisp(f)->isVisible());
        EXPECT_TRUE(Form1Probe::fileSet(f).saving());
        driver->loop.quit();
        st.dialogs.answers = {true};
        Form1Probe::easyDisp(f)->btnEnd->click();
    });
    driver->runFromMenu();

    std::vector<std::pair<Screen, bool>> seen;
    for (const Visit& v : driver->visits) seen.emplace_back(v.screen, v.saving);
    const std::vector<std::pair<Screen, bool>> expected{
        {Screen::Menu, false},  {Screen::Graph, false},     {Screen::Inspection, true},
        {Screen::Graph, false}, {Screen::Inspection, true}, {Screen::Menu, false},
        {Screen::Graph, false}, {Screen::Inspection, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(Form1Probe::closing(f));
    EXPECT_FALSE(Form1Probe::fileSet(f).saving());
    EXPECT_FALSE(ui.chkFileSave->isChecked());
}

TEST_F(ScreenSwitching, EnteringWhileSavingContinuesTheFileSet) {
    select();
    actions().push_back([this] {
        ui.chkFileSave->setChecked(true);
        Form1Probe::countMeasurements(f, 7);  // records already in the set
        ui.btnEasyDisp->click();
    });
    actions().push_back([this] {
        EXPECT_EQ(Form1Probe::fileSet(f).counter(), 7);
        Form1Probe::easyDisp(f)->btnGraphMode->click();
    });
    driver->runFromMenu();
    EXPECT_FALSE(Form1Probe::fileSet(f).saving());
}

TEST_F(ScreenSwitching, MenuButtonOfTheGraphViewSwitchesSavingOff) {
    select();
    actions().push_back([this] {
        ui.chkFileSave->setChecked(true);
        ui.btnMenu->click();
    });
    endOnMenu();
    driver->runFromMenu();
    ASSERT_EQ(driver->visits.size(), 3u);
    EXPECT_FALSE(driver->visits[2].saving);
}

TEST_F(ScreenSwitching, DecliningTheEndOnTheMenuKeepsTheMenu) {
    actions().push_back([this] {
        st.dialogs.answers = {false};
        Form1Probe::menu(f)->btnClose->click();
        EXPECT_TRUE(Form1Probe::menu(f)->isVisible());
        EXPECT_EQ(state.PintBranch, 0);
        Form1Probe::menu(f)->btnDev1Sel1->click();
    });
    driver->runFromMenu();
    EXPECT_FALSE(Form1Probe::closing(f));
    ASSERT_EQ(driver->visits.size(), 2u);
    EXPECT_EQ(driver->visits[1].screen, Screen::Graph);
    EXPECT_TRUE(driver->visits[1].graphViewVisible);
}

// Escape and a window manager's close leave neither screen: only their
// buttons do, each with its request and the saving switch handled.
TEST_F(ScreenSwitching, EscapeLeavesNoScreen) {
    auto escape = [](QWidget* w) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    actions().push_back([this, escape] {
        escape(Form1Probe::menu(f));
        EXPECT_TRUE(Form1Probe::menu(f)->isVisible());
        Form1Probe::menu(f)->btnDev1Sel1->click();
    });
    inspect();
    actions().push_back([this, escape] {
        escape(Form1Probe::easyDisp(f));
        EXPECT_TRUE(Form1Probe::easyDisp(f)->isVisible());
        EXPECT_TRUE(Form1Probe::fileSet(f).saving());
        Form1Probe::easyDisp(f)->btnGraphMode->click();
    });
    driver->runFromMenu();
    EXPECT_FALSE(Form1Probe::fileSet(f).saving());
}

TEST_F(ScreenSwitching, ConnectionCheckEndsWithEveryButtonEnabled) {
    actions().push_back([this] {
        Form1Probe::menu(f)->btnDeviceCheck->click();
        for (QWidget* b : {static_cast<QWidget*>(Form1Probe::menu(f)->btnDeviceCheck),
                           static_cast<QWidget*>(Form1Probe::menu(f)->btnClose),
                           static_cast<QWidget*>(Form1Probe::menu(f)->btnDev1Sel1)})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(state.PintScreen, 1);  // still on the menu screen
        Form1Probe::menu(f)->btnDev1Sel1->click();
    });
    driver->runFromMenu();
    EXPECT_EQ(driver->visits.size(), 2u);
}

}  // namespace
