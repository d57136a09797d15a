/*
 * Shows a start screen made of one picture whose named rectangles act as buttons. setPicture sizes
 * the window to the picture, lays out the optional hint line and the Close and Exit buttons, loads
 * the page's region table, and then makeTiles lays a focusable TileButton over each region. Mouse
 * moves, tile hover and tile focus all go through Picture1_MouseMove, which sets m_currentRegion
 * and the hint text. A click then acts on m_currentRegion in regionClick, so a move must always
 * come before the click. setPicture must run before the dialog is shown, because it fills m_scale,
 * m_currentPage and m_hotRegions.
 */
#include "frmshowpicture.h"

#include "artwork.h"
#include "frmchecklist2.h"
#include "frmmain.h"

#include "core/globals.h"
#include "core/openers.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/settingskeys.h"
#include "core/slots.h"
#include "plans/plandialogs.h"
#include "platform/db/recordset.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <cstdlib>
#include <functional>

namespace mainwindow {

namespace {
// White is used for the hover hints and yellow for the messages shown when a click cannot do its
// job.
const QColor white(0xFF, 0xFF, 0xFF);
const QColor yellow(0xFF, 0xFF, 0x00);

// One hint text for each pair of page and region. Both makeTiles and Picture1_MouseMove look them
// up, matching the page without regard to case and the region exactly.
struct Hint {
    const char *page, *region, *text;
};
const Hint hints[] = {
    {"start1", "open existing", "Create a new plan for a business that is already operating"},
    {"start1", "open new", "Create a new plan for a business that isn't operating yet"},
    {"start1", "open last", "Open the last plan you edited"},
    {"start1", "open plan", "Open one of your business plans"},
    {"start1", "whats new", "Find out what's new in this release of Quorvin"},
    {"start1", "help", "Access the application help"},
    {"lastedit", "close", "Close this window"},
    {"lastedit", "openlastdoc", "Open the last document you edited"},
    {"lastedit", "checklist", "Show the checklist of business plan tasks"},
    {"newplan", "close", "Close this window"},
};
// The access keys of the start page's tiles, as their captions in the picture underline them.
const struct {
    const char *region;
    Qt::Key key;
} tileKeys[] = {{"open existing", Qt::Key_E}, {"open new", Qt::Key_N},  {"open last", Qt::Key_L},
                {"open plan", Qt::Key_P},     {"whats new", Qt::Key_W}, {"help", Qt::Key_H}};

// A clickable region of the picture as a button: it draws only its focus, in the palette's
// highlight, and Enter presses it as a click would.
class TileButton : public QAbstractButton {
public:
    // StrongFocus lets both Tab and a click give the tile focus. The hint serves as both
    // accessible name and tooltip, and it is empty for a region that has no hint.
    TileButton(const QString &hint, QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(hint);
        setToolTip(hint);
    }
    // Called when the tile gains focus and when the mouse enters it. onLeave is called only when
    // the mouse leaves a tile that has no focus, so a focused tile keeps its hint.
    std::function<void()> onHover;
    std::function<void()> onLeave;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An unfocused tile paints nothing, so the picture under it shows through unchanged.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 3));
        p.setBrush(Qt::NoBrush);
        // Insetting by half the 3-pixel pen width keeps the whole stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        QStyleOptionFocusRect o;
        o.initFrom(this);
        // A second, style-drawn focus frame sits 4 pixels inside the rounded outline.
        o.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Enter runs click(), which emits clicked and so runs the lambda connected in makeTiles.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        // Arrows move the focus only when no modifier is held; keypad arrows carry KeypadModifier.
        // If no tile lies that way, the key goes on to the base class.
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            if (TileButton *next = neighbour(e->key())) {
                next->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        QAbstractButton::keyPressEvent(e);
    }
    // The arrows move over the page as the tiles stand: Down goes to the tile below, Right to
    // the one beside. The nearest tile that way wins, one in line before one off to the side.
    TileButton *neighbour(int key) const
    {
        QPoint way;
        switch (key) {
        case Qt::Key_Left: way = {-1, 0}; break;
        case Qt::Key_Right: way = {1, 0}; break;
        case Qt::Key_Up: way = {0, -1}; break;
        case Qt::Key_Down: way = {0, 1}; break;
        default: return nullptr;
        }
        // All tiles share Picture1 as their parent, so the centres of their geometries can be
        // compared directly.
        const QPoint from = geometry().center();
        TileButton *best = nullptr;
        int bestCost = 0;
        // Every visible, enabled TileButton among Picture1's children is a candidate.
        for (QObject *o : parent()->children()) {
            auto *t = dynamic_cast<TileButton *>(o);
            if (!t || t == this || !t->isVisible() || !t->isEnabled())
                continue;
            const QPoint d = t->geometry().center() - from;
            // ahead is the distance along the arrow's direction, and aside is the distance across
            // it. Pressing Right, a tile at d=(100,30) costs 100+90=190, and one at d=(60,50)
            // costs 60+150=210, so the farther tile that is more in line wins.
            const int ahead = d.x() * way.x() + d.y() * way.y();
            const int aside = std::abs(d.x() * way.y()) + std::abs(d.y() * way.x());
            // Only what lies that way, within 45 degrees either side.
            if (ahead <= 0 || aside > ahead)
                continue;
            const int cost = ahead + 3 * aside;
            // On a tie, the tile met first in child order is kept.
            if (!best || cost < bestCost) {
                best = t;
                bestCost = cost;
            }
        }
        return best;
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QAbstractButton::focusInEvent(e);
        if (onHover)
            onHover();
    }
    void enterEvent(QEnterEvent *e) override
    {
        QAbstractButton::enterEvent(e);
        if (onHover)
            onHover();
    }
    void leaveEvent(QEvent *e) override
    {
        QAbstractButton::leaveEvent(e);
        // A focused tile keeps its hint after the mouse leaves; the hint changes only once the
        // focus moves.
        if (onLeave && !hasFocus())
            onLeave();
    }
};

} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    // Mouse tracking makes mouseMoveEvent fire with no button held, which the hover hints need.
    setMouseTracking(true);
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    // The position is in pixels of the scaled picture; the constructor's lambda divides it by
    // m_scale.
    emit mouseMoved(event->position());
    QLabel::mouseMoveEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the left button is released inside the label, so dragging out
    // before releasing cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// The constructor only creates and connects the widgets; setPicture places and sizes them.
