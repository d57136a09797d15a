// The wizard's small controls offscreen: the category list with its origins, the terms dialog's
// choices, the date entry, the help browser's addresses and the link label.

#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "finance/wizarddata.h"
#include "wizard/dateentry.h"
#include "wizard/frmbrowser.h"
#include "wizard/frmterms.h"
#include "wizard/hyperlabel.h"
#include "wizard/stepcurrentassets.h"
#include "wizard/stepintro.h"
#include "wizard/xallist.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using wizard::CategoryList;
using wizard::frmTerms;
using wizard::XalList;

namespace {
// The terms dialog answers with these, as the user would choose them, and OK (or Cancel).
struct TermsAnswer {
    QString name;
    int cashIndex = 10;
    int termsIndex = 0;
    bool ok = true;
};

// Builds the callback handed to guards::ModalHook for the terms dialog. It ignores any other
// dialog, optionally records what the dialog opened with, then types the answer and presses OK or
// Cancel.
std::function<int(QDialog *)> answerTerms(const TermsAnswer &a, QStringList *seen = nullptr)
{
    return [a, seen](QDialog *d) {
        // Any dialog that is not a frmTerms is answered with 0 and left untouched.
        auto *dlg = qobject_cast<frmTerms *>(d);
        if (!dlg)
            return 0;
        // Recording happens before the answers are set, so `seen` holds the dialog's opening state
        // in this order: name, cash text, terms text, invoice label, and whether the terms box is
        // enabled.
        if (seen)
            *seen << dlg->txtName->text() << dlg->cbCash->currentText() << dlg->cbInvoice->currentText()
                  << dlg->labInvoice->text() << (dlg->cbInvoice->isEnabled() ? "enabled" : "disabled");
        dlg->txtName->setText(a.name);
        dlg->cbCash->setCurrentIndex(a.cashIndex);
        dlg->cbInvoice->setCurrentIndex(a.termsIndex);
        // The button is clicked rather than the result being set, so the dialog's own OK and
        // Cancel handlers run as they would for a user.
        if (a.ok)
            dlg->cmdOK->click();
        else
            dlg->cmdCancel->click();
        // The returned value matches the button clicked: 1 after OK, 0 after Cancel.
        return a.ok ? 1 : 0;
    };
}

// Reads List1's row texts in order, which is what the user sees. The tests compare this with the
// CategoryList's own order.
QStringList shown(const XalList &x)
{
    QStringList r;
    for (int i = 0; i < x.List1->count(); ++i)
        r << x.List1->item(i)->text();
    return r;
}
} // namespace

// Qt Test runs each private slot as one test. A slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestWizardControls : public QObject {
    Q_OBJECT
private slots:
    void categoryListEdits();
    void categoryListInvoiceMode();
    void categoryListMoves_data();
    void categoryListMoves();
    void termsDialogPopup2_data();
    void termsDialogPopup2();
    void termsDialogWarnsOnEmptyName();
    void dateEntry();
    void browserAddress_data();
    void browserAddress();
    void colourFromThePalette();
    void hyperLabelOpensHelp();
    void helpWindowOnScreen();
    void introFollowsFont_data();
    void introFollowsFont();
};

