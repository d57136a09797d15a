// The options dialog: what it reads, how its boxes take numbers, and what OK and Cancel store.

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "mainwindow/frmappoptions.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace mainwindow;

namespace {
QString ini(const QString &key, const QString &path)
{
    return rt::getPrivateProfileString(QStringLiteral("options"), key, QStringLiteral("<none>"), path);
}
QString setting(const QString &key)
{
    return rt::getSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), key, QStringLiteral("<none>"));
}
QString rawIni(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsWithoutOptionKeys();
    void lostFocus_data();
    void lostFocus();
    void arrows_data();
    void arrows();
    void arrowKeysAndOneTabStopEach();
    void okStoresEverything();
    void defaultEditorKeepsStoredPath();
    void cancelStoresNothing();
    void externalSpreadsheetWarning_data();
    void externalSpreadsheetWarning();
    void browseStartsAtHome();
    void detect_data();
    void detect();
    void revisionsTakeWhatTheArrowsReach_data();
    void revisionsTakeWhatTheArrowsReach();

private:
    std::unique_ptr<CoreFixture> m_fx;
};

void TstOptions::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    QVERIFY(m_fx->start());
}

void TstOptions::cleanup()
{
    core::frmDialog::unloadInstance();
    m_fx.reset();
}

void TstOptions::loadsWithoutOptionKeys()
{
    QFile::remove(m_fx->iniPath());
    rt::writePrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("maindir"), m_fx->mainDir(),
                                  m_fx->iniPath());
    core::options.maxRecentPlans = 4;
    frmAppOptions d;
    QVERIFY(!d.chkUnlisted->isChecked());
    QVERIFY(!d.chkMaster->isChecked());
    QVERIFY(!d.chkMax->isChecked());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(d.txt[i]->text(), QStringLiteral("0"));
    QCOMPARE(core::options.maxRecentPlans, qint16(0));
    QCOMPARE(d.txtArchive->text(), QStringLiteral("2"));
    QVERIFY(d.chkDefaultEditor->isChecked());
    QVERIFY(!d.txtEditorPath->isEnabled());
    // OK writes the boxes back as they show.
    d.cmdOK_Click();
    QCOMPARE(ini(QStringLiteral("maxRecentPlans"), m_fx->iniPath()), QStringLiteral("0"));
    QVERIFY(rawIni(m_fx->iniPath()).contains(QStringLiteral("useMaster= 0")));
}

void TstOptions::lostFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const struct {
        const char *tag;
        QString typed;
        QString shown;
    } rows[] = {
        {"0", "0", " 1"},     {"abc", "abc", " 1"}, {"99", "99", " 6"},
        {"2.5", "2.5", " 2"}, {"3.5", "3.5", " 4"}, {"5", "5", " 5"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.typed << r.shown;
}

void TstOptions::lostFocus()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    frmAppOptions d;
    for (int i = 0; i < 3; ++i) {
        d.txt[i]->setText(typed);
        d.txt_LostFocus(i);
        QCOMPARE(d.txt[i]->text(), shown);
    }
}

void TstOptions::arrows_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("up at 6") << " 6" << true << " 6";
    QTest::newRow("down at 1") << " 1" << false << " 1";
    QTest::newRow("up from 0") << "0" << true << " 1";
    QTest::newRow("up from 3") << "3" << true << " 4";
    QTest::newRow("down from 3") << " 3" << false << " 2";
    QTest::newRow("up keeps fractions") << "2.5" << true << " 3.5";
}

void TstOptions::arrows()
{
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);
    frmAppOptions d;
    d.txt[1]->setText(before);
    up ? d.spin_UpClick(1) : d.spin_DownClick(1);
    QCOMPARE(d.txt[1]->text(), after);
}

