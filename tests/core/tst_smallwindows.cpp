// The about box: shown modally for real (no modal hook), closed as a user closes it.

#include "core/smallwindows.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace core;

class TstSmallWindows : public QObject {
    Q_OBJECT
private slots:
    void aboutBoxCloses_data();
    void aboutBoxCloses();
};

void TstSmallWindows::aboutBoxCloses_data()
{
    QTest::addColumn<bool>("escape"); // Esc, or the Close button
    QTest::newRow("Close") << false;
    QTest::newRow("Esc") << true;
}

void TstSmallWindows::aboutBoxCloses()
{
    QFETCH(bool, escape);
    QWidget owner;
    owner.show();
    QPointer<frmAbout> shown;
    bool wasShown = false;
    // Runs inside the modal loop, once the box is up.
    QTimer::singleShot(0, &owner, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<frmAbout *>(w); about && about->isVisible())
                shown = about;
        if (!shown)
            return;
        wasShown = true;
        if (escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            shown->cmdClose->click();
    });
    frmAbout::showModal(&owner);
    QVERIFY(wasShown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The box is gone and the program goes on: its owner is still there and usable.
    QVERIFY(!shown);
    QVERIFY(owner.isVisible());
}

QTEST_MAIN(TstSmallWindows)
#include "tst_smallwindows.moc"
