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
#include <QSpinBox>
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
// Returns the whole file as text, so tests can check the exact "key= value" spacing that OK
// writes. A file that cannot be opened reads as empty.
QString rawIni(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

// Each test function gets a fresh started fixture from init and loses it in cleanup, so stored
// options never carry from one test to the next.
class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsWithoutOptionKeys();
    void recentBoxesStayInRange_data();
    void recentBoxesStayInRange();
    void oneTabStopEachInReadingOrder();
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
    // Owned here and rebuilt by init before every test function.
    std::unique_ptr<CoreFixture> m_fx;
};

void TstOptions::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    // A failed start fails the test function before its body runs.
    QVERIFY(m_fx->start());
}

void TstOptions::cleanup()
{
    // Unloads the frmDialog instance before the fixture goes, so a warning dialog left by
    // externalSpreadsheetWarning cannot reach the next test.
    core::frmDialog::unloadInstance();
    m_fx.reset();
}

void TstOptions::loadsWithoutOptionKeys()
{
    // Recreates the file with only the maindir key, so the "options" section has no keys at all.
    QFile::remove(m_fx->iniPath());
    rt::writePrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("maindir"), m_fx->mainDir(),
                                  m_fx->iniPath());
    // Starts from 4 so the test proves the dialog overwrites the global with what it read.
    core::options.maxRecentPlans = 4;
    frmAppOptions d;
    QVERIFY(!d.chkUnlisted->isChecked());
    QVERIFY(!d.chkMaster->isChecked());
    QVERIFY(!d.chkMax->isChecked());
    // The lists' sizes read as none; the boxes show the least they take.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(d.txt[i]->text(), QStringLiteral("1"));
    // The global holds the 0 read from the missing key, even though the box shows its minimum of
    // 1.
    QCOMPARE(core::options.maxRecentPlans, qint16(0));
    QCOMPARE(d.txtArchive->text(), QStringLiteral("2"));
    QVERIFY(d.chkDefaultEditor->isChecked());
    QVERIFY(!d.txtEditorPath->isEnabled());
    // OK writes the boxes back as they show.
    d.cmdOK_Click();
    QCOMPARE(ini(QStringLiteral("maxRecentPlans"), m_fx->iniPath()).trimmed(), QStringLiteral("1"));
    // Checked in the raw text because the value is written with a space after "=".
    QVERIFY(rawIni(m_fx->iniPath()).contains(QStringLiteral("useMaster= 0")));
    QCOMPARE(core::options.maxRecentPlans, qint16(1));
}

// What the user does to a recent-list box (types and leaves it, or works the arrows or the Up
// and Down keys) always leaves a size from 1 to 6.
void TstOptions::recentBoxesStayInRange_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("action"); // "type:TEXT", "up", "down", "key up", "key down"
    QTest::addColumn<int>("after");
    // A typed 5 is inside 1 to 6 and stays as typed.
    QTest::newRow("type 5") << 3 << "type:5" << 5;
    // A typed 0 is raised to 1 once the box loses focus.
    QTest::newRow("type 0") << 3 << "type:0" << 1;
    // The second 9 cannot be typed, and the lone 9 is over 6 and refused, so leaving the box
    // restores 3.
    QTest::newRow("type 99: refused") << 3 << "type:99" << 3;
    QTest::newRow("type letters") << 3 << "type:abc" << 3;
    // The sign is not accepted as a character; only the 2 is kept.
    QTest::newRow("type a sign") << 3 << "type:-2" << 2;
    QTest::newRow("up from 3") << 3 << "up" << 4;
    // The arrows stop at 6, so stepping up from 6 changes nothing.
    QTest::newRow("up at 6") << 6 << "up" << 6;
    QTest::newRow("down from 3") << 3 << "down" << 2;
    // The arrows stop at 1, so stepping down from 1 changes nothing.
    QTest::newRow("down at 1") << 1 << "down" << 1;
    QTest::newRow("Up key") << 3 << "key up" << 4;
    QTest::newRow("Down key") << 3 << "key down" << 2;
}

