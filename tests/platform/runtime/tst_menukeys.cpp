// A menu opened with the mouse and closed with Escape leaves the menu bar waiting for a menu's
// letter; a click anywhere else in the window ends that, so the letters typed next go to the text.

#include "platform/runtime/application.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class TstMenuKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { rt::installMenuKeyRules(); }
    void clickAfterEscapeGivesTypingBack_data();
    void clickAfterEscapeGivesTypingBack();
};

void TstMenuKeys::clickAfterEscapeGivesTypingBack_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::newRow("tool button that takes no focus") << "tool";
    QTest::newRow("the text itself") << "text";
}

void TstMenuKeys::clickAfterEscapeGivesTypingBack()
{
    QFETCH(QString, clicked);
    QMainWindow w;
    auto *text = new QLineEdit(&w);
    w.setCentralWidget(text);
    QMenu *format = w.menuBar()->addMenu(QStringLiteral("F&ormat"));
    int menuShortcuts = 0;
    connect(format->addAction(QStringLiteral("&Justify")), &QAction::triggered, [&] { ++menuShortcuts; });
    QMenu *edit = w.menuBar()->addMenu(QStringLiteral("&Edit"));
    connect(edit->addAction(QStringLiteral("&Find")), &QAction::triggered, [&] { ++menuShortcuts; });
    QToolBar *bar = w.addToolBar(QStringLiteral("bar"));
    int toolClicks = 0;
    QAction *justify = bar->addAction(QStringLiteral("J"));
    connect(justify, &QAction::triggered, [&] { ++toolClicks; });
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());

    // Open Format with the mouse, close it with Escape: the menu bar now holds the keyboard.
    QTest::mouseClick(w.menuBar(), Qt::LeftButton, {}, w.menuBar()->actionGeometry(format->menuAction()).center());
    QTRY_VERIFY(format->isVisible());
    QTest::keyClick(format, Qt::Key_Escape);
    QTRY_VERIFY(!format->isVisible());
    QTRY_VERIFY(w.menuBar()->hasFocus());

    QWidget *target = clicked == QLatin1String("tool") ? bar->widgetForAction(justify) : text;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ef"));
    QCOMPARE(text->text(), QStringLiteral("ef"));
    QCOMPARE(menuShortcuts, 0);
    QVERIFY(!edit->isVisible());
    QCOMPARE(toolClicks, clicked == QLatin1String("tool") ? 1 : 0);
}

QTEST_MAIN(TstMenuKeys)
#include "tst_menukeys.moc"
