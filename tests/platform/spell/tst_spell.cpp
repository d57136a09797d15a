// The spell engine on a small word list and on Debian's en_US dictionary, the stop-by-stop check
// with each answer of the correction dialog, and the dialog itself through the modal seam.
#include "common/test_env.h"
#include "platform/spell/spelldialog.h"
#include "platform/spell/spellengine.h"
#include "platform/spell/spellrun.h"
#include "platform/spell/wordscanner.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using sp::SpellAnswer;

// Qt Test runs each private slot as a test, and a slot named x_data supplies the rows that x reads
// with QFETCH, once per row.
class TestSpell : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void smallWordList();
    void missingDictionary();
    void userWordList();
    void englishDictionary_data();
    void englishDictionary();
    void run_data();
    void run();
    void runStopsWhenDocumentGoes();
    void dialogAnswers_data();
    void dialogAnswers();

private:
    // One temporary directory for the whole test object, so every dictionary and user list written
    // into it lasts until the object is destroyed; smallDictionary rewrites the same two files on
    // each call.
    QTemporaryDir m_dir;
    QString smallDictionary();
};

QString TestSpell::smallDictionary()
{
    const QString base = m_dir.path() + QStringLiteral("/small");
    writeAll(base + QStringLiteral(".aff"), "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n");
    writeAll(base + QStringLiteral(".dic"), "6\nthe\nplan\nbusiness\nmarket\ncash\nflow\n");
    return base;
}

void TestSpell::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "The plan works." << QStringList{"The", "plan", "works"};
    // Apostrophes inside a word, straight or U+2019, stay part of it, while the single quotes
    // around 'quoted' are left out of the word.
    QTest::newRow("apostrophes") << "don't O\u2019Brien 'quoted'" << QStringList{"don't", "O\u2019Brien", "quoted"};
    // A token holding any digit is skipped whole, not just its digits: Q3, 2nd and 2026 yield
    // nothing, which leaves only net.
    QTest::newRow("digits are numbers") << "Q3 2nd 2026 net" << QStringList{"net"};
    QTest::newRow("hyphen splits") << "cash-flow" << QStringList{"cash", "flow"};
    // A newline and U+0007 both end a word.
    QTest::newRow("paragraphs and cells") << "one\ntwo\u0007three" << QStringList{"one", "two", "three"};
    // Non-ASCII letters, such as é and the dotless ı, count as word characters.
    QTest::newRow("accents") << "caf\u00e9 na\u0131ve" << QStringList{"caf\u00e9", "na\u0131ve"};
    QTest::newRow("empty") << "" << QStringList{};
}

// Each WordSpan is turned back into its substring with mid, so the comparison checks both the
// split and the start and length offsets, in QChar units of text.
void TestSpell::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList got;
    for (const sp::WordSpan &w : sp::findWords(text))
        got << text.mid(w.start, w.length);
    QCOMPARE(got, words);
}

void TestSpell::smallWordList()
{
    sp::SpellEngine e;
    QVERIFY(e.load(smallDictionary()));
    QVERIFY(e.check(QStringLiteral("plan")));
    QVERIFY(e.check(QStringLiteral("Plan"))); // capitalised at a sentence's start
    QVERIFY(!e.check(QStringLiteral("plam")));
    // plam is one substitution from plan, and busines one insertion from business, so both must be
    // among the near misses.
    QVERIFY(e.suggest(QStringLiteral("plam")).contains(QStringLiteral("plan")));
    QVERIFY(e.suggest(QStringLiteral("busines")).contains(QStringLiteral("business")));
}

// A failed load names the missing .aff path in error and leaves the engine unloaded. check then
// returns false even for a word the small list accepts, and suggest returns an empty list.
void TestSpell::missingDictionary()
{
    sp::SpellEngine e;
    QString error;
    QVERIFY(!e.load(m_dir.path() + QStringLiteral("/none"), &error));
    QVERIFY(error.endsWith(QStringLiteral("none.aff")));
    QVERIFY(!e.isLoaded());
    QVERIFY(!e.check(QStringLiteral("plan")));
    QVERIFY(e.suggest(QStringLiteral("plan")).isEmpty());
}

