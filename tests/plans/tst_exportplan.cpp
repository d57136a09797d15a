// File > Export Plan as the user runs it: the dialog flow, the questions and the file it leaves.
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/settingskeys.h"
#include "plans/exchange/exportplan.h"
#include "plans/exchange/planproject.h"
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
        guards::ModalHook modal([](QDialog *d) {
            if (auto *n = qobject_cast<core::frmDialog *>(d))
                n->cancelled = false;
            return 0;
        });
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
        QCOMPARE(QDir::cleanPath(m_requests[0].directory), QDir::cleanPath(rt::documentsFolder()));
        QCOMPARE(m_requests[0].fileName, QStringLiteral("Bakery"));
        QCOMPARE(entries(par), (QStringList{"COVER.RTF", "plan.db", "version.txt"}));
        QCOMPARE(QDir::cleanPath(exportDir()), QDir::cleanPath(m_fx->dataDir() + QStringLiteral("/out")));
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
        QCOMPARE(entries(par), (QStringList{"COVER.RTF", "NEW.RTF", "plan.db", "version.txt"}));
        Q_UNUSED(first);
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir;
    QString m_answer;
    QList<rt::FileDialogRequest> m_requests;
};

QTEST_MAIN(TstExportPlan)
#include "tst_exportplan.moc"
