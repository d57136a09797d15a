// Spell checking of a document window with the en_US dictionary, the correction dialog answered
// through the modal seam: replacements keep the document's formatting, the counts and messages
// are the program's, a cancel keeps what was replaced, a read-only window is not checked, and a
// window closed during the check ends it without touching the freed window.
#include "common/scripted_prompter.h"
#include "editor/spellcheck.h"
#include "editor_fixture.h"
#include "platform/spell/spelldialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Answers each correction dialog in turn: "change:<word>", "changeall:<word>", "ignore", "ignoreall",
// "add", "cancel", or "close" (the window goes while the dialog is up).
class Answers {
public:
    // Installs a modal hook, held as a member for as long as this object lives, that hands each
    // modal dialog to answer(). The script is used front to back, one step per dialog. onClose is
    // run only for a "close" step, so it may be left empty otherwise.
    explicit Answers(QStringList script, std::function<void()> onClose = {})
        : m_script(std::move(script)), m_onClose(std::move(onClose)), m_hook([this](QDialog *d) { return answer(d); })
    {
    }
    // The word each answered SpellDialog showed in txtWord, in the order the check stopped.
    // Dialogs that are not spell dialogs, or that come after the script is used up, are not
    // recorded.
    QStringList asked;

private:
    QStringList m_script;
    std::function<void()> m_onClose;
    guards::ModalHook m_hook;
    // Fills in and clicks the dialog as a user would, then returns the result the dialog ended
    // with. For "change:business" the action is "change", txtChangeTo gets "business" and
    // cmdChange is clicked. Any action not named in the chain, such as "ignore" or "close", clicks
    // cmdIgnore.
    int answer(QDialog *dialog)
    {
        auto *d = qobject_cast<sp::SpellDialog *>(dialog);
        // Any other modal dialog, and any spell dialog past the end of the script, is rejected
        // without being touched. An empty script therefore turns every stop into a rejection and
        // leaves asked unchanged.
        if (!d || m_script.isEmpty())
            return QDialog::Rejected;
        asked << d->txtWord->text();
        const QString step = m_script.takeFirst();
        // section(':', 0, 0) yields the whole step when it has no colon, so "ignoreall" is its own
        // action. section(':', 1) keeps everything after the first colon as the replacement.
        const QString action = step.section(QLatin1Char(':'), 0, 0);
        if (step.contains(QLatin1Char(':')))
            d->txtChangeTo->setText(step.section(QLatin1Char(':'), 1));
        // The window is closed before Ignore is clicked, so the check resumes from this stop with
        // the window already closed or unloaded.
        if (action == QLatin1String("close")) {
            m_onClose();
            d->cmdIgnore->click();
        } else {
            const QString name = action == QLatin1String("change")      ? "cmdChange"
                                 : action == QLatin1String("changeall") ? "cmdChangeAll"
                                 : action == QLatin1String("ignoreall") ? "cmdIgnoreAll"
                                 : action == QLatin1String("add")       ? "cmdAdd"
                                 : action == QLatin1String("cancel")    ? "cmdCancel"
                                                                        : "cmdIgnore";
            d->findChild<QPushButton *>(name)->click();
        }
        return d->result();
    }
};

// QTextCursor::charFormat() reports the format of the character before the cursor, so the cursor
// goes one past pos to read the weight of the character at pos.
int weightAt(wp::TextControl *c, int pos)
{
    QTextCursor k(c->document()->body());
    k.setPosition(pos + 1);
    return k.charFormat().fontWeight();
}
} // namespace

class TestEditorSpell : public QObject {
    Q_OBJECT
private slots:
    void replacementsKeepFormatting();
    void cleanDocumentGivesTheSummary_data();
    void cleanDocumentGivesTheSummary();
    void cancelAtTheThirdStop();
    void changeAllAndIgnoreAll();
    void addGoesToTheUserWordList();
    void readOnlyWindowIsNotChecked();
    void windowClosedDuringTheCheck();
};

void TestEditorSpell::replacementsKeepFormatting()
{
    EditorFixture f;
    // Bold covers positions 4 to 12, exactly "bussiness". Replacing it with the eight-letter
    // "business" must shrink the bold run to positions 4 to 11, which the checks below read.
    frmEditor *w = f.open(QStringLiteral("s.rtf"), QStringLiteral("Our bussiness plan is graet.\nSecond line."));
    wp::TextControl *c = w->TextControl1;
    c->setSelStart(4);
    c->setSelLength(9);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c->mergeSelectionFormat(bold);
    Answers a({"change:business", "change:great"});
    ScriptedPrompter p;
    // Seven words are counted (Our, bussiness, plan, is, graet, Second and line), and two of them
    // were changed.
    p.expect(rt::appTitle(), QStringLiteral("Spellcheck complete!\n 7 Words Checked\n 2 Words Replaced"));
    editorSpellCheck(w);
    QVERIFY_PROMPTS(p);
    QCOMPARE(a.asked, (QStringList{"bussiness", "graet"}));
    QCOMPARE(c->text(), QStringLiteral("Our business plan is great.\nSecond line."));
    // The shorter word took the bold word's place; the text around it kept its own format.
    QCOMPARE(weightAt(c, 3), int(QFont::Normal));
    QCOMPARE(weightAt(c, 4), int(QFont::Bold));
    QCOMPARE(weightAt(c, 11), int(QFont::Bold));
    QCOMPARE(weightAt(c, 12), int(QFont::Normal));
}