void TestSpell::userWordList()
{
    // The list sits in a subdirectory that does not exist yet, so writing the list also has to
    // create that directory.
    const QString list = m_dir.path() + QStringLiteral("/sub/userwords.dic");
    {
        // The engine is scoped so it is destroyed before the file is read; the comparison below
        // holds whether add writes at once or when the engine goes.
        sp::SpellEngine e;
        QVERIFY(e.load(smallDictionary()));
        e.setUserWordList(list); // missing: empty
        QVERIFY(!e.check(QStringLiteral("Quorvin")));
        QVERIFY(e.add(QStringLiteral("Quorvin")));
        QVERIFY(e.add(QStringLiteral("EBITDA")));
        QVERIFY(e.check(QStringLiteral("Quorvin")));
    }
    // One word per line, in sorted order here rather than the order added: EBITDA comes before
    // Quorvin although it was added second.
    QCOMPARE(readAll(list), QByteArray("EBITDA\nQuorvin\n"));
    sp::SpellEngine again;
    again.setUserWordList(list); // read before the dictionary: both count
    QVERIFY(again.load(smallDictionary()));
    QVERIFY(again.check(QStringLiteral("Quorvin")));
    QVERIFY(again.check(QStringLiteral("EBITDA")));
    QVERIFY(again.check(QStringLiteral("cash")));
}

// Rows run against the system's en_US Hunspell dictionary; an empty suggested means no suggestion
// is checked for that row.
void TestSpell::englishDictionary_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("business") << "business" << true << "";
    QTest::newRow("bussiness") << "bussiness" << false << "business";
    QTest::newRow("recieve") << "recieve" << false << "receive";
    QTest::newRow("don't") << "don't" << true << "";
    QTest::newRow("curly apostrophe") << "don\u2019t" << true << "";
    QTest::newRow("capitalised") << "Marketing" << true << "";
    QTest::newRow("seperate") << "seperate" << false << "separate";
}

void TestSpell::englishDictionary()
{
    QFETCH(QString, word);
    QFETCH(bool, right);
    QFETCH(QString, suggested);
    sp::SpellEngine e;
    // When the dictionary files are absent, QVERIFY2 fails the row with this message; it does not
    // skip it.
    QVERIFY2(e.load(QStringLiteral("/usr/share/hunspell/en_US")), "hunspell-en-us is not installed");
    QCOMPARE(e.check(word), right);
    if (!suggested.isEmpty())
        QVERIFY(e.suggest(word).contains(suggested));
}

