/*
 * Exercises popupNotice, the modal notice built on the frmDialog singleton, through data-driven Qt
 * Test slots. Each test sets up a TestEnv and installs a guards::ModalHook whose lambda is handed
 * the dialog when it would run modally. The lambda inspects or sets the dialog's widgets, clicks a
 * button or sends a key, and returns the dialog's result as the modal outcome. popupNotice's bool
 * return is checked as the cancelled flag, and a tick of "don't show" is read back from the
 * quorvin/dialog setting named by the key. Tests that change the font or the focus history unload
 * the singleton around their run, so each showing is built afresh.
 */
#include "common/seam_guards.h"
#include "common/test_env.h"
#include "core/frmdialog.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace core;

// Drives the notice with a modal hook: what to tick and which button to press.
class TstPopup : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void silencedNoticeIsNotShown();
    void buttonsAreSetAfresh();
    void enterAndFont_data();
    void enterAndFont();
    void focusOnTheFirstButton_data();
    void focusOnTheFirstButton();
};

void TstPopup::answers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("tick");
    // Any value other than ok or cancel reaches the else branch in the hook, which closes the
    // window without pressing a button.
    QTest::addColumn<QString>("press"); // ok, cancel, close
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ok, no tick") << "zipdialog" << false << "ok" << false << "";
    QTest::newRow("ok with tick silences") << "zipdialog" << true << "ok" << false << "False";
    // A tick persists only with the first button; the second button or the close box leaves the
    // setting empty and reports cancelled.
    QTest::newRow("no with tick forgets") << "zipdialog" << true << "cancel" << true << "";
    QTest::newRow("close box with tick forgets") << "zipdialog" << true << "close" << true << "";
    // With an empty key the box stays hidden and nothing is read back from the settings.
    QTest::newRow("no key, tick ignored") << "" << true << "ok" << false << "";
}

void TstPopup::answers()
{
    QFETCH(QString, key);
    QFETCH(bool, tick);
    QFETCH(QString, press);
    QFETCH(bool, cancelled);
    QFETCH(QString, stored);
    TestEnv env;
    bool shown = false, boxVisible = false;
    guards::ModalHook modalHook([&](QDialog *d) {
        auto *dlg = qobject_cast<frmDialog *>(d);
        shown = true;
        // Read before ticking: the box must be visible exactly when a key is given.
        boxVisible = !dlg->chkDontShow->isHidden();
        dlg->chkDontShow->setChecked(tick);
        if (press == "ok")
            dlg->cmdOK->click();
        else if (press == "cancel")
            dlg->cmdCancel->click();
        else
            dlg->close();
        // Returning the dialog's own result makes the clicks above decide popupNotice's answer.
        return dlg->result();
    });
    // The true argument selects the two-button Yes/No form.
    const bool answer = popupNotice("Warning", "Continue?", true, "Yes", "No", key);
    QVERIFY(shown);
    QCOMPARE(boxVisible, !key.isEmpty());
    QCOMPARE(answer, cancelled);
    if (!key.isEmpty())
        QCOMPARE(rt::getSetting("quorvin", "dialog", key), stored);
}

void TstPopup::silencedNoticeIsNotShown()
{
    TestEnv env;
    rt::saveSetting("quorvin", "dialog", "exportdialog", "False");
    bool shown = false;
    guards::ModalHook notShown([&](QDialog *) {
        shown = true;
        return 0;
    });
    // Preset so the check proves that a skipped notice reports false instead of a leftover
    // cancelled flag.
    frmDialog::instance()->cancelled = true;
    QCOMPARE(popupNotice("Export Plan Info", "text", false, "OK", "", "exportdialog"), false);
    QVERIFY(!shown);
    // Other capitalisations of a stored "false" silence too; "True" shows.
    rt::saveSetting("quorvin", "dialog", "exportdialog", "FALSE");
    popupNotice("Export Plan Info", "text", false, "OK", "", "exportdialog");
    QVERIFY(!shown);
    rt::saveSetting("quorvin", "dialog", "exportdialog", "True");
    guards::ModalHook answered([&](QDialog *d) {
        shown = true;
        // This hook answers with the first button, so the notice that is now shown can return.
        qobject_cast<frmDialog *>(d)->cmdOK->click();
        return 1;
    });
    popupNotice("Export Plan Info", "text", false, "OK", "", "exportdialog");
    QVERIFY(shown);
}

void TstPopup::buttonsAreSetAfresh()
{
    TestEnv env;
    QStringList seen;
    guards::ModalHook modalHook([&](QDialog *d) {
        auto *dlg = qobject_cast<frmDialog *>(d);
        // The first arg fills %1 to %4 from four strings, and the second fills %5 with the number
        // of visible buttons.
        seen << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(dlg->windowTitle(), dlg->Label1->text(), dlg->cmdOK->text(), dlg->cmdCancel->text())
                    .arg(dlg->cmdCancel->isHidden() ? "one" : "two");
        dlg->cmdOK->click();
        return 1;
    });
    // One-button form: cmdCancel has empty text and is hidden, which gives "Save To ZIP
    // Feature|first|&OK||one".
    popupNotice("Save To ZIP Feature", "first", false, "OK", "", QString());
    popupNotice("Delete Sheet Warning", "second", true, "Yes", "No", QString());
    // Each button has an access key.
    QCOMPARE(seen, (QStringList{"Save To ZIP Feature|first|&OK||one", "Delete Sheet Warning|second|&Yes|&No|two"}));
}

