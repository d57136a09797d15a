// The start screen: its regions and hints, and the actions that keep the page up.

#include "common/app_font.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "mainwindow/artwork.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/frmshowpicture.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/settings.h"

#include "plans/frmplanlist.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTimer>
#include <QtMath>

#include "main_fixture.h"

#include <QtTest>
#include <optional>

using namespace mainwindow;

class TstStartScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hitTest_data();
    void hitTest();
    void layout_data();
    void layout();
    void growsWithTheFont_data();
    void growsWithTheFont();
    void pagesTakeThePalettesColours_data();
    void pagesTakeThePalettesColours();
    void pageStaysUp_data();
    void pageStaysUp();
    void openLastOpensThePlan();
    void openPlanShowsList();
    void openLastDocument_data();
    void openLastDocument();
    void checklistRegionShowsItModally();
    void exitEndsWithoutQuestion();
    void helpOpensViewer();
    void whatsNewWaitsForTheDocument();
    void tilesWorkFromTheKeyboard_data();
    void tilesWorkFromTheKeyboard();
    void arrowsMoveAsTheTilesStand_data();
    void arrowsMoveAsTheTilesStand();

private:
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};

void TstStartScreen::init()
{
    // A fresh fixture and main window are built before every test function, so no state from one
    // test reaches the next; the fixture comes first because the main window is started on top of
    // it.
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
}

// Teardown runs in the reverse order of init: the help viewer is closed first, then the main
// window, then the fixture, so nothing outlives the fixture it was built on.
void TstStartScreen::cleanup()
{
    rt::closeHelpViewer();
    m_main.reset();
    m_fx.reset();
}

// Each row names a page, a point in page coordinates, and the region and hint text expected there;
// empty strings mean the point lies outside every region.
void TstStartScreen::hitTest_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("hint");
    const struct {
        const char *tag;
        QString page;
        QPointF point;
        QString region;
        QString hint;
    } rows[] = {
        {"inside", "start1", QPointF(100, 150), "open existing",
         "Create a new plan for a business that is already operating"},
        {"left edge", "start1", QPointF(82, 150), "", ""},
        {"just inside left edge", "start1", QPointF(82.5, 150), "open existing",
         "Create a new plan for a business that is already operating"},
        {"right edge", "start1", QPointF(174, 150), "", ""},
        {"bottom edge", "start1", QPointF(100, 218), "", ""},
        {"help", "start1", QPointF(500, 350), "help", "Access the application help"},
        {"outside", "start1", QPointF(10, 10), "", ""},
        {"lastedit checklist", "lastedit", QPointF(400, 400), "checklist", "Show the checklist of business plan tasks"},
        {"newplan bubble", "NewPlan", QPointF(300, 450), "close", "Close this window"},
    };
    // The rows pin the open-existing region's bounds: x = 82, x = 174 and y = 218 fall outside,
    // while x = 82.5 falls inside, so a point exactly on these edges does not count as inside.
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.page << r.point << r.region << r.hint;
}

void TstStartScreen::hitTest()
{
    QFETCH(QString, page);
    QFETCH(QPointF, point);
    QFETCH(QString, region);
    QFETCH(QString, hint);
    frmShowPicture s;
    s.setPicture(page, true, true, true);
    // The first move goes to a corner outside every region, so the hint and cursor checked next
    // come from the move to the tested point itself.
    s.Picture1_MouseMove(QPointF(1, 1));
    s.Picture1_MouseMove(point);
    QCOMPARE(s.currentRegion(), region);
    QCOMPARE(s.Label1->text(), hint);
    // The cursor becomes a pointing hand only over a region and stays an arrow elsewhere.
    QCOMPARE(s.Picture1->cursor().shape(), region.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A click outside every region chooses nothing.
    if (region.isEmpty()) {
        // A non-empty marker is planted first, so the check shows that the click cleared it rather
        // than simply leaving it alone.
        s.lastClicked = QStringLiteral("old");
        s.Picture1_Click();
        QCOMPARE(s.lastClicked, QString());
    }
}

// The start page shows Exit without Close, while the other two pages show Close without Exit; the
// start page is also drawn smaller than the other two.
void TstStartScreen::layout_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("start1") << "start1" << false << true << QSize(600, 491);
    QTest::newRow("newplan") << "newplan" << true << false << QSize(650, 532);
    QTest::newRow("lastedit") << "lastedit" << true << false << QSize(650, 532);
}