// Answers, in order, for the stops of one run over a text; the text after the replacements, the
// words each stop asked about, and the outcome with its counts.
void TestSpell::run_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers"); // action letter, then ":" and the replacement
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("outcome");
    // checked counts every word reached, including those that never stopped; replaced counts only
    // changes that altered the text.
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("replaced");
    QTest::newRow("no stops") << "the cash flow" << QStringList{} << "the cash flow" << QStringList{}
                              << int(sp::SpellSummary::Finished) << 3 << 0;
    QTest::newRow("empty") << "" << QStringList{} << "" << QStringList{} << int(sp::SpellSummary::Finished) << 0 << 0;
    // plm becomes plan, one longer, and bussinesss becomes business, two shorter, so each later
    // stop's offset must follow the edited text. and is not in the small list, so it stops and is
    // answered I.
    QTest::newRow("longer then shorter") << "the plm and bussinesss plan" << QStringList{"C:plan", "I", "C:business"}
                                         << "the plan and business plan" << QStringList{"plm", "and", "bussinesss"}
                                         << int(sp::SpellSummary::Finished) << 5 << 2;
    // ChangeAll replaces this occurrence and every later one without asking again: one stop, three
    // replacements.
    QTest::newRow("change all") << "cashh flow cashh the cashh" << QStringList{"A:cash"} << "cash flow cash the cash"
                                << QStringList{"cashh"} << int(sp::SpellSummary::Finished) << 5 << 3;
    // IgnoreAll skips later occurrences of zork but not Zork, which differs in case, so it still
    // stops and is answered I.
    QTest::newRow("ignore all") << "zork the zork plan Zork" << QStringList{"G", "I"} << "zork the zork plan Zork"
                                << QStringList{"zork", "Zork"} << int(sp::SpellSummary::Finished) << 5 << 0;
    // Add writes zork to run-words.dic, so the second zork no longer stops. Because that file is
    // shared by all rows, any later row would also accept zork.
    QTest::newRow("add") << "zork the zork" << QStringList{"D"} << "zork the zork" << QStringList{"zork"}
                         << int(sp::SpellSummary::Finished) << 3 << 0;
    // Cancel ends the run with the two earlier replacements kept, and checked stops at 3, the
    // words reached.
    QTest::newRow("cancel at the third stop keeps the first two")
        << "aa bb cc dd" << QStringList{"C:the", "C:plan", "X"} << "the plan cc dd" << QStringList{"aa", "bb", "cc"}
        << int(sp::SpellSummary::Cancelled) << 3 << 2;
    QTest::newRow("change to the same word is no replacement")
        << "qux plan" << QStringList{"C:qux"} << "qux plan" << QStringList{"qux"} << int(sp::SpellSummary::Finished)
        << 2 << 0;
}

void TestSpell::run()
{
    QFETCH(QString, text);
    QFETCH(QStringList, answers);
    QFETCH(QString, result);
    QFETCH(QStringList, asked);
    QFETCH(int, outcome);
    QFETCH(int, checked);
    QFETCH(int, replaced);
    sp::SpellEngine e;
    QVERIFY(e.load(smallDictionary()));
    // The same user list file is used for every row, so a word added in one row stays known in the
    // rows after it.
    e.setUserWordList(m_dir.path() + QStringLiteral("/run-words.dic"));
    // run is given the original text while the replace callback edits doc, so each stop's offset
    // must already allow for earlier replacements.
    QString doc = text;
    QStringList seen;
    sp::SpellRun run(e);
    const sp::SpellSummary s = run.run(
        text,
        [&](const sp::SpellStop &stop) {
            // The offset names the word in the document as it now stands.
            [&] { QCOMPARE(doc.mid(stop.offset, stop.word.size()), stop.word); }();
            seen << stop.word;
            // Once the scripted answers are used up, every further stop is answered with Stop.
            if (answers.isEmpty())
                return SpellAnswer{SpellAnswer::Stop, {}};
            const QString a = answers.takeFirst();
            // For letters without a replacement, mid(2) gives an empty string.
            const QString with = a.mid(2);
            switch (a.at(0).toLatin1()) {
            case 'C':
                return SpellAnswer{SpellAnswer::Change, with};
            case 'A':
                return SpellAnswer{SpellAnswer::ChangeAll, with};
            case 'G':
                return SpellAnswer{SpellAnswer::IgnoreAll, {}};
            case 'D':
                return SpellAnswer{SpellAnswer::Add, {}};
            case 'X':
                return SpellAnswer{SpellAnswer::Cancel, {}};
            // Any other letter, such as I, means Ignore.
            default:
                return SpellAnswer{SpellAnswer::Ignore, {}};
            }
        },
        [&](int offset, const QString &word, const QString &with) {
            if (doc.mid(offset, word.size()) != word)
                return false;
            doc.replace(offset, word.size(), with);
            return true;
        });
    QCOMPARE(doc, result);
    QCOMPARE(seen, asked);
    QCOMPARE(int(s.outcome), outcome);
    QCOMPARE(s.wordsChecked, checked);
    QCOMPARE(s.wordsReplaced, replaced);
    // Every scripted answer must have been used, so no expected stop was skipped.
    QVERIFY(answers.isEmpty());
}