// Add, Edit and Delete through the input boxes keep each entry's origin: loaded entries their
// position, new ones -1, deleted loaded ones in `deleted`.
void TestWizardControls::categoryListEdits()
{
    // Three loaded entries whose origins are their positions 0, 1 and 2.
    CategoryList list;
    list.addItem(QStringLiteral("Rent"));
    list.addItem(QStringLiteral("Phone"));
    list.addItem(QStringLiteral("Wages"));
    XalList x;
    x.setList(&list);
    QCOMPARE(shown(x), QStringList({"Rent", "Phone", "Wages"}));

    // The five scripted answers are used in order: two adds that add nothing, one add of blanks,
    // then two edits.
    ScriptedPrompter prompts;
    prompts
        .expectInput(QStringLiteral("Add Item"), std::nullopt)          // Cancel: nothing
        .expectInput(QStringLiteral("Add Item"), QString())             // empty: nothing
        .expectInput(QStringLiteral("Add Item"), QStringLiteral("   ")) // blanks are a name
        .expectInput(QStringLiteral("Edit item"), QStringLiteral("Rent & Lease"))
        .expectInput(QStringLiteral("Edit item"), QString()); // empty: unchanged
    // The first two adds get Cancel and an empty string, and both leave the count at 3.
    x.cmdAddItem_Click();
    x.cmdAddItem_Click();
    QCOMPARE(list.count(), 3);
    // A name of three blanks is accepted. It becomes entry 3, is selected, and has origin -1
    // because it was not loaded.
    x.cmdAddItem_Click();
    QCOMPARE(list.count(), 4);
    QCOMPARE(x.ListIndex(), 3);
    QCOMPARE(list.original(), QList<int>({0, 1, 2, -1}));
    // Edit renames the selected row. The second edit answers empty, so "Rent & Lease" stays.
    x.setListIndex(0);
    x.cmdEditItem_Click();
    x.cmdEditItem_Click();
    QCOMPARE(shown(x).first(), QStringLiteral("Rent & Lease"));
    // Renaming keeps origin 0, so the entry is still treated as the loaded one.
    QCOMPARE(list.items.first().origin, 0);
    QVERIFY_PROMPTS(prompts);

    // Deleting the new entry leaves `deleted` alone; deleting a loaded one keeps its origin.
    x.setListIndex(3);
    // Deleting the new entry (origin -1) records nothing in `deleted`, and the selection moves up
    // to row 2.
    x.cmdDeleteItem_Click();
    QVERIFY(list.deleted.isEmpty());
    QCOMPARE(x.ListIndex(), 2);
    x.setListIndex(0);
    // Deleting loaded "Rent" records its origin 0, and row 0 stays selected, which is now "Phone".
    x.cmdDeleteItem_Click();
    QCOMPARE(list.deleted, QList<int>({0}));
    QCOMPARE(x.ListIndex(), 0);
    QCOMPARE(shown(x), QStringList({"Phone", "Wages"}));
    // Nothing selected: Delete and Edit do nothing.
    x.setListIndex(-1);
    // With no selection, Delete and Edit both leave the two entries as they are.
    x.cmdDeleteItem_Click();
    x.cmdEditItem_Click();
    QCOMPARE(list.count(), 2);
    // The only entry deleted: an empty list with nothing selected.
    CategoryList one;
    one.addItem(QStringLiteral("Only"));
    XalList y;
    y.setList(&one);
    y.setListIndex(0);
    // Removing the last row leaves the selection at -1 rather than at a row that no longer exists.
    y.cmdDeleteItem_Click();
    QCOMPARE(y.ListCount(), 0);
    QCOMPARE(y.ListIndex(), -1);
}