void TstPopup::enterAndFont_data()
{
    QTest::addColumn<QString>("focus"); // the widget that has the focus when Enter is pressed
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("the first button is the default") << "tick" << false;
    QTest::newRow("a focused first button") << "ok" << false;
    QTest::newRow("a focused second button") << "cancel" << true;
}

// Enter answers as the focused button, else as the first; the message is in the application's
// font and its area grows with it.
void TstPopup::enterAndFont()
{
    QFETCH(QString, focus);
    QFETCH(bool, cancelled);
    TestEnv env;
    // The application font is process-wide, so it is saved here and restored after the run to keep
    // it from leaking into later rows.
    const QFont before = QApplication::font();
    QFont big = before;
    big.setPointSize(14);
    QApplication::setFont(big);
    // Dropping the instance makes the next notice build its label under the 14-point font.
    frmDialog::unloadInstance();
    QFont labelFont;
    int labelWidth = 0;
    guards::ModalHook modalHook([&](QDialog *d) {
        auto *dlg = qobject_cast<frmDialog *>(d);
        labelFont = dlg->Label1->font();
        labelWidth = dlg->Label1->width();
        // The dialog must be shown for setFocus and the key click to reach its widgets.
        dlg->show();
        QWidget *target = focus == "ok"       ? static_cast<QWidget *>(dlg->cmdOK)
                          : focus == "cancel" ? static_cast<QWidget *>(dlg->cmdCancel)
                                              : static_cast<QWidget *>(dlg->chkDontShow);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        dlg->hide();
        return dlg->result();
    });
    const bool answer = popupNotice("Warning", "Continue?", true, "Yes", "No", "zipdialog");
    // Unloaded again so later tests do not reuse an instance sized for the large font.
    frmDialog::unloadInstance();
    QApplication::setFont(before);
    QCOMPARE(answer, cancelled);
    QCOMPARE(labelFont.pointSize(), 14);
    // The label must be at least 50 average characters wide at 14 points, so its area grows with
    // the font.
    QVERIFY(labelWidth >= QFontMetrics(big).averageCharWidth() * 50);
}

void TstPopup::focusOnTheFirstButton_data()
{
    QTest::addColumn<bool>("isYesNo");
    QTest::addColumn<bool>("shownBefore"); // the last showing ended with the second button focused
    QTest::newRow("first notice") << false << false;
    QTest::newRow("notice after a question") << false << true;
    QTest::newRow("question after a question") << true << true;
}

// Each time a notice shows, its first button is the default and has the focus, so Enter
// presses it at once.
void TstPopup::focusOnTheFirstButton()
{
    QFETCH(bool, isYesNo);
    QFETCH(bool, shownBefore);
    TestEnv env;
    frmDialog::unloadInstance();
    // Leaves focus on the second button from an earlier showing, to check that the next showing
    // resets it.
    if (shownBefore) {
        guards::ModalHook earlier([](QDialog *d) {
            auto *dlg = qobject_cast<frmDialog *>(d);
            dlg->show();
            dlg->cmdCancel->setFocus();
            dlg->cmdCancel->click();
            dlg->hide();
            return dlg->result();
        });
        popupNotice("Delete Sheet Warning", "Continue?", true, "Yes", "No", QString());
    }
    QWidget *focused = nullptr;
    bool isDefault = false;
    guards::ModalHook modalHook([&](QDialog *d) {
        auto *dlg = qobject_cast<frmDialog *>(d);
        dlg->show();
        dlg->activateWindow();
        // Returning -1 leaves focused null, so the comparison below fails instead of the test
        // hanging.
        if (!QTest::qWaitForWindowActive(dlg))
            return -1;
        focused = QApplication::focusWidget();
        isDefault = dlg->cmdOK->isDefault();
        if (focused)
            QTest::keyClick(focused, Qt::Key_Return);
        dlg->hide();
        return dlg->result();
    });
    // Both forms label cmdOK "OK"; isYesNo only adds the second button.
    const bool answer = popupNotice("Save To ZIP Feature", "text", isYesNo, "OK", "No", "zipdialog");
    frmDialog *dlg = frmDialog::instance();
    QCOMPARE(focused, static_cast<QWidget *>(dlg->cmdOK));
    QVERIFY(isDefault);
    // Enter on the focused first button must give a not-cancelled answer.
    QCOMPARE(answer, false);
    frmDialog::unloadInstance();
}

QTEST_MAIN(TstPopup)
#include "tst_popup.moc"
