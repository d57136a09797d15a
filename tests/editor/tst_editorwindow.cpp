#include "common/core_fixture.h"
#include "editor/frmeditor.h"
#include "platform/textview/textcontrol.h"

#include <QtTest>

class TstEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void constructs();
};

void TstEditorWindow::constructs()
{
    frmEditor w;
    QVERIFY(w.TextControl1);
    QVERIFY(w.txtFooter);
    QCOMPARE(w.formName(), QStringLiteral("frmEditor"));
}

QTEST_MAIN(TstEditorWindow)
#include "tst_editorwindow.moc"