void TstOptions::recentBoxesStayInRange()
{
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(int, after);
    frmAppOptions d;
    // The window must be shown and exposed so that focus changes and key clicks reach the boxes.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // All three recent-list boxes get the same action and must end the same way.
    for (QSpinBox *box : d.txt) {
        box->setValue(before);
        box->setFocus();
        if (action.startsWith(QLatin1String("type:"))) {
            // Selecting all first makes the typed text replace the value instead of adding to it.
            box->selectAll();
            QTest::keyClicks(box, action.mid(5));
            // Moving focus ends the edit, which is when a typed 0 becomes 1 or a refused entry
            // falls back.
            d.chkMax->setFocus(); // leaves the box
        } else if (action == QLatin1String("up")) {
            box->stepUp();
        } else if (action == QLatin1String("down")) {
            box->stepDown();
        } else {
            QTest::keyClick(box, action == QLatin1String("key up") ? Qt::Key_Up : Qt::Key_Down);
        }
        QCOMPARE(box->value(), after);
        // The text is compared as well, so the box cannot show something other than its value.
        QCOMPARE(box->text(), QString::number(after));
    }
}

// Each number box is one tab stop, and Tab goes through the window as it reads: the ticks and the
// revisions, the recent lists, the editor, the spreadsheet, then OK and Cancel.
void TstOptions::oneTabStopEachInReadingOrder()
{
    frmAppOptions d;
    // The boxes in txt are not in screen order: txt[2] comes first on screen, then txt[0], then
    // txt[1].
    const QList<QWidget *> expected = {d.chkUnlisted,   d.chkMaster,       d.chkMax,          d.txtArchive,
                                       d.txt[2],        d.txt[0],          d.txt[1],          d.chkDefaultEditor,
                                       d.txtEditorPath, d.cmdDetectEditor, d.cmdBrowseEditor, d.chkDefaultSpread,
                                       d.txtSpreadPath, d.cmdDetectSpread, d.cmdBrowseSpread, d.cmdOK,
                                       d.cmdCancel};
    QList<QWidget *> order;
    // The walk starts at the first tick box and follows nextInFocusChain until it comes back to
    // it.
    QWidget *w = d.chkUnlisted;
    do {
        // A spin box's own line is part of its box.
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            order << w;
        w = w->nextInFocusChain();
    } while (w != d.chkUnlisted && order.size() <= expected.size());
    QCOMPARE(order, expected);
    // The window holds no QToolButton at all.
    QVERIFY(d.findChildren<QToolButton *>().isEmpty());
}

void TstOptions::okStoresEverything()
{
    frmAppOptions d;
    d.chkMaster->setChecked(true);
    d.chkMax->setChecked(true);
    d.txt[2]->setValue(3);
    d.txt[0]->setValue(5);
    // Unticking the default editor enables the path box. chkDefaultSpread is left ticked, and
    // txt[1] keeps its value.
    d.chkDefaultEditor->setChecked(false);
    QVERIFY(d.txtEditorPath->isEnabled());
    d.txtEditorPath->setText(QStringLiteral("/usr/bin/editor -x"));
    d.txtArchive->setValue(7);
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
    // Ticks are saved as the strings "false" and "true". The untouched spreadsheet tick is still
    // saved, as "true".
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("false"));
    QCOMPARE(setting(QStringLiteral("editorpath")), QStringLiteral("/usr/bin/editor -x"));
    QCOMPARE(setting(QStringLiteral("usedefaultspread")), QStringLiteral("true"));
    QCOMPARE(setting(QStringLiteral("archivecount")), QStringLiteral("7"));
}

void TstOptions::defaultEditorKeepsStoredPath()
{
    // Stores a path before the dialog opens; the box must show it even while the default editor is
    // ticked.
    rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("editorpath"),
                    QStringLiteral("/opt/stored"));
    frmAppOptions d;
    QCOMPARE(d.txtEditorPath->text(), QStringLiteral("/opt/stored"));
    // The text is changed while the default editor is still ticked.
    d.txtEditorPath->setText(QStringLiteral("/opt/other"));
    d.cmdOK_Click();
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("true"));
    // OK with the default editor ticked keeps the stored path and drops what was typed in the box.
    QCOMPARE(setting(QStringLiteral("editorpath")), QStringLiteral("/opt/stored"));
}

void TstOptions::cancelStoresNothing()
{
    // A snapshot of the file, to show that Cancel writes nothing to it.
    const QString before = rawIni(m_fx->iniPath());
    frmAppOptions d;
    d.chkMaster->setChecked(true);
    d.txt[2]->setValue(6);
    d.chkDefaultEditor->setChecked(false);
    d.txtEditorPath->setText(QStringLiteral("/x"));
    d.cmdCancel_Click();
    QCOMPARE(rawIni(m_fx->iniPath()), before);
    // The setting is still absent, so Cancel saved none of the values set above.
    QCOMPARE(setting(QStringLiteral("usedefaulteditor")), QStringLiteral("<none>"));
    // The global also keeps its value, not the tick set in the window.
    QCOMPARE(core::options.useMaster, qint16(0));
}

