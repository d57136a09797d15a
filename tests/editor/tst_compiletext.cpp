// Compile Text Portion: the plan's text sections, one after the other, in ALLTEXT.RTF.
#include "editor/compiletext.h"
#include "editor_fixture.h"

using namespace core;

class TstCompileText : public QObject {
    Q_OBJECT
private slots:
    void compilesTheSectionsInOrder();
    void missingTemplate();
};

// The sections are written market, cover, loan, while the checks below expect the compiled text to
// read cover, market, loan.
void TstCompileText::compilesTheSectionsInOrder()
{
    PlanEditorFixture f;
    // This library ALLTEXT.RTF is the template the compiled document starts from; missingTemplate
    // shows that nothing is compiled when it is absent.
    f.library(QStringLiteral("ALLTEXT.RTF"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\par}");
    f.planFile(QStringLiteral("MARKET.RTF"), "{\\rtf1\\ansi Market text\\par}");
    f.planFile(QStringLiteral("COVER.RTF"), "{\\rtf1\\ansi Cover text\\par}");
    f.planFile(QStringLiteral("LOANFUN.RTF"), "{\\rtf1\\ansi Loan text\\par}");
    // An earlier compilation is replaced; an open section gives its window's text.
    writeAll(f.planDir + QStringLiteral("ALLTEXT.RTF"), "{\\rtf1\\ansi stale\\par}");
    frmEditor *market = f.open(f.planDir + QStringLiteral("MARKET.RTF"));
    QVERIFY(market);
    // The typed words land ahead of the file's own text, so finding "Unsaved Market text" shows
    // the section was taken from the open window and not from the file on disk.
    typeText(market, QStringLiteral("Unsaved "));
    // No prompt is expected, so QVERIFY_PROMPTS fails if the compilation asks anything.
    ScriptedPrompter prompts;
    editor::compileTextPortion();
    QVERIFY_PROMPTS(prompts);
    const QString target = f.planDir + QStringLiteral("ALLTEXT.RTF");
    frmEditor *w = frmEditor::ofSlot(DocIndex(target));
    QVERIFY(w);
    QVERIFY(!w->isDirty());
    const QString text = w->text();
    const int cover = text.indexOf(QStringLiteral("Cover text"));
    const int marketAt = text.indexOf(QStringLiteral("Unsaved Market text"));
    const int loan = text.indexOf(QStringLiteral("Loan text"));
    QVERIFY2(cover >= 0 && marketAt > cover && loan > marketAt, qPrintable(text));
    // Three sections give exactly two form feeds.
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    QVERIFY(!text.contains(QStringLiteral("stale")));
    // Saved, and read the same by another reader; the sections it read are not left open.
    const QString saved = pandocText(target);
    QVERIFY2(saved.contains(QStringLiteral("Cover text")) && saved.contains(QStringLiteral("Loan text")),
             qPrintable(saved));
    // A slot index of -1 means no window holds the cover section, while the market window opened
    // by the test keeps its slot.
    QCOMPARE(DocIndex(f.planDir + QStringLiteral("COVER.RTF")), -1);
    QCOMPARE(frmEditor::ofSlot(DocIndex(f.planDir + QStringLiteral("MARKET.RTF"))), market);
}

void TstCompileText::missingTemplate()
{
    PlanEditorFixture f;
    // The section has content, but nothing was put in the library, so the template cannot be
    // found.
    f.planFile(QStringLiteral("COVER.RTF"));
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Compile Error"),
                   QStringLiteral("The compiled document was not created because its template (") + dirs.docDir +
                       QStringLiteral("ALLTEXT.RTF) could not be found."));
    editor::compileTextPortion();
    QVERIFY_PROMPTS(prompts);
    // On this failure no compiled file is written to the plan folder.
    QVERIFY(!QFile::exists(f.planDir + QStringLiteral("ALLTEXT.RTF")));
}

QTEST_MAIN(TstCompileText)
#include "tst_compiletext.moc"