void TestEditorSpell::cleanDocumentGivesTheSummary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    // An empty document still ends with the summary, counting zero words.
    QTest::newRow("empty") << ""
                           << "Spellcheck complete!\n 0 Words Checked\n 0 Words Replaced";
    QTest::newRow("clean") << "The plan is sound."
                           << "Spellcheck complete!\n 4 Words Checked\n 0 Words Replaced";
}

void TestEditorSpell::cleanDocumentGivesTheSummary()
{
    QFETCH(QString, text);
    QFETCH(QString, summary);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("s.rtf"), text);
    // An empty script rejects any dialog, so asked staying empty shows the check never stopped.
    Answers a({});
    ScriptedPrompter p;
    p.expect(rt::appTitle(), summary);
    editorSpellCheck(w);
    QVERIFY_PROMPTS(p);
    QVERIFY(a.asked.isEmpty());
    QCOMPARE(w->TextControl1->text(), text);
}

void TestEditorSpell::cancelAtTheThirdStop()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("s.rtf"), QStringLiteral("teh plam hass wurds"));
    // The third stop is "hass". The two replacements made before the cancel stay in the text, and
    // only "Canceled" is shown, not the summary.
    Answers a({"change:the", "change:plan", "cancel"});
    ScriptedPrompter p;
    p.expect(rt::appTitle(), QStringLiteral("Canceled"));
    editorSpellCheck(w);
    QVERIFY_PROMPTS(p);
    QCOMPARE(w->TextControl1->text(), QStringLiteral("the plan hass wurds"));
}

void TestEditorSpell::changeAllAndIgnoreAll()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("s.rtf"), QStringLiteral("recieve zzyzx recieve zzyzx recieve"));
    // Change All fixes all three "recieve" from one stop and counts each word replaced, giving 3.
    // Ignore All lets the second "zzyzx" pass without a stop, so only two words are asked.
    Answers a({"changeall:receive", "ignoreall"});
    ScriptedPrompter p;
    p.expect(rt::appTitle(), QStringLiteral("Spellcheck complete!\n 5 Words Checked\n 3 Words Replaced"));
    editorSpellCheck(w);
    QVERIFY_PROMPTS(p);
    QCOMPARE(a.asked, (QStringList{"recieve", "zzyzx"}));
    QCOMPARE(w->TextControl1->text(), QStringLiteral("receive zzyzx receive zzyzx receive"));
}

void TestEditorSpell::addGoesToTheUserWordList()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("s.rtf"), QStringLiteral("Quorvinite plans"));
    {
        // Scoped so the first script's hook and prompter are gone before the second check installs
        // its own.
        Answers a({"add"});
        ScriptedPrompter p;
        p.expectContaining(rt::appTitle(), QStringLiteral("Spellcheck complete!"));
        editorSpellCheck(w);
        QVERIFY_PROMPTS(p);
    }
    // Add writes the word to userwords.dic under the fixture's windir. The second check below then
    // passes the word without a stop.
    QVERIFY(readAll(f.windir() + QStringLiteral("/userwords.dic")).contains("Quorvinite"));
    Answers none({});
    ScriptedPrompter p;
    p.expectContaining(rt::appTitle(), QStringLiteral("Spellcheck complete!"));
    editorSpellCheck(w);
    QVERIFY_PROMPTS(p);
    QVERIFY(none.asked.isEmpty());
}

void TestEditorSpell::readOnlyWindowIsNotChecked()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("s.rtf"), QStringLiteral("teh"));
    // The prompter has no expectations, so the check must show no message at all, and no dialog
    // may be answered.
    w->TextControl1->setEditMode(wp::EditReadOnly);
    Answers a({"change:the"});
    ScriptedPrompter quiet;
    editorSpellCheck(w);
    QVERIFY_PROMPTS(quiet);
    QVERIFY(a.asked.isEmpty());
    QCOMPARE(w->TextControl1->text(), QStringLiteral("teh"));
}

void TestEditorSpell::windowClosedDuringTheCheck()
{
    EditorFixture f;
    // QPointer becomes null when the window is destroyed, which lets the second case test that the
    // window is gone without touching it.
    QPointer<frmEditor> w = f.open(QStringLiteral("s.rtf"), QStringLiteral("teh plam"));
    w->show();
    {
        // The user's close box does nothing while the check runs.
        Answers a({"close", "ignore"}, [&] { w->close(); });
        ScriptedPrompter p;
        p.expectContaining(rt::appTitle(), QStringLiteral("Spellcheck complete!"));
        editorSpellCheck(w);
        QVERIFY_PROMPTS(p);
        QVERIFY(w && w->isVisible());
    }
    // A window the program unloads meanwhile ends the check, with no message and no touch.
    Answers a({"close", "ignore"}, [&] { EditorFixture::close(w); });
    ScriptedPrompter quiet;
    editorSpellCheck(w);
    QVERIFY_PROMPTS(quiet);
    QVERIFY(!w);
    QCOMPARE(a.asked.size(), 1);
}

QTEST_MAIN(TestEditorSpell)
#include "tst_editorspell.moc"
