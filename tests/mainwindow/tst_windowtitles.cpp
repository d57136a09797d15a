// What the window manager shows in each title bar: read back from the X server, where Qt may
// have added to the window's own title. Runs on a private X server (tests/common/on_x_server.sh).

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "mainwindow/landed_windows.h"
#include "mainwindow/main_fixture.h"
#include "platform/runtime/application.h"

#include <QGuiApplication>
#include <QtTest>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's _NET_WM_NAME, the title a window manager shows.
QString titleOnServer(QWidget *w)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    // Asked on Qt's own connection, so the answer comes after everything Qt has sent.
    const auto cookie =
        xcb_get_property(c, 0, xcb_window_t(w->winId()), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!reply)
        return QStringLiteral("<no reply>");
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

} // namespace

class TstWindowTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void titleIsTheCaption_data();
    void titleIsTheCaption();

private:
    std::unique_ptr<ScriptedPrompter> m_prompts;
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<mainwindow::frmMain> m_main;
    QVector<LandedWindow> m_windows;
};

void TstWindowTitles::initTestCase()
{
    QVERIFY2(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), "needs the xcb platform");
    m_prompts = std::make_unique<ScriptedPrompter>();
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
    m_windows = landedWindows(*m_fx, m_main.get());
}

void TstWindowTitles::cleanupTestCase()
{
    m_main.reset();
    m_fx.reset();
    m_prompts.reset();
}

void TstWindowTitles::titleIsTheCaption_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_windows.size(); ++i)
        if (!m_windows[i].caption.isEmpty())
            QTest::newRow(qPrintable(m_windows[i].name)) << i;
}

void TstWindowTitles::titleIsTheCaption()
{
    QFETCH(int, index);
    const LandedWindow &lw = m_windows[index];
    QWidget *w = lw.open();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), lw.caption);
    QCOMPARE(titleOnServer(w), lw.caption);
    if (w != m_main.get())
        w->hide();
}

int main(int argc, char **argv)
{
    // The program's own application object: what it sets for the whole program shows here.
    rt::Application app(argc, argv);
    TstWindowTitles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowtitles.moc"