// In invoice mode Add and Edit go through the terms dialog: the cash share without "%", the
// terms' first two characters; an entry loaded with 33.3333 opens at "30%" and "67%".
void TestWizardControls::categoryListInvoiceMode()
{
    CategoryList list;
    // A loaded entry with a cash share of 33.3333 and terms of 60, as stored rather than as the
    // dialog's choices.
    list.addItem2(QStringLiteral("Widgets"), QStringLiteral("33.3333"), QStringLiteral("60"));
    XalList x;
    x.setInvoiceMode(true);
    x.setList(&list);
    {
        QStringList seen;
        // Add answers with cash index 6 and terms index 2. The dialog opens blank at 100% cash
        // with 0% invoiced and the terms box disabled.
        guards::ModalHook hook(answerTerms({QStringLiteral("Gadgets"), 6, 2}, &seen));
        x.cmdAddItem_Click();
        QCOMPARE(seen, QStringList({"", "100%", "30 Days", "0%", "disabled"}));
    }
    QCOMPARE(list.count(), 2);
    // The stored cash is "60" without "%", and the stored terms are "90", the first two characters
    // of "90 Days".
    QCOMPARE(list.items.at(1).cash, QStringLiteral("60"));
    QCOMPARE(list.items.at(1).terms, QStringLiteral("90"));
    QCOMPARE(list.items.at(1).origin, -1);
    {
        QStringList seen;
        x.setListIndex(0);
        // Edit opens on the loaded values. 33.3333 shows as "30%", and the invoice label shows 100
        // − 33.3333 = 66.6667, rounded to "67%", with the terms box enabled.
        guards::ModalHook hook(answerTerms({QStringLiteral("Widgets"), 3, 1}, &seen));
        x.cmdEditItem_Click();
        QCOMPARE(seen, QStringList({"Widgets", "30%", "60 Days", "67%", "enabled"}));
    }
    // Choosing cash index 3 stores "30", and the edited entry keeps origin 0.
    QCOMPARE(list.items.at(0).cash, QStringLiteral("30"));
    QCOMPARE(list.items.at(0).origin, 0);
    {
        // Cancel leaves the entry as it was.
        x.setListIndex(1);
        // Both Edit and Add are cancelled, so the count, names and shares below are those from
        // before.
        guards::ModalHook hook(answerTerms({QStringLiteral("Other"), 0, 0, false}));
        x.cmdEditItem_Click();
        x.cmdAddItem_Click();
    }
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.items.at(1).name, QStringLiteral("Gadgets"));
    QCOMPARE(list.items.at(1).cash, QStringLiteral("60"));
    // The two collections list each entry's cash and terms in row order.
    QCOMPARE(list.cashcollection(), QStringList({"30", "60"}));
    QCOMPARE(list.termscollection(), QStringList({"60", "90"}));
}

void TestWizardControls::categoryListMoves_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("moves"); // u = up, d = down
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("origins");
    QTest::addColumn<int>("selectedAfter");
    // "A" swaps with "B", its origin 0 moves with it, and the selection follows to row 1.
    QTest::newRow("down from the top") << 0 << "d" << QStringList{"B", "A", "C"} << QList<int>{1, 0, 2} << 1;
    // "C" climbs from row 2 to row 0 in two steps, carrying origin 2 with it.
    QTest::newRow("up from the bottom twice") << 2 << "uu" << QStringList{"C", "A", "B"} << QList<int>{2, 0, 1} << 0;
    QTest::newRow("up on the first does nothing") << 0 << "u" << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2} << 0;
    QTest::newRow("down on the last does nothing")
        << 2 << "d" << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2} << 2;
    // With nothing selected, both moves are ignored and the selection stays at -1.
    QTest::newRow("nothing selected") << -1 << "ud" << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2} << -1;
}

// The moved entry stays selected and keeps its origin, cash share and terms.
void TestWizardControls::categoryListMoves()
{
    QFETCH(int, selected);
    QFETCH(QString, moves);
    CategoryList list;
    // Each entry's cash is its name plus "%" and its terms are its name. The loop at the end can
    // then check that the fields moved with the name.
    for (const char *n : {"A", "B", "C"})
        list.addItem2(QString::fromLatin1(n), QString::fromLatin1(n) + QLatin1Char('%'), QString::fromLatin1(n));
    XalList x;
    x.setInvoiceMode(true);
    x.setList(&list);
    x.setListIndex(selected);
    for (QChar m : moves)
        m == QLatin1Char('u') ? x.UpDown1_UpClick() : x.UpDown1_DownClick();
    // Both the visible rows and the list's own order must match.
    QTEST(shown(x), "names");
    QTEST(list.collection(), "names");
    QTEST(list.original(), "origins");
    QTEST(x.ListIndex(), "selectedAfter");
    for (const wizard::CategoryItem &item : std::as_const(list.items)) {
        QCOMPARE(item.cash, item.name + QLatin1Char('%'));
        QCOMPARE(item.terms, item.name);
    }
}

