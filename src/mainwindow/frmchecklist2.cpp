#include "frmchecklist2.h"

#include "core/checklist.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/openers.h"
#include "core/plancopy.h"
#include "core/slots.h"
#include "platform/db/recordset.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mainwindow {

namespace {
QPointer<frmChecklist2> theChecklist;
const int IndexRole = Qt::UserRole + 1;
} // namespace

frmChecklist2 *frmChecklist2::instance()
{
    if (!theChecklist)
        theChecklist = new frmChecklist2(core::mainShell().window());
    return theChecklist;
}

bool frmChecklist2::isLoaded()
{
    return theChecklist;
}

void frmChecklist2::hideIfLoaded()
{
    if (theChecklist)
        theChecklist->hide();
}

void frmChecklist2::unload()
{
    delete theChecklist.data();
}

frmChecklist2::frmChecklist2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChecklist2"));
    setWindowTitle(QStringLiteral("Business Plan Checklist"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setUniformRowHeights(true);
    lvItems->setColumnCount(3);
    lvItems->setHeaderLabels({QStringLiteral("Complete"), QStringLiteral("Start Date"), QStringLiteral("Name")});
    lvItems->header()->setStretchLastSection(true);
    lvItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    // 7215 x 4050 twips at the least; the layout lets the window grow with its font.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(lvItems, 1);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);
    setMinimumSize(481, 270);
    resize(481, std::max(270, sizeHint().height()));
    // Enter on a row opens it, as a click does.
    lvItems->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmChecklist2::Timer1_Timer);
    connect(cmdClose, &QPushButton::clicked, this, &frmChecklist2::cmdClose_Click);
    connect(lvItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { lvItems_ItemClick(item); });
    connect(&core::ChecklistModel::instance(), &core::ChecklistModel::changed, this, &frmChecklist2::fill);
    fill();
}

void frmChecklist2::fill()
{
    // A refill (a section's dates changed) keeps the row the user stands on.
    const int current = lvItems->currentItem() ? lvItems->indexOfTopLevelItem(lvItems->currentItem()) : -1;
    lvItems->clear();
    for (const core::ChecklistItem &c : std::as_const(core::ChecklistModel::instance().items)) {
        auto *item = new QTreeWidgetItem(lvItems, {c.mark, c.startDate, c.name});
        item->setData(0, IndexRole, c.index);
    }
    lvItems->setCurrentItem(nullptr);
    if (current >= 0 && isVisible())
        ensureCurrentRow(std::min(current, lvItems->topLevelItemCount() - 1));
    fitToContents();
}

void frmChecklist2::ensureCurrentRow(int row)
{
    if (lvItems->currentItem() || row < 0 || row >= lvItems->topLevelItemCount())
        return;
    lvItems->setCurrentItem(lvItems->topLevelItem(row));
    lvItems->scrollToItem(lvItems->currentItem());
}

void frmChecklist2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list opens on its first row, which Enter opens and from which Home and End, the arrows
    // and the page keys move.
    ensureCurrentRow();
    lvItems->setFocus();
}

void frmChecklist2::fitToContents()
{
    // Complete: 1300 twips at the least; Start Date: its caption's width and a quarter at the
    // least; Name: the rest of the list. Each is as wide as its caption and its widest entry in
    // the list's font, and the window grows until every name shows whole (up to most of the
    // screen), so that the rows fit and a click never scrolls them sideways.
    const QFontMetrics fm = lvItems->fontMetrics();
    const int pad = 2 * (lvItems->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvItems) + 1) + 8;
    int need[3] = {87, qRound(fm.horizontalAdvance(QStringLiteral("Start Date")) * 5.0 / 4.0) + 12, 0};
    for (int c = 0; c < 3; ++c)
        need[c] = std::max(need[c], lvItems->header()->sectionSizeHint(c));
    for (int r = 0; r < lvItems->topLevelItemCount(); ++r)
        for (int c = 0; c < 3; ++c)
            need[c] = std::max(need[c], fm.horizontalAdvance(lvItems->topLevelItem(r)->text(c)) + pad);
    lvItems->setColumnWidth(0, need[0]);
    lvItems->setColumnWidth(1, need[1]);
    const QMargins m = layout()->contentsMargins();
    int wanted = need[0] + need[1] + need[2] + 2 * lvItems->frameWidth() +
                 lvItems->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
    if (const QScreen *s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() * 9 / 10);
    setMinimumWidth(std::max(481, need[0] + need[1] + 2 * lvItems->frameWidth() + m.left() + m.right() + 60));
    // Height: ten rows under the captions, as the design shows in the usual font, so that a
    // larger font makes the window taller rather than showing fewer rows (within the screen).
    const int rowHeight = lvItems->topLevelItemCount() > 0 ? lvItems->sizeHintForRow(0) : fm.height() + 4;
    int wantedHeight = m.top() + m.bottom() + layout()->spacing() + cmdClose->sizeHint().height() +
                       lvItems->header()->sizeHint().height() + 10 * rowHeight + 2 * lvItems->frameWidth();
    if (const QScreen *s = screen())
        wantedHeight = std::min(wantedHeight, s->availableGeometry().height() * 9 / 10);
    if (width() < wanted || height() < wantedHeight)
        resize(std::max(width(), wanted), std::max(height(), wantedHeight));
}