// Each number box is one tab stop: its arrows are worked with the Up and Down keys.
void TstOptions::arrowKeysAndOneTabStopEach()
{
    frmAppOptions d;
    d.txt[1]->setText(QStringLiteral("3"));
    QTest::keyClick(d.txt[1], Qt::Key_Up);
    QCOMPARE(d.txt[1]->text(), QStringLiteral(" 4"));
    QTest::keyClick(d.txt[1], Qt::Key_Down);
    QCOMPARE(d.txt[1]->text(), QStringLiteral(" 3"));
    d.txtArchive->setText(QStringLiteral("2"));
    QTest::keyClick(d.txtArchive, Qt::Key_Up);
    QCOMPARE(d.txtArchive->text(), QStringLiteral("3"));
    for (QToolButton *b : d.findChildren<QToolButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void TstOptions::okStoresEverything()
{
    frmAppOptions d;
    d.chkMaster->setChecked(true);
    d.chkMax->setChecked(true);
    d.txt[2]->setText(QStringLiteral("3"));
    d.txt_LostFocus(2);
    d.txt[0]->setText(QStringLiteral("5"));
    d.txt_LostFocus(0);
    d.chkDefaultEditor->setChecked(false);
    QVERIFY(d.txtEditorPath->isEnabled());
    d.txtEditorPath->setText(QStringLiteral("/usr/bin/editor -x"));
    d.txtArchive->setText(QStringLiteral("7"));
    d.cmdOK_Click();
    const QString raw = rawIni(m_fx->iniPath());
    QVERIFY(raw.contains(QStringLiteral("useMaster= 1")));
    QVERIFY(raw.contains(QStringLiteral("openMaximized= 1")));
    QVERIFY(raw.contains(QStringLiteral("maxRecentPlans= 3")));
    QVERIFY(raw.contains(QStringLiteral("maxRecentDocuments= 5")));
    QCOMPARE(core::options.useMaster, qint16(1));
    QCOMPARE(core::options.openMaximized, qint16(1));
    QCOMPARE(core::options.maxRecentPlans, qint16(3));
    QCOMPARE(core::options.maxRecentDocuments, qint16(5));
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("false"));
    QCOMPARE(setting(QStringLiteral("editorpath")), QStringLiteral("/usr/bin/editor -x"));
    QCOMPARE(setting(QStringLiteral("usedefaultspread")), QStringLiteral("true"));
    QCOMPARE(setting(QStringLiteral("archivecount")), QStringLiteral("7"));
}

void TstOptions::defaultEditorKeepsStoredPath()
{
    rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("editorpath"),
                    QStringLiteral("/opt/stored"));
    frmAppOptions d;
    QCOMPARE(d.txtEditorPath->text(), QStringLiteral("/opt/stored"));
    d.txtEditorPath->setText(QStringLiteral("/opt/other"));
    d.cmdOK_Click();
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("true"));
    QCOMPARE(setting(QStringLiteral("editorpath")), QStringLiteral("/opt/stored"));
}

void TstOptions::cancelStoresNothing()
{
    const QString before = rawIni(m_fx->iniPath());
    frmAppOptions d;
    d.chkMaster->setChecked(true);
    d.txt[2]->setText(QStringLiteral(" 6"));
    d.chkDefaultEditor->setChecked(false);
    d.txtEditorPath->setText(QStringLiteral("/x"));
    d.cmdCancel_Click();
    QCOMPARE(rawIni(m_fx->iniPath()), before);
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("<none>"));
    QCOMPARE(core::options.useMaster, qint16(0));
}

void TstOptions::externalSpreadsheetWarning_data()
{
    QTest::addColumn<QString>("answer"); // "yes", "no", "silenced"
    QTest::addColumn<bool>("external");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("silenced") << "silenced" << true;
}

void TstOptions::externalSpreadsheetWarning()
{
    QFETCH(QString, answer);
    QFETCH(bool, external);
    if (answer == QLatin1String("silenced"))
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("dialog"), QStringLiteral("showexspreadwarn"),
                        QStringLiteral("False"));
    int notices = 0;
    guards::ModalHook modalHook([&](QDialog *dlg) {
        auto *n = qobject_cast<core::frmDialog *>(dlg);
        if (!n)
            return 0;
        ++notices;
        [&] { QCOMPARE(n->windowTitle(), QStringLiteral("Warning")); }();
        answer == QLatin1String("yes") ? n->cmdOK_Click() : n->cmdCancel_Click();
        return 0;
    });
    frmAppOptions d;
    d.chkDefaultSpread->setChecked(false);
    QCOMPARE(notices, answer == QLatin1String("silenced") ? 0 : 1);
    QCOMPARE(d.chkDefaultSpread->isChecked(), !external);
    QCOMPARE(d.txtSpreadPath->isEnabled(), external);
    QCOMPARE(d.cmdDetectSpread->isEnabled(), external);
    QCOMPARE(d.cmdBrowseSpread->isEnabled(), external);
}

