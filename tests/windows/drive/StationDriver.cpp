// Drives a running station from inside its own process, through real mouse
// events, as an operator would: 判定1 on the menu, saving on, one single
// measurement, then the end button and Yes. A Qt generic plugin, so the
// program under test is the unchanged Tavrilo.exe of the packed folder:
//   QT_QPA_GENERIC_PLUGINS=tavrilodrive Tavrilo.exe   (plugin in generic/ beside it)
// TAVRILO_DRIVE_LOG: a file for the steps taken and every message box seen;
// TAVRILO_DRIVE_SAVE: the save folder whose five new files end the measurement;
// TAVRILO_DRIVE_SHOTS: a folder for screenshots of the menu and the graph view.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

class StationDriver : public QObject {
public:
    StationDriver() {
        QTimer::singleShot(0, this, [this] { next(); });
        clock_.start();
    }

private:
    struct Step {
        QString name;
        std::function<bool()> done;  // polled until it holds
    };

    void log(const QString& line) {
        QFile f(env("TAVRILO_DRIVE_LOG"));
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream(&f) << QString::number(clock_.elapsed()) << " ms  " << line << '\n';
    }

    template <typename T = QWidget>
    T* shown(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
                if (w->isVisible() && w->isEnabled()) return w;
        return nullptr;
    }

    void click(QWidget* w) {
        log("click " + w->objectName() + " \"" +
            (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString()) +
            "\"");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void shoot(const QString& name) {
        const QString folder = env("TAVRILO_DRIVE_SHOTS");
        if (folder.isEmpty()) return;
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && screen->grabWindow(0).save(QDir(folder).filePath(name))) log("screenshot " + name);
    }

    // A message box answers: Yes to the end question, else its default button.
    bool answerMessageBox() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The station's own question box: "はい".
            if (auto* yes = top->findChild<QAbstractButton*>(QStringLiteral("btnYes"));
                yes && top->isVisible() && qobject_cast<QDialog*>(top)) {
                log("question: " + top->windowTitle());
                click(yes);
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible()) continue;
            log("message box: " + box->windowTitle() + ": " + box->text());
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (!b) b = box->defaultButton();
            if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
            if (b) click(b);
            return true;
        }
        return false;
    }

    // The saved files and their sizes.
    QMap<QString, qint64> savedFiles() const {
        QMap<QString, qint64> sizes;
        for (const QFileInfo& f : QDir(env("TAVRILO_DRIVE_SAVE")).entryInfoList(QDir::Files))
            sizes[f.fileName()] = f.size();
        return sizes;
    }
    // All five files of the set have grown since the measurement began, and
    // have stopped growing.
    bool rowsWritten() {
        const QMap<QString, qint64> now = savedFiles();
        int grown = 0;
        for (auto it = now.begin(); it != now.end(); ++it)
            if (it.value() > before_.value(it.key(), 0)) ++grown;
        const bool steady = now == last_;
        last_ = now;
        return grown >= 5 && steady;
    }

    // The next look is due before this one acts: a click may open a modal
    // window (the end question) whose own event loop runs until it is answered.
    void next() {
        again();
        if (answerMessageBox()) return;
        if (inStep_ || step_ >= steps_.size()) return;  // the end question is still to come
        inStep_ = true;
        const bool done = steps_[step_].done();
        inStep_ = false;
        if (done) {
            log("done: " + steps_[step_].name);
            ++step_;
            stepClock_.restart();
        } else if (stepClock_.elapsed() > 60000) {
            log("GAVE UP: " + steps_[step_].name);
            QCoreApplication::exit(3);
        }
    }
    void again() {
        QTimer::singleShot(100, this, [this] { next(); });
    }

    QElapsedTimer clock_, stepClock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    std::size_t step_ = 0;
    bool inStep_ = false;
    QMap<QString, qint64> before_, last_;
    const std::vector<Step> steps_ = {
        {"menu shown",
         [this] {
             if (!shown<QPushButton>("btnDev1Sel1")) return false;
             QTest::qWait(1000);  // the menu painted over the start screen
             shoot("menu.png");
             return true;
         }},
        {"判定1",
         [this] {
             auto* b = shown<QPushButton>("btnDev1Sel1");
             return b && (click(b), true);
         }},
        {"saving on",
         [this] {
             auto* b = shown<QPushButton>("chkFileSave");
             if (!b) return false;
             if (!b->isChecked()) click(b);
             return b->isChecked();
         }},
        {"single measurement",
         [this] {
             auto* b = shown<QPushButton>("btnMeasureOne");
             if (!b) return false;
             before_ = savedFiles();
             click(b);
             return true;
         }},
        {"a row in each of the five files", [this] { return rowsWritten(); }},
        {"graph shown",
         [this] {
             QTest::qWait(1500);  // the charts draw the new curves
             shoot("graph.png");
             return true;
         }},
        {"end",
         [this] {
             // What the station told the operator, for the run's record.
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* box = top->findChild<QPlainTextEdit*>(QStringLiteral("txtDisp")))
                     log("log box:\n" + box->toPlainText());
             auto* b = shown<QPushButton>("btnEnd");
             return b && (click(b), true);
         }},
    };
};

class StationDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "drive.json")
public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare(QLatin1String("tavrilodrive"), Qt::CaseInsensitive) == 0 ? new StationDriver
                                                                                    : nullptr;
    }
};

}  // namespace

#include "StationDriver.moc"
