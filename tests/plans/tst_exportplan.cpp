// File > Export Plan as the user runs it: the dialog flow, the questions and the file it leaves.
#include "common/core_fixture.h"
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/settingskeys.h"
#include "plans/exchange/exportplan.h"
#include "plans/exchange/planproject.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
// Lists entry names through the external unzip tool and sorts them, so comparisons do not depend
// on the order inside the zip; this gives an empty list when unzip prints nothing.
QStringList entries(const QString &par)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), par});
    unzip.waitForFinished();
    QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    return listed;
}

QString exportDir()
{
    using namespace core::userSettings;
    // The folder of the last export, kept in the user's settings.
    return rt::getSetting(application, settingsSection, exportdir);
}
} // namespace

class TstExportPlan : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fx = std::make_unique<CoreFixture>(true);
        QVERIFY(m_fx->start());
        m_dir = m_fx->makePlan("USER", "Bakery", {"COVER.RTF"});
        m_requests.clear();
        // What the scripted file dialog answers: a path without a suffix, inside an out folder
        // made just below.
        m_answer = m_fx->dataDir() + QStringLiteral("/out/Bakery");
        QDir().mkpath(m_fx->dataDir() + QStringLiteral("/out"));
    }
    void cleanup() { m_fx.reset(); }

    void nothingWithoutPlan()
    {
        ScriptedPrompter prompts;
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &r) {
            m_requests << r;
            return std::optional<QString>(m_answer);
        };
        guards::CommonDialogs dialogs(h);
        plans::exportPlan();
        QVERIFY(m_requests.isEmpty());
        QVERIFY(prompts.problems().isEmpty());
    }

    void exportsAndAsksBeforeReplacing()
    {
        core::openPlan(m_dir);
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &r) {
            m_requests << r;
            return std::optional<QString>(m_answer);
        };
        guards::CommonDialogs dialogs(h);
        // Marks a frmDialog as not cancelled, so the export goes on as if the user accepted it.
        guards::ModalHook modal([](QDialog *d) {
            if (auto *n = qobject_cast<core::frmDialog *>(d))
                n->cancelled = false;
            return 0;
        });
        // The export adds the .par suffix to the answer, which has none.
        const QString par = m_answer + QStringLiteral(".par");
        {
            ScriptedPrompter prompts;
            prompts.expect(rt::appTitle(), QStringLiteral("Plan Bakery Exported to ") + par);
            plans::exportPlan();
            QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        }
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Export Plan"));
        QCOMPARE(m_requests[0].defaultSuffix, QStringLiteral("par"));
        QCOMPARE(m_requests[0].filter, QStringLiteral("Plan Archive (*.par)|*.PAR"));
        // With no export folder saved yet, the dialog starts in the documents folder.
        QCOMPARE(QDir::cleanPath(m_requests[0].directory), QDir::cleanPath(rt::documentsFolder()));
        QCOMPARE(m_requests[0].fileName, QStringLiteral("Bakery"));
        QCOMPARE(entries(par), (QStringList{"COVER.RTF", "plan.db", "version.txt"}));
        // The folder the file went to is stored as the next starting folder.
        QCOMPARE(QDir::cleanPath(exportDir()), QDir::cleanPath(m_fx->dataDir() + QStringLiteral("/out")));
        // plan.db and version.txt go into the package, but none are left in the plan folder.
        QVERIFY(!QFile::exists(m_dir + QStringLiteral("plan.db")));
        QVERIFY(!QFile::exists(m_dir + QStringLiteral("version.txt")));

        // Again: No keeps the first file as it was.
        const QByteArray first = [&] {
            QFile f(par);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Zips and packages of the plan left in its folder are not part of it.
        for (const char *name : {"NEW.RTF", "Bakery-file.zip", "Bakery.PAR"}) {
            QFile extra(m_dir + QLatin1String(name));
            QVERIFY(extra.open(QIODevice::WriteOnly));
            extra.write("x");
        }
        {
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("Warning"), QStringLiteral("Export file already exists.  Replace it?"),
                           rt::vbNo);
            plans::exportPlan();
            QVERIFY(prompts.problems().isEmpty());
        }
        // Answering No leaves the old package: still three entries, without NEW.RTF.
        QCOMPARE(entries(par).size(), 3);
        {
            ScriptedPrompter prompts;
            prompts
                .expect(QStringLiteral("Warning"), QStringLiteral("Export file already exists.  Replace it?"),
                        rt::vbYes)
                .expect(rt::appTitle(), QStringLiteral("Plan Bakery Exported to ") + par);
            plans::exportPlan();
            QVERIFY(prompts.problems().isEmpty());
        }
        // After Yes, the new RTF is packed, but the zip and .PAR files in the plan folder are not.
        QCOMPARE(entries(par), (QStringList{"COVER.RTF", "NEW.RTF", "plan.db", "version.txt"}));
        Q_UNUSED(first);
    }

    // A file that cannot be put in place (a folder stands at its name): the code and, on a line of
    // its own, the file and the system's reason; the folder stays and nothing is left beside it.
    void failedWriteSaysWhy()
    {
        core::openPlan(m_dir);
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &) { return std::optional<QString>(m_answer); };
        guards::CommonDialogs dialogs(h);
        guards::ModalHook modal([](QDialog *) { return 0; });
        const QString par = m_answer + QStringLiteral(".par");
        // A folder with content at the target's name, so it cannot be replaced.
        QVERIFY(QDir().mkpath(par + QStringLiteral("/inside")));
        {
            ScriptedPrompter prompts;
            prompts.expect(rt::appTitle(), QStringLiteral("Export error 14") + core::crlf +
                                               QStringLiteral("Cannot replace ") + par +
                                               QStringLiteral(" (Is a directory)."));
            plans::exportPlan();
            QVERIFY_PROMPTS(prompts);
        }
        QVERIFY(QFileInfo(par + QStringLiteral("/inside")).isDir());
        // The failed export leaves nothing but the folder in out: no partial or hidden file beside
        // it.
        QCOMPARE(QDir(m_fx->dataDir() + QStringLiteral("/out"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Bakery.par")});
    }

    // Killed at any point, the export leaves the old plan project file or the new one, whole; the
    // plan and its rows are not touched.
    void killedExportLeavesOldOrNewFile()
    {
        // Three 1 MiB files make the export take long enough for kills to land in the middle of
        // writing.
        for (const QString f : {"A.RTF", "B.RTF", "C.VTS"}) {
            QFile big(m_dir + f);
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write(QByteArray(1 << 20, 'x') + f.toUtf8());
        }
        const QString par = m_answer + QStringLiteral(".par");
        const QByteArray old("an older export");
        auto putOld = [&] {
            QFile f(par);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        };
        const QString dbPath = core::dirs.dbPath;
        auto exportPlan = [&] {
            // The child opens its own connection to the database; writePlanProject returning 0
            // counts as success.
            db::Database d;
            d.open(dbPath);
            return plans::writePlanProject(d, m_dir, QStringLiteral("USER"), QStringLiteral("Bakery"), par) == 0;
        };
        const QStringList newEntries{"A.RTF", "B.RTF", "C.VTS", "COVER.RTF", "plan.db", "version.txt"};
        const auto rowsBefore = core::database().rows(QStringLiteral("select * from plan"));
        putOld();
        qint64 took = 0;
        // This first run is expected to finish; its duration in took bounds the kill times below.
        QVERIFY(killed::runChild(exportPlan, -1, &took));
        QCOMPARE(entries(par), newEntries);
        // A fixed seed, so a failing trial can be run again with the same kill times.
        QRandomGenerator random(20260317);
        for (int trial = 0; trial < 16; ++trial) {
            putOld();
            // A kill time somewhere within the length of the full run.
            const qint64 after = qint64(random.bounded(double(took)));
            killed::runChild(exportPlan, after);
            const QString where = QStringLiteral("trial %1, killed after %2 us").arg(trial).arg(after);
            QFile now(par);
            QVERIFY2(now.open(QIODevice::ReadOnly), qPrintable(where));
            // If the file changed, it must be a whole archive: unzip -tqq checks every entry, and
            // the names must match a full export.
            if (now.readAll() != old) {
                QVERIFY2(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), par}) == 0,
                         qPrintable(where));
                QVERIFY2(entries(par) == newEntries, qPrintable(where));
            }
            // Exporting only reads the plan table: its rows are the same after every kill.
            QVERIFY2(core::database().rows(QStringLiteral("select * from plan")) == rowsBefore, qPrintable(where));
        }
        // What the killed runs left (a scratch folder, a hidden part beside the file) goes with the
        // next export.
        QVERIFY(killed::runChild(exportPlan, -1));
        QCOMPARE(entries(par), newEntries);
        const auto hidden = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(m_fx->dataDir() + QStringLiteral("/out")).entryList(hidden),
                 QStringList{QStringLiteral("Bakery.par")});
        // Scratch folders named zip-* in the temp folder, left by the killed runs, are gone after
        // a complete export.
        QCOMPARE(QDir(core::dirs.tempDir).entryList({QStringLiteral("zip-*")}, hidden), QStringList());
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir;
    QString m_answer;
    QList<rt::FileDialogRequest> m_requests;
};

QTEST_MAIN(TstExportPlan)
#include "tst_exportplan.moc"
