// What the working screens (graph view and inspection screen) tell the
// operator beside the result, so that nothing there misleads: a file set that
// lost rows, a missing reference or formula, a formula made for other
// processing, a scan that went nowhere, a measurement under way, no pass
// colour before a result; and the end question a station can answer safely.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <fstream>

#include "core/QtOperatorDialogs.h"
#include "files/FileAccess.h"
#include "screens/FormEasyDisp.h"
#include "screens/Layout.h"
#include "screens/QtQuestionBox.h"
#include "screens/QtScreenLook.h"
#include "screens/qt_ArrangementCheck.h"
#include "support/ScriptedRcLibrary.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

constexpr int kChannels = 4;
const std::string kHeader = "Tavrilo,2013/05/21 9:05:07,\r\n,,,,,,,,,,,,,,600,680,760,840\r\n";
const std::string kLead = "1, ,A,0.0000,0,0,0,0,0,0,0,0,0,0,";
// Made with smoothing and segment 16 nm, first derivative.
const std::string kFormula =
    "Tavrilo calibration formula\r\nSamples,40\r\nSmoothing,16\r\nSegment,16\r\n4\r\n"
    "Derivative,11\r\n6\r\n7\r\n8\r\n9\r\nIntercept,1.5\r\nTerm1,2,700\r\nTerm2,0,700\r\n";

// The disk, refusing every append to a file whose path holds `refusing`.
class RefusingDisk final : public DataFileSink {
public:
    std::optional<std::string> append(const std::string& path, std::string_view bytes) override {
        if (!refusing.empty() && path.find(refusing) != std::string::npos)
            return "ファイルに書き込めません: '" + path + "' (No space left on device)";
        return diskFileSink().append(path, bytes);
    }
    void takeBack(const std::string& path, std::size_t bytes) override {
        diskFileSink().takeBack(path, bytes);
    }
    std::string refusing;
};

struct Start {
    bool white = true, dark = true, formula = true;
    std::string smoothing = "16";
};

// A station of four channels started from its settings file, references and
// formula given by path (a missing one by a path that leads nowhere).
struct Station {
    explicit Station(const Start& start = {})
        : rc(new ScriptedRcLibrary), st(std::unique_ptr<RcLibrary>(rc)), f(*st.form) {
        rc->channelCount = kChannels;
        rc->frameGenerator = [this](int) {
            measuringShown.push_back(ui.btnMeasureOne->text() + "|" +
                                     Form1Probe::easyDisp(f)->btnMeasure->text());
            return std::vector<std::uint16_t>(kChannels, 2000);
        };
        const std::string none = st.dir.file("none.csv");
        const std::string white = st.dir.write("white.csv", kHeader + kLead + "3000,3000,3000,3000\r\n");
        const std::string dark = st.dir.write("dark.csv", kHeader + kLead + "100,100,100,100\r\n");
        const std::string formula = st.dir.write("made.fcd", kFormula);
        st.writeSettings(
            "[DB_DATA]\nDATA016=" + start.smoothing +
            "\nDATA011=1000\nDATA017=16\nDATA022=2\nDATA023=0\nDATA026=4\nDATA027=600\nDATA028=840\n"
            "DATA039=1\n"
            "[DB_INFO]\nDB_SAVE_FOLDER=" +
            st.dir.file("data") + "\nDB_WHITE_FILE=" + (start.white ? white : none) + "\nDB_DARK_FILE=" +
            (start.dark ? dark : none) + "\nDB_CALC_FILE=" + (start.formula ? formula : none) + "\n");
        st.load();
    }

    FormEasyDisp& easy() const { return *Form1Probe::easyDisp(f); }
    // The alert of both working screens, which must say the same; empty while hidden.
    std::string alert() const {
        EXPECT_EQ(ui.lblAlert->isHidden(), easy().lblAlert->isHidden());
        EXPECT_EQ(ui.lblAlert->text(), easy().lblAlert->text());
        return ui.lblAlert->isHidden() ? std::string() : ui.lblAlert->text().toStdString();
    }
    std::string lastSound() const { return st.sound.played.empty() ? std::string() : st.sound.played.back(); }
    // Counters (cell 1) of the rows of one file of the running set.
    std::vector<int> rows(const std::string& prefix) const {
        std::vector<int> numbers;
        std::ifstream in(st.dir.file("data") + "/" + prefix + state.PstrFileName.toStdString(),
                         std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] >= '1' && line[0] <= '9') numbers.push_back(std::stoi(line));
        return numbers;
    }

    ScriptedRcLibrary* rc;
    TestStation st;
    Form1& f;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
    std::vector<QString> measuringShown;  // the measure buttons' captions at each frame
};