void TestWizardControls::termsDialogPopup2_data()
{
    QTest::addColumn<int>("cash");
    QTest::addColumn<int>("terms");
    QTest::addColumn<QString>("cashShown");
    QTest::addColumn<QString>("termsShown");
    QTest::addColumn<bool>("termsEnabled");
    QTest::addColumn<QString>("invoiceShown");
    QTest::newRow("all cash") << 100 << 60 << "100%"
                              << "30 Days" << false << "0%";
    QTest::newRow("half") << 50 << 60 << "50%"
                          << "60 Days" << true << "50%";
    // The cash choices step by ten by index, and the terms choices are 30, 60 and 90 days at
    // indexes 0 to 2. 25 lies halfway between indexes 2 and 3 and shows the even index 2, "20%".
    // 75 days lies halfway between indexes 1 and 2 and shows index 2, "90 Days". The invoice label
    // is 100 − 25 = 75%, taken from the cash given, not the one shown.
    QTest::newRow("halves round to even") << 25 << 75 << "20%"
                                          << "90 Days" << true << "75%";
    // 33 shows "30%", and the invoice label is 100 − 33 = 67%.
    QTest::newRow("a third") << 33 << 30 << "30%"
                             << "30 Days" << true << "67%";
    // Beyond the choices: the nearest end, never an empty choice.
    QTest::newRow("terms of 0 days") << 50 << 0 << "50%"
                                     << "30 Days" << true << "50%";
    QTest::newRow("terms of 120 days") << 50 << 120 << "50%"
                                       << "90 Days" << true << "50%";
    // 150 selects "100%" and disables the terms box. The invoice label is still computed from the
    // raw value: 100 − 150 = -50%.
    QTest::newRow("cash above 100") << 150 << 30 << "100%"
                                    << "30 Days" << false << "-50%";
}

void TestWizardControls::termsDialogPopup2()
{
    QFETCH(int, cash);
    QFETCH(int, terms);
    // The dialog is reached through instance() rather than built in the test.
    frmTerms &dlg = frmTerms::instance();
    QStringList seen;
    // The hook reads the controls while the dialog is up, that is, after popup2 has set them from
    // its arguments.
    guards::ModalHook hook([&](QDialog *) {
        seen << dlg.cbCash->currentText() << dlg.cbInvoice->currentText() << (dlg.cbInvoice->isEnabled() ? "1" : "0")
             << dlg.labInvoice->text();
        return 1;
    });
    dlg.popup2(QStringLiteral("Item"), cash, terms);
    QFETCH(QString, cashShown);
    QFETCH(QString, termsShown);
    QFETCH(bool, termsEnabled);
    QFETCH(QString, invoiceShown);
    QCOMPARE(seen, QStringList({cashShown, termsShown, termsEnabled ? "1" : "0", invoiceShown}));
    // Choosing another cash share follows with the terms and the invoice share.
    dlg.cbCash->setCurrentIndex(6);
    QVERIFY(dlg.cbInvoice->isEnabled());
    QCOMPARE(dlg.labInvoice->text(), QStringLiteral("40%"));
}

