// Print Page Numbers: one number on each sheet for all, odd or even numbers of a range, the message
// for an empty range, the stored boxes, and boxes that take digits only.
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/settingskeys.h"
#include "output/frmprintnums.h"
#include "output_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Each slot gets a new CoreFixture in init, and cleanup drops it, so the checks that pagenofrom
// reads "unset" hold even after prints has saved the boxes in an earlier slot.
class TstPrintNums : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fx = std::make_unique<CoreFixture>(true);
        QVERIFY(m_fx->start());
        // Every printing test points its PDF guard at this one path, and nothingPrints checks that
        // no file appears here.
        m_pdf = m_fx->dataDir() + QStringLiteral("/numbers.pdf");
    }
    void cleanup() { m_fx.reset(); }

    void prints_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("option");
        QTest::addColumn<QList<int>>("numbers");
        // The option indexes opt: 0 prints every number, 1 only odd and 2 only even, counted
        // within the range, so "odds from 2" starts at 3 and "evens from 1" starts at 2.
        QTest::newRow("all 1 to 10") << "1"
                                     << "10" << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("odds from 2") << "2"
                                     << "10" << 1 << QList<int>{3, 5, 7, 9};
        QTest::newRow("evens from 1") << "1"
                                      << "10" << 2 << QList<int>{2, 4, 6, 8, 10};
        QTest::newRow("one sheet") << "7"
                                   << "7" << 0 << QList<int>{7};
        // Zero counts as even, so it is printed.
        QTest::newRow("evens from 0") << "0"
                                      << "4" << 2 << QList<int>{0, 2, 4};
        // Three digits is as wide as the boxes go; boxesStartFromSettingsAndTakeDigitsOnly holds
        // them at 999.
        QTest::newRow("three digits") << "998"
                                      << "999" << 0 << QList<int>{998, 999};
    }
    void prints()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, option);
        QFETCH(QList<int>, numbers);
        guards::PrintToPdf pdf(m_pdf);
        rt::CommonDialogHandlers h;
        // Accepting the printer dialog at once lets the run go on to the PDF guard without a
        // window.
        h.printer = [](QPrinter *) { return true; };
        guards::CommonDialogs dialogs(h);
        // With no expectations set, any message box the dialog shows is recorded as a problem.
        ScriptedPrompter prompts;
        printNumbers(from, to, option);
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        // One PDF page per number, and each page's trimmed text is only that number.
        QCOMPARE(outtest::pdfPages(m_pdf), int(numbers.size()));
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(outtest::pdfPage(m_pdf, i + 1).trimmed(), QString::number(numbers[i]));
        // The boxes as they showed, not the first number printed.
        using namespace core::userSettings;
        // After "odds from 2", pagenofrom reads "2" although the first sheet shows 3.
        QCOMPARE(get(pagenofrom, QString()), from);
        QCOMPARE(get(pagenoto, QString()), to);
    }

    void numberSitsAtTheFoot()
    {
        guards::PrintToPdf pdf(m_pdf);
        rt::CommonDialogHandlers h;
        h.printer = [](QPrinter *) { return true; };
        guards::CommonDialogs dialogs(h);
        printNumbers(QStringLiteral("5"), QStringLiteral("5"));
        // 10.25 inches down, centred between margins of an inch: x 72..540, y from 738 points.
        const QString foot =
            outtest::run(QStringLiteral("pdftotext"), {"-x", "250", "-y", "730", "-W", "112", "-H", "40", m_pdf, "-"});
        // The box starts at x 250 and is 112 wide, so it is centred on 306, the middle of 72..540;
        // from y 730 it is 40 high and takes in the 738 baseline.
        QCOMPARE(foot.trimmed(), QStringLiteral("5"));
    }

    void nothingPrints_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("message");
        // Empty boxes print nothing and stay silent; a range with nothing to print shows a
        // message.
        QTest::newRow("empty from") << ""
                                    << "10" << 0 << false;
        QTest::newRow("empty to") << "1"
                                  << "" << 0 << false;
        QTest::newRow("from after to") << "10"
                                       << "5" << 0 << true;
        // From is not after to here, yet no even number lies in 3..3, so the same message appears.
        QTest::newRow("evens of 3 to 3") << "3"
                                         << "3" << 2 << true;
    }
    void nothingPrints()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, option);
        QFETCH(bool, message);
        guards::PrintToPdf pdf(m_pdf);
        int shown = 0;
        rt::CommonDialogHandlers h;
        // Counts printer dialog openings; the dialog must not open when there is nothing to print.
        h.printer = [&](QPrinter *) {
            ++shown;
            return true;
        };
        guards::CommonDialogs dialogs(h);
        ScriptedPrompter prompts;
        if (message)
            prompts.expect(rt::appTitle(), QStringLiteral("First page number to be printed is larger than end page"));
        printNumbers(from, to, option);
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(shown, 0);
        // No sheet was printed, so the PDF guard never created its file.
        QVERIFY(!QFile::exists(m_pdf));
        using namespace core::userSettings;
        // Settings are saved only when printing goes ahead.
        QCOMPARE(get(pagenofrom, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void cancelledPrinterDialogKeepsSettings()
    {
        rt::CommonDialogHandlers h;
        // Refusing the printer dialog ends the run before the boxes are saved, so the typed 4 is
        // not stored.
        h.printer = [](QPrinter *) { return false; };
        guards::CommonDialogs dialogs(h);
        output::frmPrintNums d;
        d.medFrom->setText(QStringLiteral("4"));
        d.cmdPrint->click();
        using namespace core::userSettings;
        QCOMPARE(get(pagenofrom, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void printerFailureIsReported()
    {
        // The folder does not exist, so writing the PDF fails and the error message carries the
        // path and the system's reason.
        guards::PrintToPdf pdf(m_fx->dataDir() + QStringLiteral("/no/such/folder/n.pdf"));
        rt::CommonDialogHandlers h;
        h.printer = [](QPrinter *) { return true; };
        guards::CommonDialogs dialogs(h);
        ScriptedPrompter prompts;
        // With the file and the system's reason.
        prompts.expect(QStringLiteral("Print Page Numbers"),
                       QStringLiteral("The page numbers could not be printed. ") + m_fx->dataDir() +
                           QStringLiteral("/no/such/folder/n.pdf: No such file or directory"));
        // The boxes keep their starting values, 1 and 10, so the run gets as far as writing.
        output::frmPrintNums d;
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        using namespace core::userSettings;
        QCOMPARE(get(pagenofrom, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void boxesStartFromSettingsAndTakeDigitsOnly()
    {
        using namespace core::userSettings;
        {
            output::frmPrintNums d;
            // With nothing stored, the boxes start at 1 and 10 with the first option checked.
            QCOMPARE(d.medFrom->text(), QStringLiteral("1"));
            QCOMPARE(d.medTo->text(), QStringLiteral("10"));
            QVERIFY(d.opt[0]->isChecked());
        }
        save(pagenofrom, QStringLiteral("12"));
        save(pagenoto, QStringLiteral("1_3")); // a partly typed value stored by an older version
        output::frmPrintNums d;
        QCOMPARE(d.medFrom->text(), QStringLiteral("12"));
        // A stored value holding anything but digits is not shown at all, so the box starts empty.
        QCOMPARE(d.medTo->text(), QString());
        d.medTo->setFocus();
        // Only digits get in: "4x-5 67" leaves 456.
        QTest::keyClicks(d.medTo, QStringLiteral("4x-5 67"));
        QCOMPARE(d.medTo->text(), QStringLiteral("456"));
        // The up-down steps the box's number: 456 becomes 457, while 999 and 0 stay put at the
        // ends of the range.
        d.udnTo->step(1);
        QCOMPARE(d.medTo->text(), QStringLiteral("457"));
        d.medTo->setText(QStringLiteral("999"));
        d.udnTo->step(1);
        QCOMPARE(d.medTo->text(), QStringLiteral("999"));
        d.medFrom->setText(QStringLiteral("0"));
        d.udnFrom->step(-1);
        QCOMPARE(d.medFrom->text(), QStringLiteral("0"));
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_pdf;

    // Fills the dialog's boxes, picks the option (-1: the one it starts with) and clicks Print.
    static void printNumbers(const QString &from, const QString &to, int option = -1)
    {
        // A new dialog on each call, so it starts from whatever settings are stored now, and the
        // boxes are then overwritten.
        output::frmPrintNums d;
        d.medFrom->setText(from);
        d.medTo->setText(to);
        // With -1 the option the dialog starts with is left checked, which is opt[0] when no
        // settings are stored.
        if (option >= 0)
            d.opt[option]->setChecked(true);
        d.cmdPrint->click();
    }
};

QTEST_MAIN(TstPrintNums)
#include "tst_printnums.moc"