// A replacer that always returns false makes the first ChangeAll fail, so the run ends as Stopped
// after a single stop instead of going on to the other two zz.
void TestSpell::runStopsWhenDocumentGoes()
{
    sp::SpellEngine e;
    QVERIFY(e.load(smallDictionary()));
    sp::SpellRun run(e);
    int asks = 0;
    const sp::SpellSummary s = run.run(
        QStringLiteral("zz zz zz"),
        [&](const sp::SpellStop &) {
            ++asks;
            return SpellAnswer{SpellAnswer::ChangeAll, QStringLiteral("the")};
        },
        [](int, const QString &, const QString &) { return false; });
    QCOMPARE(int(s.outcome), int(sp::SpellSummary::Stopped));
    QCOMPARE(asks, 1);
    // summaryText turns an outcome with 120 words checked and 3 replaced into this three-line
    // message.
    QCOMPARE(sp::summaryText({sp::SpellSummary::Finished, 120, 3}),
             QStringLiteral("Spellcheck complete!\n 120 Words Checked\n 3 Words Replaced"));
}

void TestSpell::dialogAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("suggestion"); // chosen from the list first, if any
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("replacement");
    // Change with nothing chosen takes the first suggestion, plan. Ignore, IgnoreAll and Add also
    // carry plan as the replacement, while Cancel and a closed dialog carry an empty one.
    QTest::newRow("change takes the first suggestion") << "cmdChange"
                                                       << "" << int(SpellAnswer::Change) << "plan";
    QTest::newRow("a chosen suggestion") << "cmdChangeAll"
                                         << "plat" << int(SpellAnswer::ChangeAll) << "plat";
    QTest::newRow("ignore") << "cmdIgnore"
                            << "" << int(SpellAnswer::Ignore) << "plan";
    QTest::newRow("ignore all") << "cmdIgnoreAll"
                                << "" << int(SpellAnswer::IgnoreAll) << "plan";
    QTest::newRow("add") << "cmdAdd"
                         << "" << int(SpellAnswer::Add) << "plan";
    QTest::newRow("cancel") << "cmdCancel"
                            << "" << int(SpellAnswer::Cancel) << "";
    // An empty button name clicks nothing, so the dialog ends without an answer, which ask reports
    // as Cancel.
    QTest::newRow("closed") << ""
                            << "" << int(SpellAnswer::Cancel) << "";
}

void TestSpell::dialogAnswers()
{
    QFETCH(QString, button);
    QFETCH(QString, suggestion);
    QFETCH(int, action);
    QFETCH(QString, replacement);
    QString word;
    // ModalHook hands the dialog that ask opens to this lambda, and the int it returns is taken as
    // that dialog's result.
    guards::ModalHook hook([&](QDialog *d) {
        auto *dlg = qobject_cast<sp::SpellDialog *>(d);
        // Any dialog other than SpellDialog is rejected.
        if (!dlg)
            return int(QDialog::Rejected);
        word = dlg->txtWord->text();
        if (!suggestion.isEmpty())
            dlg->lstSuggestions->setCurrentItem(dlg->lstSuggestions->findItems(suggestion, Qt::MatchExactly).value(0));
        // The button is found by its object name, such as cmdChange.
        if (auto *b = dlg->findChild<QPushButton *>(button); b && !button.isEmpty())
            b->click();
        return dlg->result();
    });
    // The question concerns plam, with plan and plat offered; txtWord must show plam.
    const SpellAnswer a = sp::SpellDialog::ask({QStringLiteral("plam"), 4, {"plan", "plat"}}, nullptr);
    QCOMPARE(word, QStringLiteral("plam"));
    QCOMPARE(int(a.action), action);
    QCOMPARE(a.replacement, replacement);
}

QTEST_MAIN(TestSpell)
#include "tst_spell.moc"