void frmChecklist2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // (Not before the window has its layout.)
    if (layout() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitToContents();
}

int frmChecklist2::rowIndex(int row) const
{
    QTreeWidgetItem *item = lvItems->topLevelItem(row);
    return item ? item->data(0, IndexRole).toInt() : 0;
}

void frmChecklist2::showModeless()
{
    setModal(false);
    rt::centerForm(this);
    show();
    raise();
    activateWindow();
}

void frmChecklist2::showModal()
{
    // A row's timer hides the window, which ends the modal run; when it shows the window again
    // (a workbook of the wrong kind), that is a run of its own, so the caller still waits until
    // the window hides for good.
    QPointer<frmChecklist2> self(this);
    m_inModalRun = true;
    do {
        m_showAgain = false;
        rt::centerForm(this);
        rt::execModal(this);
    } while (self && m_showAgain);
    if (self)
        m_inModalRun = false;
}

void frmChecklist2::lvItems_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Opening a file shows windows and may ask questions: not inside the click.
    QCoreApplication::processEvents();
    m_clickedIndex = item->data(0, IndexRole).toInt();
    Timer1->start(1);
}

void frmChecklist2::Timer1_Timer()
{
    if (m_inTimer)
        return;
    m_inTimer = true;
    hide();
    QCoreApplication::processEvents();
    Timer1->stop();
    try {
        auto rs = db::Recordset::select(core::database(), QStringLiteral("file"), QStringLiteral("index_nb = ?"),
                                        {m_clickedIndex});
        // A name that is not one plain file name would lead out of the plan's folder.
        if (!(rs.bof() && rs.eof()) && core::isSafeFolderName(rs.text(QStringLiteral("filename_tx")))) {
            const QString fileName = rs.text(QStringLiteral("filename_tx"));
            const QString path = core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') +
                                 core::session.currentPlan + QLatin1Char('/') + fileName;
            const QString ext = rt::getExtension(path).toUpper();
            if (ext == QLatin1String("RTF")) {
                core::openDocument(path, core::ReadOnly::No, true, false);
            } else if (ext == QLatin1String("XLS")) {
                core::openWorksheet(path, core::ReadOnly::No);
            } else if (ext == QLatin1String("VTS")) {
                const QString upper = fileName.toUpper();
                QString wrong;
                if (upper == QLatin1String("LINKED-E.VTS") && core::session.planNewBiz)
                    wrong = QStringLiteral("This spreadsheet is not used for a new business.  Select ") +
                            QLatin1Char('"') + QStringLiteral("Linked Workbook For New Business") + QLatin1Char('"');
                else if (upper == QLatin1String("LINKED.VTS") && !core::session.planNewBiz)
                    wrong = QStringLiteral("This spreadsheet is not used for an existing business.  Select ") +
                            QLatin1Char('"') + QStringLiteral("Linked Workbook For Existing Business") +
                            QLatin1Char('"');
                if (!wrong.isEmpty()) {
                    rt::msgBox(wrong, rt::vbExclamation, QStringLiteral("Incorrect Linked Workbook"));
                    // Shown while a modal run still unwinds, the window would keep the others
                    // blocked after it hides: the run shows it again once it has ended.
                    if (m_inModalRun)
                        m_showAgain = true;
                    else
                        show();
                    m_inTimer = false;
                    return;
                }
                const int slot = core::openWizardWorksheet(path, core::ReadOnly::No);
                if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot]) {
                    QWidget *w = core::sheetWindows[slot];
                    w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
                    w->move(0, 0);
                    w->setWindowState(w->windowState() | Qt::WindowMaximized);
                }
            }
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("Timer1_Timer"));
    }
    lvItems->clearSelection();
    lvItems->setCurrentItem(nullptr);
    m_inTimer = false;
}

bool frmChecklist2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lvItems->currentItem()) {
            lvItems_ItemClick(lvItems->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmChecklist2::cmdClose_Click()
{
    hide();
}

void frmChecklist2::closeEvent(QCloseEvent *event)
{
    // The user's close only hides the window; it stays loaded with its list.
    if (event->spontaneous()) {
        hide();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace mainwindow