void TstOptions::browseStartsAtHome()
{
    const QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    QStringList startedIn;
    std::optional<QString> answer = QStringLiteral("/opt/tools/editor");
    guards::CommonDialogs dialogs({[&](const rt::FileDialogRequest &r) {
                                       startedIn << r.directory;
                                       return answer;
                                   },
                                   {},
                                   {},
                                   {}});
    frmAppOptions d;
    d.cmdBrowseEditor_Click();
    QCOMPARE(d.txtEditorPath->text(), QStringLiteral("/opt/tools/editor"));
    // Then from the name chosen last, through either button; a cancel keeps the box's text.
    answer.reset();
    d.txtSpreadPath->setText(QStringLiteral("/usr/bin/sheet"));
    d.cmdBrowseSpread_Click();
    QCOMPARE(d.txtSpreadPath->text(), QStringLiteral("/usr/bin/sheet"));
    qputenv("HOME", oldHome);
    QCOMPARE(startedIn, (QStringList{home.path(), QStringLiteral("/opt/tools/editor")}));
}

// Detect asks the desktop which program opens the type (xdg-mime on the PATH, then the program's
// desktop entry); the test sets up both, or leaves xdg-mime out so that nothing is registered.
void TstOptions::detect_data()
{
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("editor registered") << false << true << "/opt/fake/program"
                                       << "";
    QTest::newRow("spreadsheet registered") << true << true << "/opt/fake/program"
                                            << "";
    QTest::newRow("no editor") << false << false << "/kept/as/typed"
                               << "No program is registered on this computer to open .rtf files.";
    QTest::newRow("no spreadsheet") << true << false << "/kept/as/typed"
                                    << "No program is registered on this computer to open .xls files.";
}

void TstOptions::detect()
{
    QFETCH(bool, spreadsheet);
    QFETCH(bool, registered);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QTemporaryDir bin;
    if (registered) {
        m_fx->writeFile(QStringLiteral("xdg/applications/fake.desktop"),
                        "[Desktop Entry]\nType=Application\nExec=/opt/fake/program %U\n");
        const QString script = bin.path() + QStringLiteral("/xdg-mime");
        writeAll(script, "#!/bin/sh\necho fake.desktop\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    }
    qputenv("PATH", bin.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_fx->root() + QStringLiteral("/xdg")).toUtf8());
    frmAppOptions d;
    QLineEdit *box = spreadsheet ? d.txtSpreadPath : d.txtEditorPath;
    box->setText(QStringLiteral("/kept/as/typed"));
    ScriptedPrompter prompts;
    if (!message.isEmpty())
        prompts.expect(rt::appTitle(), message);
    spreadsheet ? d.cmdDetectSpread_Click() : d.cmdDetectEditor_Click();
    qputenv("PATH", oldPath);
    qputenv("XDG_DATA_HOME", oldData);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(box->text(), shown);
}

void TstOptions::revisionsTakeWhatTheArrowsReach_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("25") << "25"
                        << "25";
    QTest::newRow("26 stops at 2") << "26"
                                   << "2";
    QTest::newRow("99 stops at 9") << "99"
                                   << "9";
    QTest::newRow("no sign") << "-3"
                             << "3";
    QTest::newRow("no letters") << "a1b"
                                << "1";
}

void TstOptions::revisionsTakeWhatTheArrowsReach()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    frmAppOptions d;
    d.txtArchive->clear();
    QTest::keyClicks(d.txtArchive, typed);
    QCOMPARE(d.txtArchive->text(), shown);
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
