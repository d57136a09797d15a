// The keyboard road through every window's menus: each item has an access key, and no two
// items of one menu (or of one menu bar) share one.

#include "common/core_fixture.h"
#include "main_fixture.h"
#include "worksheets/frmnewspreadsheet.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The access key of a caption ("&File" gives F); "&&" is a plain ampersand.
QChar accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// Problems of one menu level and, through them, of every submenu; `where` names the level.
void check(const QList<QAction *> &actions, const QString &where, QStringList &problems)
{
    QHash<QChar, QString> taken;
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        // The recent-file entries are numbered by the program as they fill.
        if (a->objectName() == QLatin1String("mnuFileRecent"))
            continue;
        const QChar key = accessKey(a->text());
        if (key.isNull())
            problems << where + QStringLiteral(": no access key on \"") + a->text() + u'"';
        else if (taken.contains(key))
            problems << where + QStringLiteral(": \"") + taken.value(key) + QStringLiteral("\" and \"") + a->text() +
                            QStringLiteral("\" share ") + key;
        else
            taken.insert(key, a->text());
        if (a->menu())
            check(a->menu()->actions(), where + QStringLiteral(" > ") + a->text(), problems);
    }
}

QStringList problemsOf(QMainWindow *w)
{
    QStringList problems;
    QList<QAction *> bar = w->menuBar()->actions();
    // A menu kept in the bar's corner is one of the bar's menus all the same.
    if (auto *corner = qobject_cast<QToolButton *>(w->menuBar()->cornerWidget(Qt::TopRightCorner))) {
        auto *entry = new QAction(corner->text(), corner);
        entry->setMenu(corner->menu());
        bar << entry;
    }
    check(bar, QString::fromLatin1(w->metaObject()->className()), problems);
    return problems;
}

} // namespace

class TstAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fx = std::make_unique<CoreFixture>(true);
        m_main = startMainWindow();
        QVERIFY(m_main);
    }
    void cleanup()
    {
        m_main.reset();
        m_fx.reset();
    }
    void everyMenuOfEveryWindow_data();
    void everyMenuOfEveryWindow();

private:
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<mainwindow::frmMain> m_main;
};

void TstAccessKeys::everyMenuOfEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"main", "document", "worksheet", "workbook"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TstAccessKeys::everyMenuOfEveryWindow()
{
    QFETCH(QString, window);
    std::unique_ptr<QMainWindow> own;
    QMainWindow *w = m_main.get();
    if (window == QLatin1String("document"))
        own = std::make_unique<frmEditor>();
    else if (window == QLatin1String("worksheet"))
        own = std::make_unique<frmSpreadsheet>();
    else if (window == QLatin1String("workbook"))
        own = std::make_unique<frmNewSpreadsheet>();
    if (own)
        w = own.get();
    QVERIFY(w->menuBar()->actions().size() > 3);
    const QStringList problems = problemsOf(w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TstAccessKeys)
#include "tst_accesskeys.moc"