void TestWizardControls::termsDialogWarnsOnEmptyName()
{
    frmTerms &dlg = frmTerms::instance();
    guards::ModalHook hook([&](QDialog *) {
        // The hook returns 1 only if the warning appeared on the empty OK and disappeared once a
        // key was typed.
        dlg.cmdOK->click(); // no name: the warning, the dialog stays
        const bool warned = dlg.labWarn->isVisibleTo(&dlg);
        // An unshifted Key_A types "a", which is the name checked after the dialog closes.
        QTest::keyClick(dlg.txtName, Qt::Key_A);
        const bool hidden = !dlg.labWarn->isVisibleTo(&dlg);
        dlg.cmdOK->click();
        return warned && hidden ? 1 : 0;
    });
    dlg.popup();
    QCOMPARE(dlg.txtName->text(), QStringLiteral("a"));
    QCOMPARE(dlg.labWarn->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The result is the 1 the hook returned after the second OK.
    QCOMPARE(dlg.result(), 1);
    // Cancel empties the name.
    dlg.Cancelme();
    QVERIFY(dlg.txtName->text().isEmpty());
}

void TestWizardControls::dateEntry()
{
    wizard::DateEntry d;
    // Each combo box holds one entry more than the number of months or days.
    QCOMPARE(d.cmbMonth->count(), 13);
    QCOMPARE(d.cmbDay->count(), 32);
    QCOMPARE(d.cmbYear->itemText(1), QStringLiteral("2002"));
    // Days 0 and 32 lie outside the list and are ignored, so 31 stays.
    d.SetDay(1);
    QCOMPARE(d.cmbDay->currentText(), QStringLiteral("1"));
    d.SetDay(31);
    d.SetDay(0);
    d.SetDay(32);
    QCOMPARE(d.cmbDay->currentText(), QStringLiteral("31"));
    // Month 13 is ignored, and January from SetMonth(1) stays.
    d.SetMonth(1);
    d.SetMonth(13);
    QCOMPARE(d.cmbMonth->currentText(), QStringLiteral("January"));
    // Turning year sensitivity off still lets SetYear change the shown year.
    d.setYearSensitive(false);
    d.SetYear(2030);
    QCOMPARE(d.cmbYear->currentText(), QStringLiteral("2030"));
    QVERIFY(!d.YearSensitive());
    // 2000 is before the first listed year, so 2030 stays.
    d.SetYear(2000);
    QCOMPARE(d.cmbYear->currentText(), QStringLiteral("2030"));
    // 2001 is the first listed year, at index 0.
    d.SetYear(2001);
    QCOMPARE(d.cmbYear->currentIndex(), 0);
    // A year beyond the list is ignored rather than raised.
    d.SetYear(9999);
    QCOMPARE(d.cmbYear->currentIndex(), 0);
    // The widget is shown because isVisible() is false for any widget that has never been shown.
    // Hiding the year then leaves the day visible.
    d.show();
    d.setShowYear(false);
    QVERIFY(!d.cmbYear->isVisible());
    QVERIFY(d.cmbDay->isVisible());
    // The date cannot be set from code; the saved one comes back, the year list's text is saved
    // but not read.
    const QDate before = d.DateValue();
    QVERIFY(!d.setDateValue(QDate(2001, 1, 1)));
    QCOMPARE(d.DateValue(), before);
    QVariantMap bag;
    d.SetYear(2010);
    // The saved YearValue is the text of the year box, 2010 here.
    d.writeProperties(bag);
    QCOMPARE(bag.value("YearValue").toString(), QStringLiteral("2010"));
    bag["DateValue"] = QDate(2011, 5, 6);
    bag["MonthSensitive"] = false;
    wizard::DateEntry e;
    // The new entry takes DateValue and MonthSensitive from the bag, but its year box stays at
    // index 0 even though the bag holds YearValue 2010.
    e.readProperties(bag);
    QCOMPARE(e.DateValue(), QDate(2011, 5, 6));
    QVERIFY(!e.MonthSensitive());
    QVERIFY(e.YearSensitive() == false);
    QCOMPARE(e.cmbYear->currentIndex(), 0);
}

void TestWizardControls::browserAddress_data()
{
    QTest::addColumn<QString>("mainDir");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("address");
    QTest::newRow("backslashes") << "C:\\Data"
                                 << "cog"
                                 << "file://C:/Data/COAInstructions.htm#cog";
    // An empty bookmark still leaves a trailing "#".
    QTest::newRow("empty bookmark") << "/srv/q"
                                    << ""
                                    << "file:///srv/q/COAInstructions.htm#";
    // The double quote is the HyperLabel's default bookmark, and it is appended after "#"
    // unchanged.
    QTest::newRow("never set") << "/srv/q"
                               << "\""
                               << "file:///srv/q/COAInstructions.htm#\"";
}

void TestWizardControls::browserAddress()
{
    QFETCH(QString, mainDir);
    QFETCH(QString, bookmark);
    // address() is called statically and builds the address from the folder, the file name and the
    // bookmark.
    QTEST(wizard::frmBrowser::address(mainDir, QStringLiteral("COAInstructions.htm"), bookmark), "address");
}

// A click on the label opens the help page at its anchor; the window fills with the page.
void TestWizardControls::hyperLabelOpensHelp()
{
    // The global folder is pointed at the source tree's data so the help page is found. It is put
    // back at the end.
    const QString saved = core::dirs.mainDir;
    core::dirs.mainDir = QStringLiteral(QUORVIN_SOURCE_DIR "/data");
    wizard::HyperLabel label;
    // A new label's bookmark is a single double-quote character.
    QCOMPARE(label.bookmark(), QStringLiteral("\""));
    label.setCaption(QStringLiteral("Cost of goods"));
    label.setBookmark(QStringLiteral("cog"));
    label.resize(120, 20);
    label.show();
    // Label1 fills the whole HyperLabel, so a click anywhere on the label reaches it.
    QCOMPARE(label.Label1->geometry(), QRect(0, 0, 120, 20));
    QVERIFY(!wizard::frmBrowser::isShowing());
    QTest::mouseClick(label.Label1, Qt::LeftButton);
    QVERIFY(wizard::frmBrowser::isShowing());
    wizard::frmBrowser &b = wizard::frmBrowser::instance();
    // The address is built from mainDir, the help file and the label's bookmark "cog".
    QCOMPARE(b.currentAddress(), QStringLiteral("file://" QUORVIN_SOURCE_DIR "/data/COAInstructions.htm#cog"));
    // Non-empty text shows the page was actually loaded, not just addressed.
    QVERIFY(!b.WebBrowser1->toPlainText().isEmpty());
    b.resize(400, 300);
    QCOMPARE(b.WebBrowser1->geometry(), QRect(0, 0, 400, 300));
    b.close();
    // Polled, because the window may report itself closed only after events are processed.
    QTRY_VERIFY(!wizard::frmBrowser::isShowing());
    core::dirs.mainDir = saved;
}

// The help window opens inside the screen's free area even beside a window at the screen's
// corner, and Escape closes it.
void TestWizardControls::helpWindowOnScreen()
{
    const QString saved = core::dirs.mainDir;
    core::dirs.mainDir = QStringLiteral(QUORVIN_SOURCE_DIR "/data");
    QWidget asker;
    const QRect avail = asker.screen()->availableGeometry();
    asker.resize(300, 200);
    // The asker sits 20 px in from the right and bottom edges of the free area (320 − 300 and 220
    // − 200). A help window placed beside it would spill off the screen unless it is kept inside.
    asker.move(avail.right() - 320, avail.bottom() - 220);
    asker.show();
    asker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&asker));
    wizard::frmBrowser::instance().popup(QStringLiteral("COAInstructions.htm"), QStringLiteral("cog"));
    wizard::frmBrowser &b = wizard::frmBrowser::instance();
    QVERIFY(wizard::frmBrowser::isShowing());
    // On failure the message gives the frame's x, y, width and height.
    QVERIFY2(avail.contains(b.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(b.frameGeometry().x())
                                                               .arg(b.frameGeometry().y())
                                                               .arg(b.frameGeometry().width())
                                                               .arg(b.frameGeometry().height())));
    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    // Escape sent to the page view closes the whole window.
    QTest::keyClick(b.WebBrowser1, Qt::Key_Escape);
    QTRY_VERIFY(!wizard::frmBrowser::isShowing());
    core::dirs.mainDir = saved;
}