void TstOptions::externalSpreadsheetWarning_data()
{
    QTest::addColumn<QString>("answer"); // "yes", "no", "silenced"
    QTest::addColumn<bool>("external");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
    // When showexspreadwarn is saved as "False", no warning appears and the untick goes through as
    // if the answer were yes.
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
    // The hook answers only frmDialog notices and counts them. Any other modal dialog is passed
    // over.
    guards::ModalHook modalHook([&](QDialog *dlg) {
        auto *n = qobject_cast<core::frmDialog *>(dlg);
        if (!n)
            return 0;
        ++notices;
        // QCOMPARE returns from its function when it fails, so it runs inside a void lambda rather
        // than in the hook, which must return an int.
        [&] { QCOMPARE(n->windowTitle(), QStringLiteral("Warning")); }();
        // "yes" accepts the warning with OK; "no" closes it with Cancel.
        answer == QLatin1String("yes") ? n->cmdOK_Click() : n->cmdCancel_Click();
        return 0;
    });
    frmAppOptions d;
    // Unticking the default spreadsheet is what raises the warning.
    d.chkDefaultSpread->setChecked(false);
    QCOMPARE(notices, answer == QLatin1String("silenced") ? 0 : 1);
    // After a "no" the tick comes back, and the path box and both buttons stay disabled.
    QCOMPARE(d.chkDefaultSpread->isChecked(), !external);
    QCOMPARE(d.txtSpreadPath->isEnabled(), external);
    QCOMPARE(d.cmdDetectSpread->isEnabled(), external);
    QCOMPARE(d.cmdBrowseSpread->isEnabled(), external);
}

void TstOptions::browseStartsAtHome()
{
    // A temporary folder stands in for HOME, so the first browse has a known start.
    const QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    QStringList startedIn;
    // This is what the file dialog hands back; an empty optional acts as a cancel.
    std::optional<QString> answer = QStringLiteral("/opt/tools/editor");
    // Only the file-dialog handler is set; the other three are left empty.
    guards::CommonDialogs dialogs({[&](const rt::FileDialogRequest &r) {
                                       // Records the folder each file request starts in.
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
    // HOME is restored before the final check, because a failing QCOMPARE returns at once and
    // would leave it changed.
    qputenv("HOME", oldHome);
    // The second browse, made through the spreadsheet button, starts at the full name chosen
    // through the editor button.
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
    // With nothing registered, the box keeps its typed text and a message names the file type.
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
    // PATH is set to this folder alone, so no other xdg-mime on the system can be found.
    const QTemporaryDir bin;
    if (registered) {
        // Under XDG_DATA_HOME/applications. The %U after the program is dropped, so the box shows
        // just the program path.
        m_fx->writeFile(QStringLiteral("xdg/applications/fake.desktop"),
                        "[Desktop Entry]\nType=Application\nExec=/opt/fake/program %U\n");
        const QString script = bin.path() + QStringLiteral("/xdg-mime");
        // Stands in for xdg-mime: whatever it is asked, it prints the desktop entry's name.
        writeAll(script, "#!/bin/sh\necho fake.desktop\n");
        // Without the owner's execute bit the script could not be run from PATH.
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    }
    qputenv("PATH", bin.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_fx->root() + QStringLiteral("/xdg")).toUtf8());
    frmAppOptions d;
    QLineEdit *box = spreadsheet ? d.txtSpreadPath : d.txtEditorPath;
    box->setText(QStringLiteral("/kept/as/typed"));
    ScriptedPrompter prompts;
    // Only the rows where nothing is registered expect a prompt, with the application's title as
    // its caption.
    if (!message.isEmpty())
        prompts.expect(rt::appTitle(), message);
    spreadsheet ? d.cmdDetectSpread_Click() : d.cmdDetectEditor_Click();
    // The environment is restored before the checks, so a failing check cannot leave it changed.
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
    // The box tops out at 25, so after 2 a 6 is refused and the box keeps 2.
    QTest::newRow("26 stops at 2") << "26"
                                   << "2";
    QTest::newRow("99 stops at 9") << "99"
                                   << "9";
    // Only digits are taken: a typed sign is dropped and so are letters.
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
    // Cleared first, so the typed keys start from an empty box instead of the default 2.
    d.txtArchive->clear();
    QTest::keyClicks(d.txtArchive, typed);
    QCOMPARE(d.txtArchive->text(), shown);
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