void typeInto(QWidget* w, const QString& text) {
    for (QChar c : text) pressKey(w, c.toUpper().unicode(), QString(c));
}

// --------------------------------------------------------------- file set

// A write the file set could not take shows at once on both working screens,
// with the error sound, and stays until a write goes through; the counts show
// what the set holds.
TEST(WorkingScreens, FailedSaveShowsUntilAWriteGoesThroughAndTheCountIsWhatTheSetHolds) {
    struct Case {
        std::string refusing;
        int countAfter;  // after one good and one refused measurement
        std::vector<int> sRows;
    };
    for (const Case& c : {Case{"S", 1, {1, 2}}, Case{"C", 2, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(c.refusing);
        Station s;
        Form1& f = s.f;
        Form1State& state = Form1Probe::state(f);
        Form1Controls& ui = Form1Probe::ui(f);
        RefusingDisk disk;
        Form1Probe::dataFileSink(f) = &disk;
        ui.chkFileSave->click();
        ASSERT_TRUE(Form1Probe::fileSet(f).saving());
        ui.btnMeasureOne->click();
        EXPECT_EQ(ui.lblFileNum->text(), "1");
        EXPECT_EQ(s.alert(), "");

        disk.refusing = c.refusing + state.PstrFileName.toStdString();
        ui.btnMeasureOne->click();
        EXPECT_EQ(ui.chkFileSave->text(), "保存エラー");
        EXPECT_EQ(shownBackColour(ui.chkFileSave), kAlarmRed);
        EXPECT_EQ(s.alert(), "保存エラー");
        EXPECT_EQ(s.lastSound(), "exclamation");
        const QString count = QString::number(c.countAfter);
        EXPECT_EQ(ui.lblFileNum->text(), count);
        EXPECT_EQ(s.easy().lblDataNum->text(), count);

        ui.btnMeasure->click();  // a continuous cycle of one, still refused: the error stands
        while (state.PbolMeasureFlg) f.timer1_Tick();
        EXPECT_EQ(s.alert(), "保存エラー");

        disk.refusing.clear();
        ui.btnMeasureOne->click();
        EXPECT_EQ(ui.chkFileSave->text(), "保存中");
        EXPECT_EQ(s.alert(), "");
        EXPECT_EQ(s.rows("S"), c.sRows);
        EXPECT_EQ(ui.lblFileNum->text(), QString::number(c.sRows.back()));
    }
}

TEST(WorkingScreens, FileSetThatCannotBeBegunShowsOnTheInspectionScreen) {
    Station s;
    RefusingDisk disk;
    disk.refusing = ".csv";  // every file of the set
    Form1Probe::dataFileSink(s.f) = &disk;
    QTimer::singleShot(0, &s.easy(), [&] {
        EXPECT_EQ(s.alert(), "保存エラー");
        EXPECT_EQ(s.lastSound(), "exclamation");
        s.easy().btnGraphMode->click();
    });
    s.ui.btnEasyDisp->click();
    EXPECT_FALSE(Form1Probe::fileSet(s.f).saving());
    EXPECT_EQ(s.alert(), "保存エラー");  // lost rows stay said after the set ended
}

// ------------------------------------------------ references and formula

// Said from the start, before any measurement, on both working screens.
TEST(WorkingScreens, MissingReferenceOrFormulaShowsFromTheStart) {
    struct Case {
        Start start;
        std::string said;
    };
    const Case cases[] = {
        {{}, ""},
        {{false, false, false}, "白・暗基準なし　検量式なし"},
        {{false, true, true}, "白基準なし"},
        {{true, false, true}, "暗基準なし"},
        {{true, true, false}, "検量式なし"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Station s(c.start);
        EXPECT_EQ(s.alert(), c.said);
        EXPECT_EQ(s.state.PlngMeasureNum, 0);
    }
    // Loading the missing reference takes its word away.
    Station s({false, true, true});
    s.ui.btnSoftSetting->click();
    s.ui.btnTabChCorrect->click();
    s.st.dialogs.files = {s.st.dir.file("white.csv")};
    s.ui.btnOpenWhite1->click();
    EXPECT_EQ(s.alert(), "");
}

// A formula made for other processing is marked until the processing or the
// formula changes, each change made by the operator's keys.
TEST(WorkingScreens, FormulaMadeForOtherProcessingIsMarkedUntilEitherChanges) {
    struct Case {
        QLineEdit* (*field)(Form1&);
        QString typed;  // after the last character is taken away
    };
    const Case cases[] = {
        {[](Form1& f) { return Form1Probe::ui(f).txtSmo; },
         QStringLiteral("16")},  // the processing now agrees
        {[](Form1& f) { return Form1Probe::ui(f).txtR1Base; },
         QStringLiteral("7")},  // a typed formula records nothing
    };
    for (const Case& c : cases) {
        Station s({.smoothing = "8"});
        EXPECT_EQ(s.alert(), "検量式と処理条件が違います");
        s.ui.btnMeasureOne->click();
        EXPECT_EQ(s.alert(), "検量式と処理条件が違います");
        QLineEdit* field = c.field(s.f);
        SCOPED_TRACE(field->objectName().toStdString());
        s.ui.btnSoftSetting->click();
        (field == s.ui.txtSmo ? s.ui.btnTabSoftSetting : s.ui.btnTabAdvanced)->click();  // the field's page
        focusIn(field);
        pressKey(field, Qt::Key_Backspace);
        typeInto(field, c.typed);
        focusOut(field);
        EXPECT_EQ(s.alert(), "");
    }
    // The derivative switched by its button marks it too.
    Station s;
    s.ui.btnDiff2->click();
    EXPECT_EQ(s.alert(), "検量式と処理条件が違います");
}

// ---------------------------------------------------------------- barcode

// A code scanned while the link is off lands on a button: nothing starts,
// and the screen says why; a refused code is said until the next key.
TEST(WorkingScreens, ScanWithTheLinkOffAndARefusedCodeAreSaidOnTheScreen) {
    Station s;
    Form1& f = s.f;
    Form1State& state = Form1Probe::state(f);
    FormEasyDisp& e = s.easy();
    state.PbolBarcode = false;
    e.show();
    e.btnMeasure->setFocus();
    ASSERT_EQ(e.focusWidget(), e.btnMeasure);
    typeInto(e.btnMeasure, QStringLiteral("LOT0042"));
    pressKey(e.btnMeasure, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(s.alert(), "バーコード連動がオフです");
    EXPECT_EQ(s.lastSound(), "exclamation");
    EXPECT_EQ(state.PlngMeasureNum, 0) << "the scan started a measurement";
    e.btnMeasure->click();
    EXPECT_EQ(state.PlngMeasureNum, 1);
    EXPECT_EQ(s.alert(), "");  // a measurement begun takes the word away

    // The graph view, where no control has the focus.
    if (QWidget* focus = f.focusWidget()) focus->clearFocus();
    typeInto(&f, QStringLiteral("LOT0043"));
    pressKey(&f, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(s.alert(), "バーコード連動がオフです");

    e.btnAutoTrigger->click();  // the link on: the word goes, the field takes the scan
    EXPECT_EQ(s.alert(), "");
    typeInto(e.txtBarcode, QStringLiteral("AB1"));
    pressKey(e.txtBarcode, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(s.alert(), "バーコードが短すぎます");
    EXPECT_EQ(s.lastSound(), "exclamation");
    typeInto(e.txtBarcode, QStringLiteral("L"));  // the next code begins
    EXPECT_EQ(s.alert(), "");
    e.hide();
}

// --------------------------------------------------- measurement under way

TEST(WorkingScreens, SingleMeasurementShowsThatItRuns) {
    Station s;
    s.ui.btnMeasureOne->click();
    ASSERT_EQ(s.measuringShown.size(), 2u);
    for (const QString& shown : s.measuringShown) EXPECT_EQ(shown, "計測中|計測中");
    EXPECT_EQ(s.ui.btnMeasureOne->text(), "単発計測");
    EXPECT_EQ(s.easy().btnMeasure->text(), "計   測");

    // From the inspection screen's button too, and back after a frame that failed.
    s.rc->codes["RC_GetSensorData"] = {5};
    s.measuringShown.clear();
    s.easy().btnMeasure->click();
    EXPECT_EQ(s.ui.btnMeasureOne->text(), "単発計測");
    EXPECT_EQ(s.easy().btnMeasure->text(), "計   測");
}

// ------------------------------------------------------------- judgement

TEST(WorkingScreens, NoPassColourBeforeTheFirstResult) {
    Station s;
    for (QLabel* letter : {s.ui.lblCalcMoji1, s.easy().lblCalcMoji}) {
        EXPECT_EQ(letter->text(), "-");
        EXPECT_EQ(shownBackColour(letter), kJudgeNone) << letter->objectName().toStdString();
    }
    s.ui.btnMeasureOne->click();
    const QColor judged = shownBackColour(s.ui.lblCalcMoji1);
    EXPECT_TRUE(judged == kJudgeA || judged == kJudgeB || judged == kJudgeC);
    EXPECT_EQ(shownBackColour(s.easy().lblCalcMoji), judged);
}

// ------------------------------------------------------------ the layout

// The alerts at their longest stay on both working screens, whole or elided,
// beside everything else there.
TEST(WorkingScreens, AlertsKeepTheScreensReadable) {
    Station s({false, false, false, "16"});
    FormEasyDisp& e = s.easy();
    e.lblTitle->setText(QStringLiteral("判定1"));
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const QRect screen(QPoint(0, 0), size);
        s.f.RelocationFormMain(size.width(), size.height());
        s.f.RelocationFormSub(size.width(), size.height());
        s.f.resize(size);
        e.layOut(size.width(), size.height());
        e.resize(size);
        s.state.PbolBarcode = false;
        if (QWidget* focus = s.f.focusWidget()) focus->clearFocus();
        typeInto(&s.f, QStringLiteral("X1"));
        pressKey(&s.f, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_EQ(s.alert(), "白・暗基準なし　検量式なし　バーコード連動がオフです");
        expectArranged(&s.f, screen);
        expectArranged(&e, screen);
        // Beside the title, not over it.
        const int titleWidth = e.lblTitle->fontMetrics().horizontalAdvance(e.lblTitle->text());
        EXPECT_GE(e.lblAlert->x(), (e.lblTitle->width() + titleWidth) / 2);
    }
}

// ------------------------------------------------------- the end question

int commandButtonHeight() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return layoutMain(screen.width(), screen.height()).buttonHeight;
}

// Framed and captioned where no window manager does it; buttons of the
// command column's size; "いいえ" the default.
TEST(EndQuestion, StandsApartWithStationSizedButtonsAndNoAsDefault) {
    for (const bool framedBySystem : {true, false}) {
        SCOPED_TRACE(framedBySystem);
        QuestionBox box(nullptr, QStringLiteral("本当に終了してもよろしいですか？"), QStringLiteral("確認"),
                        framedBySystem);
        EXPECT_EQ(box.windowTitle(), "確認");
        EXPECT_EQ(box.btnYes->text(), "はい");
        EXPECT_EQ(box.btnNo->text(), "いいえ");
        for (QPushButton* b : {box.btnYes, box.btnNo})
            EXPECT_EQ(b->size(), QSize(MainDesign{}.buttonWidth, commandButtonHeight()));
        EXPECT_TRUE(box.btnNo->isDefault());
        EXPECT_FALSE(box.btnYes->isDefault());
        EXPECT_LT(box.btnYes->x(), box.btnNo->x());
        EXPECT_EQ(box.drawsOwnFrame(), !framedBySystem);
        expectArranged(&box, box.rect());
        if (framedBySystem) continue;
        EXPECT_EQ(box.lblCaption->text(), "確認");
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        // In the picture's own pixels, whatever the scale.
        const QImage image = box.grab().toImage();
        const int w = image.width(), h = image.height();
        const qreal scale = image.devicePixelRatio();
        for (const QPoint at : {QPoint(0, 0), QPoint(1, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_EQ(image.pixelColor(at), kFrameBorder) << at.x() << "," << at.y();
        EXPECT_EQ(image.pixelColor(w - int(12 * scale), int(16 * scale)), kNavy);  // the caption bar
    }
}

// Asked through the station's dialogs, as the end button asks it: Enter and
// Escape keep the station running; only "はい" ends it.
TEST(EndQuestion, OnlyYesProceeds) {
    struct Case {
        const char* answer;
        bool proceeds;
    };
    for (const Case& c :
         {Case{"Enter", false}, Case{"Escape", false}, Case{"はい", true}, Case{"いいえ", false}}) {
        SCOPED_TRACE(c.answer);
        QWidget owner;
        QtOperatorDialogs dialogs(&owner);
        QTimer::singleShot(0, &owner, [&] {
            auto* box = qobject_cast<QuestionBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->focusWidget(), box->btnNo);
            const QString answer = QString::fromUtf8(c.answer);
            if (answer == "Enter")
                pressKey(box->focusWidget(), Qt::Key_Return, QStringLiteral("\r"));
            else if (answer == "Escape")
                pressKey(box->focusWidget(), Qt::Key_Escape);
            else
                (answer == "はい" ? box->btnYes : box->btnNo)->click();
        });
        EXPECT_EQ(dialogs.askYesNo("本当に終了してもよろしいですか？", "確認"), c.proceeds);
    }
}

}  // namespace