void TestWizardControls::introFollowsFont_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("9 points") << 9;
    QTest::newRow("14 points") << 14;
}

// The introduction's text is in the application's font at its size; the heading stays larger.
void TestWizardControls::introFollowsFont()
{
    QFETCH(int, points);
    const QFont before = QApplication::font();
    // The guard restores the application font even when a check fails and the test returns early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    QFont f = before;
    f.setPointSize(points);
    QApplication::setFont(f);
    wizard::StepIntro intro;
    intro.loadIntro(QStringLiteral(QUORVIN_SOURCE_DIR "/data/DOC/CAW-intro.rtf"));
    const QTextDocument *doc = intro.RichTextBox1->document();
    QMap<double, qsizetype> sizes;
    double largest = 0;
    // Counts the characters at each point size, and fails on any fragment that names its own font
    // family.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            QVERIFY2(!cf.hasProperty(QTextFormat::FontFamilies), qPrintable(it.fragment().text()));
            const QFont shown = cf.font();
            sizes[shown.pointSizeF()] += it.fragment().length();
            largest = qMax(largest, shown.pointSizeF());
        }
    QVERIFY(!sizes.isEmpty());
    qsizetype most = 0;
    double body = 0;
    // The body size is the size that covers the most characters. The strict > over an ascending
    // map keeps the smaller size on a tie. For example, {9: 500, 14: 20} gives a body size of 9.
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            body = it.key();
        }
    QCOMPARE(body, double(points));
    // Some text, the heading, must be larger than the body.
    QVERIFY(largest > body);
}