void TstStartScreen::layout()
{
    QFETCH(QString, page);
    QFETCH(bool, close);
    QFETCH(bool, exit);
    QFETCH(QSize, picture);
    frmShowPicture s;
    // The same page is shown here; the second and third arguments set whether Close and Exit are
    // visible.
    s.setPicture(page, close, exit, true);
    QCOMPARE(s.Picture1->size(), picture);
    QCOMPARE(s.width(), picture.width());
    // The hint line starts right under the picture, with a 10-pixel margin on each side: for a
    // 600-pixel-wide picture it spans x 10 to 589.
    QCOMPARE(s.Label1->geometry(), QRect(10, picture.height(), picture.width() - 20, s.Label1->height()));
    QCOMPARE(s.cmdClose->isVisibleTo(&s), close);
    QCOMPARE(s.cmdExit->isVisibleTo(&s), exit);
    // The buttons sit under the hint line, inside the window.
    QVERIFY(s.cmdExit->y() > s.Label1->geometry().bottom());
    QVERIFY(s.cmdExit->geometry().bottom() < s.height());
    // currentPage returns the page name exactly as it was passed in.
    QCOMPARE(s.currentPage(), page);
}

void TstStartScreen::growsWithTheFont_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("design");
    QTest::newRow("start1") << "start1" << QSize(600, 491);
    QTest::newRow("newplan") << "newplan" << QSize(650, 532);
}

