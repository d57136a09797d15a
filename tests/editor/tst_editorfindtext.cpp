// The document window turning to a part of a library document, as the workbook window's help for a
// sheet asks it to.
#include "editor_fixture.h"

class TstEditorFindText : public QObject {
    Q_OBJECT
private slots:
    void firstPlaceWholeWord();
};

void TstEditorFindText::firstPlaceWholeWord()
{
    PlanEditorFixture f;
    const QString path = f.library(
        QStringLiteral("Linked SS Instructions NBus.doc"),
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Intro\\par Help code APLS\\par Sheet four\\par Help code "
        "APL\\par Help code QBA first\\par Help code QBA again\\par}");
    frmEditor *w = PlanEditorFixture::open(path, core::ReadOnly::Yes, false);
    QVERIFY(w);
    const QString text = w->TextControl1->text();
    // The whole code, not the start of a longer one; the first of several places.
    QVERIFY(w->findText(QStringLiteral("Help code APL")));
    QCOMPARE(w->TextControl1->selStart(), int(text.indexOf(QStringLiteral("Help code APL\n"))));
    QCOMPARE(w->TextControl1->selText(), QStringLiteral("Help code APL"));
    QVERIFY(w->findText(QStringLiteral("Help code QBA")));
    QCOMPARE(w->TextControl1->selStart(), int(text.indexOf(QStringLiteral("Help code QBA"))));
    // A code the document does not have leaves the caret at its start.
    QVERIFY(!w->findText(QStringLiteral("Help code XYZ")));
    QCOMPARE(w->TextControl1->selStart(), 0);
}

QTEST_MAIN(TstEditorFindText)
#include "tst_editorfindtext.moc"