// The instruction panel, the links and the introduction's text take their colours from the
// palette, so a dark palette reads as well as a light one.
void TestWizardControls::colourFromThePalette()
{
    const QPalette before = QApplication::palette();
    // QPalette built from a button colour and a window colour, from which Qt derives the other
    // roles.
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 40));
    dark.setColor(QPalette::ToolTipText, QColor(240, 240, 220));
    dark.setColor(QPalette::Link, QColor(120, 170, 255));
    QApplication::setPalette(dark);
    {
        wizard::StepCurrentAssets step;
        // The panel is found by its object name, so renaming it breaks this lookup.
        auto *pane = step.findChild<QLabel *>(QStringLiteral("RichTextBox2"));
        QVERIFY(pane);
        // The panel draws with the tooltip roles: ToolTipBase behind, ToolTipText for the text.
        QCOMPARE(pane->palette().color(pane->backgroundRole()), dark.color(QPalette::ToolTipBase));
        QCOMPARE(pane->palette().color(pane->foregroundRole()), dark.color(QPalette::ToolTipText));
        {
            // A dark palette that left the note colours light (as some desktops do) shows the
            // panel dark all the same, with light text.
            QPalette lightNotes = dark;
            // Light tooltip colours with dark Base and light Text. The panel must still come out
            // dark with light text, and so must its parent.
            lightNotes.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
            lightNotes.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
            lightNotes.setColor(QPalette::Base, QColor(30, 30, 32));
            lightNotes.setColor(QPalette::Text, QColor(235, 235, 235));
            QApplication::setPalette(lightNotes);
            wizard::StepCurrentAssets darkStep;
            auto *darkPane = darkStep.findChild<QLabel *>(QStringLiteral("RichTextBox2"));
            QVERIFY(darkPane);
            // QColor lightness runs from 0 to 255, so below 100 is dark and above 180 is light.
            QVERIFY(darkPane->palette().color(darkPane->backgroundRole()).lightness() < 100);
            QVERIFY(darkPane->palette().color(darkPane->foregroundRole()).lightness() > 180);
            QVERIFY(darkPane->parentWidget()->palette().color(darkPane->parentWidget()->backgroundRole()).lightness() <
                    100);
            // The dark palette is restored before the link and introduction checks that follow.
            QApplication::setPalette(dark);
        }
        wizard::HyperLabel link;
        // The link text takes the palette's Link colour.
        QCOMPARE(link.Label1->palette().color(link.Label1->foregroundRole()), dark.color(QPalette::Link));
        // The introduction's heading is coloured for paper: on the screen no text keeps a colour
        // of its own.
        for (const char *name : {"CAW-intro.rtf", "CAW-intro-edit.rtf"}) {
            wizard::StepIntro intro;
            intro.loadIntro(QStringLiteral(QUORVIN_SOURCE_DIR "/data/DOC/") + QLatin1String(name));
            const QTextDocument *doc = intro.RichTextBox1->document();
            // Checks that each file really loaded before the format checks run.
            QVERIFY2(doc->toPlainText().contains(QStringLiteral("Chart of Accounts")), name);
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                // Neither the paragraphs nor any fragment may carry a foreground or background
                // brush of its own.
                QVERIFY2(!b.blockFormat().hasProperty(QTextFormat::BackgroundBrush), name);
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    QVERIFY2(!f.hasProperty(QTextFormat::ForegroundBrush), qPrintable(it.fragment().text()));
                    QVERIFY2(!f.hasProperty(QTextFormat::BackgroundBrush), qPrintable(it.fragment().text()));
                }
            }
        }
    }
    QApplication::setPalette(before);
}

// QTEST_MAIN creates the QApplication and runs every test slot.
QTEST_MAIN(TestWizardControls)
#include "tst_wizardcontrols.moc"