// With a large application font the page is drawn larger by as much, so that its captions keep
// their room; its regions, the hint line and the buttons follow.
void TstStartScreen::growsWithTheFont()
{
    QFETCH(QString, page);
    QFETCH(QSize, design);
    // The font guard is held in an optional so it can be dropped part-way through, and the second
    // half of the test then runs under the usual font.
    std::optional<guards::AppFontSize> font(std::in_place, 14);
    frmShowPicture s;
    s.setPicture(page, true, true, true);
    // (As much larger as the screen has room for.)
    QVERIFY2(s.scale() > 1.1, qPrintable(QString::number(s.scale())));
    // The picture size is the design size times the scale, rounded up, so a fractional scale never
    // crops the page.
    QCOMPARE(s.Picture1->width(), qCeil(design.width() * s.scale()));
    QCOMPARE(s.Picture1->height(), qCeil(design.height() * s.scale()));
    QCOMPARE(s.width(), s.Picture1->width());
    QVERIFY(s.Label1->height() >= s.Label1->fontMetrics().height());
    QVERIFY(s.cmdExit->height() >= s.cmdExit->sizeHint().height());
    QVERIFY(s.cmdExit->geometry().bottom() < s.height());
    // Each region's tile covers its part of the larger picture, and the pointer finds it there.
    QCOMPARE(s.tiles().size(), s.hotRegions().size());
    for (int i = 0; i < s.tiles().size(); ++i) {
        const QRect design = s.hotRegions()[i].rect;
        const QRect tile = s.tiles()[i]->geometry();
        // A tolerance of one pixel allows for rounding when each region's design rectangle is
        // multiplied by the scale.
        QVERIFY(qAbs(tile.width() - design.width() * s.scale()) <= 1);
        QVERIFY(qAbs(tile.left() - design.left() * s.scale()) <= 1);
        // A real mouse event sent to the picture checks the whole event path in scaled
        // coordinates, not just the handler called directly elsewhere.
        QMouseEvent move(QEvent::MouseMove, QPointF(tile.center()), s.Picture1->mapToGlobal(QPointF(tile.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.Picture1, &move);
        QCOMPARE(s.currentRegion(), s.hotRegions()[i].name);
    }
    // The usual font draws the page at its design size.
    font.reset();
    frmShowPicture usual;
    usual.setPicture(page, true, true, true);
    QCOMPARE(usual.Picture1->size(), design);
}

void TstStartScreen::pagesTakeThePalettesColours_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"start1", "newplan", "lastedit"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

// In a dark palette the pages are dark paper with light words: their paper, words and bands
// come from the palette, only the pictures keep colours of their own.
void TstStartScreen::pagesTakeThePalettesColours()
{
    QFETCH(QString, page);
    // The application palette is global, so the scope guard puts it back even when a check below
    // fails and returns early.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QPalette dark(QColor(45, 45, 48), QColor(53, 53, 56));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(225, 225, 225));
    dark.setColor(QPalette::Highlight, QColor(42, 110, 190));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    QApplication::setPalette(dark);
    // The page image is taken straight from startPicture, without a window, so only the page's
    // drawing is tested.
    const QImage image = startPicture(page).toImage();
    QVERIFY(!image.isNull());
    // A point three pixels in from the bottom-left corner must show the palette's Base colour as
    // its paper.
    QCOMPARE(image.pixelColor(3, image.height() - 3), dark.color(QPalette::Base));
    int light = 0, words = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            light += px.lightness() > 200;
            words += px == dark.color(QPalette::Text);
        }
    // Fewer than a tenth of the pixels may be light; in a 600 by 491 image that is under 29,460
    // pixels.
    QVERIFY2(light < image.width() * image.height() / 10, qPrintable(QString::number(light)));
    // More than 100 pixels in exactly the palette's Text colour show that the words are drawn with
    // that colour.
    QVERIFY2(words > 100, qPrintable(QString::number(words)));
}

void TstStartScreen::pageStaysUp_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");
    // A row with an empty message expects no prompt at all; the notice then shows in the hint line
    // as the row's hint.
    const struct {
        const char *tag;
        QString page;
        QString region;
        QString title;
        QString message;
        QString hint;
    } rows[] = {
        {"no recent plan", "start1", "open last", "Warning", "No previous plan found", ""},
        {"no plans", "start1", "open plan", "No Plans Exist", "You haven't created any plans yet", ""},
        {"no last document", "lastedit", "openlastdoc", "", "", "No previous document found"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.page << r.region << r.title << r.message << r.hint;
}

void TstStartScreen::pageStaysUp()
{
    QFETCH(QString, page);
    QFETCH(QString, region);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    ScriptedPrompter prompts;
    // A prompt is expected only when the row gives a message, so an empty message also checks that
    // no prompt appears.
    if (!message.isEmpty())
        prompts.expect(title, message);
    frmShowPicture s;
    s.setPicture(page, true, true, true);
    s.show();
    // The pointer is placed at the centre of the named region, wherever that region lies on the
    // page.
    for (const auto &r : s.hotRegions())
        if (r.name == region)
            s.Picture1_MouseMove(QPointF(r.rect.center()));
    s.Picture1_Click();
    QVERIFY_PROMPTS(prompts);
    // Whether a prompt or an inline notice was given, the page stays shown so the user can choose
    // again.
    QVERIFY(s.isVisible());
    if (!hint.isEmpty()) {
        QCOMPARE(s.Label1->text(), hint);
        // The inline notice is drawn in the yellow given here, setting it apart from the usual
        // hint text.
        QCOMPARE(s.Label1->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00));
    }
    // The next pointer movement replaces the notice.
    s.Picture1_MouseMove(QPointF(2, 2));
    QCOMPARE(s.Label1->text(), QString());
}

void TstStartScreen::openLastOpensThePlan()
{
    // The plan is opened and closed first, so that open last has a previous plan to find.
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Shop"));
    core::openPlan(dir);
    core::closePlan(core::CloseMode::ByUser);
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.show();
    // This point falls inside the open-last region of the start page.
    s.Picture1_MouseMove(QPointF(500, 180));
    s.Picture1_Click();
    QCOMPARE(s.lastClicked, QStringLiteral("open last"));
    // A choice that succeeds hides the page, and the plan is then loaded into the session.
    QVERIFY(!s.isVisible());
    QCOMPARE(core::session.currentPlan, QStringLiteral("Shop"));
    QCOMPARE(core::session.planDir, dir);
}

void TstStartScreen::openPlanShowsList()
{
    m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Shop"));
    // The prompter has no expectations, so any prompt raised by the click fails the test.
    ScriptedPrompter prompts;
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.show();
    // This point falls inside the open-plan region.
    s.Picture1_MouseMove(QPointF(120, 350));
    s.Picture1_Click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!s.isVisible());
    QCOMPARE(core::commands.planMode, core::PlanMode::OpenPlan);
    QVERIFY(plans::frmPlanList::loaded() && plans::frmPlanList::loaded()->isVisible());
    // The plan list is reached through a static accessor, so it is closed here to keep it from
    // showing in later tests.
    plans::frmPlanList::loaded()->close();
}

