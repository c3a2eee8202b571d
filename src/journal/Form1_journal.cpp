// The station's journal rows: one per finished measurement and per
// re-evaluated row of "データ読込", built from what the station holds at that
// moment and handed to the journal's own thread.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSysInfo>
#include <map>

#include "base/NumberFormat.h"
#include "core/Form1.h"
#include "journal/JournalSchema.h"
#include "journal/JournalTime.h"
#include "journal/JournalWriter.h"
#include "settings/SettingsTable.h"

namespace Lumedra {
namespace {

std::string str(const QString& text) { return text.toStdString(); }
std::string text(const QLineEdit* field) { return str(field->text()); }

// SHA-256 of a file's content, taken again only when its size or time changed.
std::string fileHash(const QString& path) {
    struct Known {
        qint64 size = -1;
        QDateTime modified;
        std::string hash;
    };
    static std::map<QString, Known> known;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return {};
    Known& k = known[info.absoluteFilePath()];
    if (k.size == info.size() && k.modified == info.lastModified()) return k.hash;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return {};
    k = {info.size(), info.lastModified(), "sha256:" + hash.result().toHex().toStdString()};
    return k.hash;
}

}  // namespace

QString Form1::journalPath() const {
    const QString setting =
        PstrJournalFile.isEmpty()
            ? QString::fromUtf8(kJournalFileDefault.data(), static_cast<int>(kJournalFileDefault.size()))
            : PstrJournalFile;
    return QDir(programFolder()).absoluteFilePath(setting);
}

void Form1::journalRecord(JournalTrigger trigger, const EvaluationOutcome& outcome, char letter,
                          const QString& source, int sourceRow) {
    if (!journal_) {
        // Told on the journal's thread and shown in the log box like a failed save. The
        // thread ends in Form1's destructor, before the window is gone; a call it posts
        // then is dropped with the window.
        journal_ = std::make_shared<JournalWriter>(
            str(journalPath()), [this](bool failing, const std::string& text) {
                const QString line = (failing ? QStringLiteral("[ERROR] 測定記録ファイルに書き込めません。")
                                              : QStringLiteral("測定記録ファイルに再び書き込めます。")) +
                                     QString::fromStdString(text);
                QMetaObject::invokeMethod(
                    this,
                    [this, line, failing] {
                        journalFailing_ = failing;
                        dispStatus(line);
                        showAlerts();
                    },
                    Qt::QueuedConnection);
            });
    }
    JournalEntry e;
    e.time = journalNow();
    e.station = str(QSysInfo::machineHostName());
    e.programVersion = std::string(journalProgramVersion());
    e.screen = PintScreen == 2 ? JournalScreen::Inspection : JournalScreen::GraphView;
    e.trigger = trigger;
    e.measurementNumber = source.isEmpty() ? std::int64_t{PlngMeasureNum} + 1 : sourceRow;
    // A measurement the set could not take has no row there to point to.
    if (PbolFileSave() && fileSet.lastMeasurementWritten()) {
        e.fileSet = str(PstrFileName);
        e.fileRow = PlngFileNum();
    }
    e.sourceFile = str(source);
    e.sourceRow = sourceRow;
    if (PbolBarcode) e.barcode = text(ui.txtBarcode);
    e.estimate = outcome.estimate;
    e.reason = outcome.message;
    e.limitLow = parseDouble(text(ui.txtCalLow1));
    e.limitHigh = parseDouble(text(ui.txtCalHigh1));
    e.largerIsBetter = PbolJudgeFormula1;
    e.letter = letter;
    if (ui.lblCalcFileName1->text() != QStringLiteral("---"))
        e.formulaFile = str(ui.lblCalcFileName1->text());
    e.formulaHash = fileHash(ui.lblCalcFileName1->text());
    e.formula = text(ui.txtR1Base);
    for (std::size_t k = 0; k < 6; ++k)
        if (!ui.txtR1Coef[k]->text().isEmpty() || !ui.txtR1Wave[k]->text().isEmpty())
            e.formula += ";" + text(ui.txtR1Coef[k]) + "@" + text(ui.txtR1Wave[k]);
    e.derivative = PbolDiff1 ? 1 : 2;
    e.smoothing = text(ui.txtSmo);
    e.segment = text(ui.txtSeg);
    e.integrationTime = text(ui.txtParaTime);
    e.frames = PintSUM;
    e.discarded = PintRemove;
    e.summed = PbolSUMCalc;
    e.whiteFile = text(ui.txtWhiteFile1);
    e.whiteHash = PbolWhiteFlg1 ? fileHash(ui.txtWhiteFile1->text()) : std::string();
    e.darkFile = text(ui.txtDarkFile1);
    e.darkHash = PbolDarkFlg1 ? fileHash(ui.txtDarkFile1->text()) : std::string();
    e.unitId = text(ui.txtID);
    journal_->record(std::move(e));
}

}  // namespace Lumedra