frmShowPicture::frmShowPicture(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmShowPicture"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, workspaceColor());
    setPalette(pal);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The application's font in bold, one line high whatever its size.
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    cmdExit = new QPushButton(QStringLiteral("E&xit Quorvin"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off, neither push button becomes a default button that Enter would press
    // from elsewhere in the dialog.
    cmdClose->setAutoDefault(false);
    cmdExit->setAutoDefault(false);
    // The regions are in pixels of the picture's design; the picture may be drawn larger.
    connect(Picture1, &PictureBox::mouseMoved, this, [this](const QPointF &pos) { Picture1_MouseMove(pos / m_scale); });
    connect(Picture1, &PictureBox::clicked, this, &frmShowPicture::Picture1_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmShowPicture::cmdClose_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmShowPicture::cmdExit_Click);
}

void frmShowPicture::setPicture(const QString &pageName, bool showClose, bool showExit, bool showHint)
{
    // 1.-2. The window's inner size follows the picture, drawn larger for a larger font.
    m_scale = startPictureScale();
    // The pixmap is already drawn at m_scale, so its size sets the window's width and the starting
    // height.
    const QPixmap pm = startPicture(pageName, m_scale);
    Picture1->setPixmap(pm);
    Picture1->move(0, 0);
    Picture1->resize(pm.size());
    int width = pm.width();
    int height = pm.height();
    // One twip-sized gap (20 twips) at the screen's usual 15 twips to the pixel.
    const int gap = 1;
    // 3. The hint line under the picture, one line of its font high.
    if (showHint) {
        Label1->setVisible(true);
        QFont bold = font();
        bold.setBold(true);
        // The height is at least 21 pixels, or the bold font's height plus 4: a 17-pixel font
        // gives 21, a 24-pixel font gives 28.
        Label1->setFixedHeight(std::max(21, QFontMetrics(bold).height() + 4));
        // The label is inset 10 pixels on each side and sits directly under the picture.
        Label1->setGeometry(10, Picture1->height(), width - 20, Label1->height());
        height += Label1->height();
    } else {
        Label1->setVisible(false);
    }
    // 4. The buttons under the hint, as large as their captions ask.
    if (showClose || showExit) {
        cmdClose->setVisible(showClose);
        cmdExit->setVisible(showExit);
        // Both buttons take Exit's size hint plus 12, so they match. Their height is never below
        // 25.
        const QSize button(cmdExit->sizeHint().width() + 12, std::max(25, cmdExit->sizeHint().height()));
        cmdClose->resize(button);
        cmdExit->resize(button);
        // QRect::bottom is the last row, so adding 1 gives the first row below the label.
        const int top = (showHint ? Label1->geometry().bottom() + 1 : Picture1->height()) + gap;
        // Close is centred and Exit is right-aligned 8 pixels from the edge, both on one row.
        cmdClose->move(width / 2 - button.width() / 2, top);
        cmdExit->move(width - button.width() - 8, top);
        height += button.height() + gap;
        // Room under the buttons so they do not touch the frame.
        height += 6;
    } else {
        cmdClose->setVisible(false);
        cmdExit->setVisible(false);
    }
    setFixedSize(width, height);
    // 5. The page shown.
    m_currentPage = pageName;
    // 6. The page's clickable regions.
    if (pageName.compare(QLatin1String("start1"), Qt::CaseInsensitive) == 0)
        addStartRegions();
    else if (pageName.compare(QLatin1String("lastedit"), Qt::CaseInsensitive) == 0)
        addLastEditRegions();
    else if (pageName.compare(QLatin1String("newplan"), Qt::CaseInsensitive) == 0)
        addNewPlanRegions();
    // makeTiles comes last because it reads m_hotRegions, m_currentPage and m_scale, which are all
    // set above.
    makeTiles();
}

void frmShowPicture::makeTiles()
{
    // The tiles from the previous page are deleted first, so calling setPicture again does not
    // stack buttons.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    QWidget *previous = nullptr;
    for (const Region &r : std::as_const(m_hotRegions)) {
        QString hint;
        // The whole table is scanned, so if a pair appeared twice its last match would win.
        for (const Hint &h : hints)
            if (m_currentPage.compare(QLatin1String(h.page), Qt::CaseInsensitive) == 0 &&
                r.name == QLatin1String(h.region))
                hint = QString::fromLatin1(h.text);
        // Parenting the tile to Picture1 puts it above the picture, in the picture's own pixels.
        auto *tile = new TileButton(hint, Picture1);
        tile->setObjectName(QStringLiteral("tile ") + r.name);
        // The design rectangle is multiplied by m_scale. At 1.25, "open new" (263,134,98,87)
        // becomes (328.75,167.5,122.5,108.75) before toRect.
        const QRectF scaled(r.rect.x() * m_scale, r.rect.y() * m_scale, r.rect.width() * m_scale,
                            r.rect.height() * m_scale);
        tile->setGeometry(scaled.toRect());
        // Alt shortcuts exist only on the start page, and the keys come from tileKeys by region
        // name.
        if (m_currentPage.compare(QLatin1String("start1"), Qt::CaseInsensitive) == 0)
            for (const auto &k : tileKeys)
                if (r.name == QLatin1String(k.region))
                    tile->setShortcut(QKeySequence(Qt::ALT | k.key));
        // The centre stays in design pixels, because Picture1_MouseMove expects design
        // coordinates.
        const QPointF centre = QRectF(r.rect).center();
        tile->onHover = [this, centre] { Picture1_MouseMove(centre); };
        // The point (-1,-1) lies outside every region, so leaving a tile clears the current region
        // and the hint.
        tile->onLeave = [this] { Picture1_MouseMove(QPointF(-1, -1)); };
        // The move to the centre comes first, so m_currentRegion names this tile when
        // Picture1_Click reads it. Without it, a keyboard or shortcut click would act on whatever
        // region the mouse last pointed at.
        connect(tile, &QAbstractButton::clicked, this, [this, centre] {
            Picture1_MouseMove(centre);
            Picture1_Click();
        });
        tile->show();
        if (previous)
            setTabOrder(previous, tile);
        previous = tile;
        m_tiles.append(tile);
    }
    // Tab goes through the tiles in reading order, then to the buttons under them.
    for (QPushButton *b : {cmdClose, cmdExit}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    // Giving the first tile focus runs its onHover, so the page opens with that region's hint.
    if (!m_tiles.isEmpty())
        m_tiles.first()->setFocus();
}

void frmShowPicture::addStartRegions()
{
    // The rectangles are in design pixels, and the table's order is both the tab order and the
    // order the hit test tries them in.
    m_hotRegions = {{QStringLiteral("open existing"), QRect(82, 129, 92, 89)},
                    {QStringLiteral("open new"), QRect(263, 134, 98, 87)},
                    {QStringLiteral("open last"), QRect(456, 136, 93, 88)},
                    {QStringLiteral("open plan"), QRect(87, 299, 82, 102)},
                    {QStringLiteral("whats new"), QRect(279, 299, 84, 104)},
                    {QStringLiteral("help"), QRect(470, 303, 57, 97)}};
}

void frmShowPicture::addNewPlanRegions()
{
    // Two separate rectangles share the name "close", so either one closes the page and both get
    // the same hint.
    m_hotRegions = {{QStringLiteral("close"), QRect(321, 66, 114, 25)},
                    {QStringLiteral("close"), QRect(250, 402, 293, 110)}};
}

void frmShowPicture::addLastEditRegions()
{
    m_hotRegions = {{QStringLiteral("close"), QRect(498, 300, 46, 20)},
                    {QStringLiteral("openlastdoc"), QRect(107, 424, 103, 95)},
                    {QStringLiteral("checklist"), QRect(306, 372, 307, 148)}};
}

// The font starts again from the dialog's font at each call, so a size shrunk for a long hint does
// not carry over to the next.
void frmShowPicture::setHint(const QString &text, const QColor &colour)
{
    // The hint stays on its one line, whole: a large font is made smaller until the text fits.
    QFont f = font();
    f.setBold(true);
    // The size drops in half-point steps while it stays above 6. Text that never fits ends at the
    // last size tried, just above 6. A font set in pixels reports a point size of -1, so the loop
    // does not run and the size is left unchanged.
    for (qreal size = f.pointSizeF(); size > 6; size -= 0.5) {
        f.setPointSizeF(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= Label1->width())
            break;
    }
    Label1->setFont(f);
    Label1->setText(text);
    QPalette pal = Label1->palette();
    // The colour is set through the WindowText role of the label's own palette.
    pal.setColor(QPalette::WindowText, colour);
    Label1->setPalette(pal);
}

// Regions are tried in table order and the first hit wins. For the region (82,129,92,89), x=82 and
// x=174 are outside, and 83 to 173 are inside.
void frmShowPicture::Picture1_MouseMove(const QPointF &pos)
{
    const qreal x = pos.x(), y = pos.y();
    for (const Region &r : std::as_const(m_hotRegions)) {
        const QRect &q = r.rect;
        // Strictly inside: a point on an edge is outside.
        if (q.left() < x && x < q.left() + q.width() && q.top() < y && y < q.top() + q.height()) {
            m_currentRegion = r.name;
            Picture1->setCursor(Qt::PointingHandCursor);
            for (const Hint &h : hints) {
                if (m_currentPage.compare(QLatin1String(h.page), Qt::CaseInsensitive) == 0 &&
                    r.name == QLatin1String(h.region)) {
                    setHint(QString::fromLatin1(h.text), white);
                    break;
                }
            }
            return;
        }
    }
    // Outside every region, the current region is cleared, the hint is emptied and the cursor goes
    // back to the picture's default.
    m_currentRegion.clear();
    setHint(QString(), white);
    Picture1->unsetCursor();
}

void frmShowPicture::hideMe()
{
    hide();
}

void frmShowPicture::Picture1_Click()
{
    // Database errors from the click are reported here instead of leaving the slot. Other
    // exception types pass through.
    try {
        regionClick();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("Picture1_Click"));
    }
}

void frmShowPicture::regionClick()
{
    // lastClicked is set before any action runs, and the branches where nothing was chosen clear
    // it again.
    lastClicked = m_currentRegion;
    const QString region = m_currentRegion.toLower();
    const QString page = m_currentPage.toLower();
    if (page == QLatin1String("start1")) {
        if (region == QLatin1String("open existing") || region == QLatin1String("open new")) {
            hideMe();
            // If a plan is open and closePlan returns false, no new-plan dialog is shown.
            if (!core::session.planDir.isEmpty() && !core::closePlan(core::CloseMode::ByUser)) {
                // The plan stays open: back to this page, as after a cancelled New Plan.
                frmMain::planNameCancelled = true;
                return;
            }
            // The argument is 1 for an operating business and 0 for a new one.
            frmMain::showNewPlanDialog(region == QLatin1String("open existing") ? 1 : 0);
        } else if (region == QLatin1String("open last")) {
            // The row with seq_nb 1 for the current user is the plan to reopen.
            auto rs =
                db::Recordset::select(core::database(), QStringLiteral("recentplan"),
                                      QStringLiteral("username_tx = ? and seq_nb = 1"), {core::session.currentUser});
            // A result that is at both its start and its end has no rows.
            if (rs.bof() && rs.eof()) {
                rs.close();
                rt::msgBox(QStringLiteral("No previous plan found"), rt::vbOKOnly, QStringLiteral("Warning"));
                // The page stays up: this click chose nothing.
                lastClicked.clear();
                return;
            }
            hideMe();
            // The folder is planRoot, then the user name, then the stored file name, each of the
            // last two followed by '/'.
            core::openPlan(core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') +
                           rs.text(QStringLiteral("filename_tx")) + QLatin1Char('/'));
            rs.close();
        } else if (region == QLatin1String("open plan")) {
            if (core::countUserPlans() == 0) {
                rt::msgBox(QStringLiteral("You haven't created any plans yet"), rt::vbOKOnly | rt::vbExclamation,
                           QStringLiteral("No Plans Exist"));
                lastClicked.clear();
                return;
            }
            hideMe();
            core::commands.planMode = core::PlanMode::OpenPlan;
            plans::showPlanList();
        } else if (region == QLatin1String("whats new")) {
            hideMe();
            // The loop runs only while the returned slot indexes a live, visible document window,
            // and it blocks waiting for events instead of spinning.
            const int slot = core::openDocument(core::dirs.docDir + QStringLiteral("Whats new interface.rtf"),
                                                core::ReadOnly::Yes, true, false);
            // Back to the first page only once the user has read it.
            while (slot > 0 && slot < core::docWindows.size() && core::docWindows[slot] &&
                   core::docWindows[slot]->isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else if (region == QLatin1String("help")) {
            // The page stays up and only the hint line reports the failure, in yellow.
            if (!rt::showHelp(QStringLiteral(":/help/index.html")))
                setHint(QStringLiteral("The help pages cannot be found"), yellow);
        }
    } else if (page == QLatin1String("lastedit")) {
        if (region == QLatin1String("close")) {
            hideMe();
        } else if (region == QLatin1String("openlastdoc")) {
            const QString doc = core::userSettings::get(core::userSettings::lastdoc, QString());
            // An empty setting means no document was recorded, so the page stays up with a yellow
            // hint.
            if (doc.isEmpty()) {
                setHint(QStringLiteral("No previous document found"), yellow);
                return;
            }
            hideMe();
            // A name ending in 's', in either case, opens as a worksheet, and any other name opens
            // as a document.
            if (doc.endsWith(QLatin1Char('s'), Qt::CaseInsensitive))
                core::openWorksheet(doc, core::ReadOnly::No);
            else
                core::openDocument(doc, core::ReadOnly::No, true, false);
        } else if (region == QLatin1String("checklist")) {
            hideMe();
            // The page is hidden before the checklist is shown modally.
            frmChecklist2::instance()->showModal();
        }
    } else if (page == QLatin1String("newplan")) {
        if (region == QLatin1String("close"))
            hideMe();
    }
}

void frmShowPicture::paintEvent(QPaintEvent *event)
{
    // The clear runs on every paint event, so lastClicked holds a region only until the dialog
    // next repaints.
    lastClicked.clear();
    QDialog::paintEvent(event);
}

void frmShowPicture::cmdClose_Click()
{
    reject();
}

void frmShowPicture::cmdExit_Click()
{
    // The dialog closes first, and then the main window, if there is one, is unloaded.
    reject();
    if (frmMain *m = frmMain::instance())
        m->unloadFromCode();
}

} // namespace mainwindow