void TstStartScreen::tilesWorkFromTheKeyboard_data()
{
    QTest::addColumn<bool>("accessKey"); // Alt and the tile's letter, else Tab to it and Enter
    QTest::newRow("Tab and Enter") << false;
    QTest::newRow("access key") << true;
}

// Each region of the start page is a focusable button in reading order, with an access key.
void TstStartScreen::tilesWorkFromTheKeyboard()
{
    QFETCH(bool, accessKey);
    m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Shop"));
    ScriptedPrompter prompts;
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QStringList order;
    // The tiles are listed in reading order; each must accept Tab focus and carry a shortcut, and
    // the object name of any tile that lacks one is printed.
    for (QAbstractButton *t : s.tiles()) {
        QVERIFY(t->focusPolicy() & Qt::TabFocus);
        QVERIFY2(!t->shortcut().isEmpty(), qPrintable(t->objectName()));
        order << t->objectName();
    }
    QCOMPARE(order, (QStringList{"tile open existing", "tile open new", "tile open last", "tile open plan",
                                 "tile whats new", "tile help"}));
    QCOMPARE(s.tiles().first()->nextInFocusChain(), s.tiles()[1]);
    // Focus moves from the last tile to the Close button, so Tab runs through the tiles before
    // reaching the buttons.
    QCOMPARE(s.tiles().last()->nextInFocusChain()->objectName(), QStringLiteral("cmdClose"));
    if (accessKey) {
        // Alt+P presses the open-plan tile, the same tile that Tab reaches below.
        QTest::keyClick(&s, Qt::Key_P, Qt::AltModifier);
    } else {
        // Focus starts on the first tile, so three Tabs land on tile 3, the open-plan tile; giving
        // it focus also shows its hint, as a pointer over it would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.tiles()[3]);
        QCOMPARE(s.Label1->text(), QStringLiteral("Open one of your business plans"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // An access key presses its button a moment later, as a click shows.
    QTRY_VERIFY(!s.isVisible());
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(core::commands.planMode, core::PlanMode::OpenPlan);
    QVERIFY(plans::frmPlanList::loaded() && plans::frmPlanList::loaded()->isVisible());
    plans::frmPlanList::loaded()->close();
}

void TstStartScreen::arrowsMoveAsTheTilesStand_data()
{
    // The start page's tiles stand in two rows of three: 0 1 2 over 3 4 5.
    QTest::addColumn<int>("from");
    // The key is stored as an int and cast back to Qt::Key where it is used.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 3;
    QTest::newRow("down from the middle") << 1 << int(Qt::Key_Down) << 4;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 2;
    QTest::newRow("right") << 3 << int(Qt::Key_Right) << 4;
    QTest::newRow("left") << 2 << int(Qt::Key_Left) << 1;
}

void TstStartScreen::arrowsMoveAsTheTilesStand()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    const QList<QAbstractButton *> tiles = s.tiles();
    QCOMPARE(tiles.size(), 6);
    tiles[from]->setFocus();
    // The arrow key is sent to the focused tile itself; the tile that takes focus next follows the
    // grid, not the tab order.
    QTest::keyClick(tiles[from], Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), tiles[to]);
}

void TstStartScreen::openLastDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("worksheet");
    // The last row gives its extension in small letters and still expects a worksheet, so the
    // extension is matched without regard to case.
    QTest::newRow("document") << "COVER.RTF" << false;
    QTest::newRow("worksheet") << "INSUP.XLS" << true;
    QTest::newRow("workbook, small letters") << "linked.vts" << true;
}

void TstStartScreen::openLastDocument()
{
    QFETCH(QString, file);
    QFETCH(bool, worksheet);
    const QString dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Shop"), {file});
    if (!worksheet)
        writeRtfFiles(dir, {file});
    else
        writeWorkbookFiles(dir, {file});
    core::openPlan(dir);
    // The last-document setting holds the full path: the plan directory joined directly to the
    // file name.
    rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("settings"), QStringLiteral("lastdoc"), dir + file);
    frmShowPicture s;
    s.setPicture(QStringLiteral("lastedit"), true, false, true);
    // This point falls inside the open-last-document region of the last-edit page.
    s.Picture1_MouseMove(QPointF(150, 470));
    s.Picture1_Click();
    // Worksheets are looked for among the sheet slots and documents among the document slots; both
    // searches start at index 1, skipping slot 0.
    const auto &slots_ = worksheet ? core::sheetSlots : core::docSlots;
    bool found = false;
    for (int i = 1; i < slots_.size(); ++i)
        found = found || (slots_[i].isFree == core::SlotUse::InUse && slots_[i].fileName == dir + file);
    QVERIFY(found);
}

void TstStartScreen::checklistRegionShowsItModally()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Shop")));
    QStringList modal;
    // The hook takes every modal dialog in place of running it, records its object name and
    // returns 0 at once, so the test never blocks.
    guards::ModalHook modalHook([&](QDialog *d) {
        modal << d->objectName();
        return 0;
    });
    frmShowPicture s;
    s.setPicture(QStringLiteral("lastedit"), true, false, true);
    s.Picture1_MouseMove(QPointF(400, 400));
    s.Picture1_Click();
    // Exactly one modal dialog, the checklist, must be opened by the click.
    QCOMPARE(modal, QStringList{QStringLiteral("frmChecklist2")});
}

void TstStartScreen::exitEndsWithoutQuestion()
{
    // The page is parented to the main window, so Exit can reach it; the spy counts how often the
    // program-ended signal is sent.
    QSignalSpy ended(m_main.get(), &frmMain::programEnded);
    ScriptedPrompter none;
    frmShowPicture s(m_main.get());
    s.setPicture(QStringLiteral("start1"), false, true, true);
    // Exit must end the program once, without asking a question first, as the empty prompter
    // checks.
    s.cmdExit->click();
    QCOMPARE(ended.count(), 1);
    QVERIFY_PROMPTS(none);
}

void TstStartScreen::helpOpensViewer()
{
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.Picture1_MouseMove(QPointF(500, 350));
    s.Picture1_Click();
    QVERIFY(rt::helpViewer());
    QCOMPARE(rt::helpViewer()->browser()->documentTitle(), QStringLiteral("Quorvin Help"));
    // The viewer is closed between the two checks, so the second check shows that the menu item
    // opens a viewer of its own.
    rt::closeHelpViewer();
    // The Help menu opens the same pages.
    m_main->runItem(QStringLiteral("mnuHelpHelp"));
    QVERIFY(rt::helpViewer());
    QVERIFY(rt::helpViewer()->isVisible());
}

// The first page comes back only after the what's-new document has been closed.
void TstStartScreen::whatsNewWaitsForTheDocument()
{
    writeAll(core::dirs.docDir + "Whats new interface.rtf", rtfDocument("what is new"));
    bool closedFirst = false;
    // The click below does not return until the document is closed, so this timer, which fires
    // while the click is still waiting, finds the opened what's-new document in its slot and
    // unloads it; without the timer the click would not return.
    QTimer::singleShot(50, this, [&] {
        for (int i = 1; i < core::docSlots.size(); ++i)
            if (core::docSlots[i].isFree == core::SlotUse::InUse &&
                core::docSlots[i].fileName.endsWith(QLatin1String("Whats new interface.rtf"))) {
                closedFirst = true;
                core::docWindows[i]->unload(false);
            }
    });
    frmShowPicture s;
    s.setPicture(QStringLiteral("start1"), false, true, true);
    s.show();
    s.Picture1_MouseMove(QPointF(320, 350));
    s.Picture1_Click();
    // The flag is set, so the document was opened and closed before the click returned; the page
    // is then hidden.
    QVERIFY(closedFirst);
    QCOMPARE(s.lastClicked, QStringLiteral("whats new"));
    QVERIFY(!s.isVisible());
}

QTEST_MAIN(TstStartScreen)
#include "tst_startscreen.moc"
