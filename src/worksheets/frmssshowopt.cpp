/*
 * Runs the single modeless Show Options dialog. showFor either creates it or moves it over the
 * window that asked, tags it with that window's slot, and fills it. Every later activation refills
 * it from that slot's sheet through served(). OK writes the check boxes and the three
 * Off/On/Automatic lists to the book first, and only then checks the row and column limits. A bad
 * limit therefore leaves those settings applied and keeps the dialog open. While the dialog is up,
 * View > Show is disabled in the worksheet windows; Form_Unload enables it again exactly once,
 * whether reached by closing or by destruction.
 */
#include "frmssshowopt.h"

#include "sswrappers.h"

#include "core/planfiles.h"
#include "core/slots.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns null once the dialog, which deletes itself on close, is gone, so the next showFor builds a
// fresh one.
QPointer<frmSSShowOpt> theDialog;

// Starts at slot 1, so slot 0 is never touched; empty slots and windows with no action named
// mnuViewShow are passed over.
void setViewShowEnabled(bool on)
{
    for (int i = 1; i < core::sheetWindows.size(); ++i)
        if (core::PlanWindow *w = core::sheetWindows[i])
            if (QAction *a = w->findChild<QAction *>(QStringLiteral("mnuViewShow")))
                a->setEnabled(on);
}

// The item index equals the setting value (0 Off, 1 On, 2 Automatic); any value outside 0 to 2,
// say 3 or -1, shows as Off.
void fillList(QComboBox *list, qint16 value)
{
    list->clear();
    list->addItems({QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Automatic")});
    list->setCurrentIndex(value >= 0 && value <= 2 ? value : 0);
}

} // namespace

frmSSShowOpt::frmSSShowOpt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSSShowOpt"));
    setWindowTitle(QStringLiteral("Show Options"));
    // Deletion after close runs the destructor's Form_Unload after closeEvent's; m_unloaded makes
    // that second call do nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    Gridlines = new QCheckBox(QStringLiteral("&Gridlines"), this);
    ColHeadings = new QCheckBox(QStringLiteral("&Column Headings"), this);
    RowHeadings = new QCheckBox(QStringLiteral("&Row Headings"), this);
    Selections = new QComboBox(this);
    HScrollBar = new QComboBox(this);
    VScrollBar = new QComboBox(this);
    SSFrame2 = new QGroupBox(QStringLiteral("Maximum Displayed"), this);
    txtRow = new QLineEdit(SSFrame2);
    txtCol = new QLineEdit(SSFrame2);
    Command1 = new QPushButton(QStringLiteral("O&K"), this);
    Command2 = new QPushButton(QStringLiteral("C&ancel"), this);
    Command1->setDefault(true);
    // The lists read Off until Form_Activate fills them from a sheet.
    for (QComboBox *c : {Selections, HScrollBar, VScrollBar})
        fillList(c, 0);

    auto *checks = new QVBoxLayout;
    checks->addWidget(Gridlines);
    checks->addWidget(ColHeadings);
    checks->addWidget(RowHeadings);
    auto *lists = new QFormLayout;
    lists->addRow(QStringLiteral("Show &Selections:"), Selections);
    lists->addRow(QStringLiteral("Show &Horiz Scroll:"), HScrollBar);
    lists->addRow(QStringLiteral("Show &Vert Scroll:"), VScrollBar);
    auto *sizes = new QFormLayout(SSFrame2);
    sizes->addRow(QStringLiteral("R&ows"), txtRow);
    sizes->addRow(QStringLiteral("Colu&mns"), txtCol);
    auto *top = new QHBoxLayout;
    top->addLayout(checks);
    top->addLayout(lists);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSFrame2);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmSSShowOpt::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSSShowOpt::Command2_Click);
    adjustSize();
    rt::centerForm(this);
}

frmSSShowOpt::~frmSSShowOpt()
{
    Form_Unload();
}

frmSSShowOpt *frmSSShowOpt::instance()
{
    return theDialog;
}

frmSSShowOpt *frmSSShowOpt::showFor(core::PlanWindow *window)
{
    // The dialog stays above the window it serves: a second window's View > Show takes it over.
    if (!theDialog)
        theDialog = new frmSSShowOpt(window);
    else if (window && theDialog->parentWidget() != window)
        theDialog->setParent(window, theDialog->windowFlags());
    theDialog->show();
    theDialog->raise();
    theDialog->activateWindow();
    // The tag is set before Form_Activate so the fill reads the new window's slot; a null window
    // gives an empty tag, which served() reads as slot 0, that is, as no window.
    theDialog->setTag(window ? window->Tag() : QString());
    // The dialog fills itself when it becomes active; where the platform does not activate it (no
    // window manager), it is filled now for the window just named.
    theDialog->Form_Activate();
    return theDialog;
}

sheet::SheetControl *frmSSShowOpt::served() const
{
    // An empty or non-numeric tag parses as 0; 0, negative numbers, slots past the table, empty
    // slots, unloaded windows and windows without a child named sht all give nullptr.
    const int slot = m_tag.toInt();
    if (slot <= 0 || slot >= core::sheetWindows.size() || !core::sheetWindows[slot])
        return nullptr;
    core::PlanWindow *w = core::sheetWindows[slot];
    if (!w->isLoaded())
        return nullptr;
    return w->findChild<sheet::SheetControl *>(QStringLiteral("sht"));
}

void frmSSShowOpt::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Refills only when the dialog gains activation, not when it loses it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmSSShowOpt::Form_Activate()
{
    // Disabled before the served check, so View > Show stays off even when there is no sheet to
    // show.
    setViewShowEnabled(false);
    sheet::SheetControl *sht = served();
    if (!sht)
        return;
    // served() has just checked this slot, so the index is in range and the window is present.
    const core::PlanWindow *w = core::sheetWindows[m_tag.toInt()];
    setWindowTitle(QStringLiteral("Show Options for ") + core::fileTitle(w->txtName->text()));
    sheet::Workbook *book = sht->book();
    Gridlines->setChecked(book->showGridLines());
    ColHeadings->setChecked(book->showColHeading());
    RowHeadings->setChecked(book->showRowHeading());
    qint16 selections = 0, hScroll = 0, vScroll = 0;
    ssGetShowSelections(book, selections);
    ssGetShowHScrollBar(book, hScroll);
    ssGetShowVScrollBar(book, vScroll);
    fillList(Selections, selections);
    fillList(HScrollBar, hScroll);
    fillList(VScrollBar, vScroll);
    txtRow->setText(QString::number(book->maxRow()));
    txtCol->setText(QString::number(book->maxCol()));
}

void frmSSShowOpt::Command1_Click()
{
    sheet::SheetControl *sht = served();
    if (!sht) {
        close();
        return;
    }
    sheet::Workbook *book = sht->book();
    book->setShowGridLines(Gridlines->isChecked());
    book->setShowColHeading(ColHeadings->isChecked());
    book->setShowRowHeading(RowHeadings->isChecked());
    // The list index is stored as the setting value, the same mapping fillList uses to show it.
    book->setShowSelections(Selections->currentIndex());
    book->setShowHScrollBar(HScrollBar->currentIndex());
    book->setShowVScrollBar(VScrollBar->currentIndex());
    // A box that does not hold a whole number counts as out of range.
    bool ok = false;
    const int rows = txtRow->text().trimmed().toInt(&ok);
    // Rows are stored before columns are checked: with rows 500 and columns 300, the rows become
    // 500, a message appears and the dialog stays open on the column box.
    if (!ok || rows < 1 || rows > 16384) {
        rt::msgBox(QStringLiteral("Maximum Displayed Rows must be between 1 and 16384."));
        txtRow->setFocus();
        return;
    }
    book->setMaxRow(rows);
    const int cols = txtCol->text().trimmed().toInt(&ok);
    if (!ok || cols < 1 || cols > 256) {
        rt::msgBox(QStringLiteral("Maximum Displayed Columns must be between 1 and 256."));
        txtCol->setFocus();
        return;
    }
    book->setMaxCol(cols);
    close();
}

void frmSSShowOpt::closeFor(QWidget *window)
{
    // Only a dialog whose parent is the departing window is closed; one serving another window
    // stays open.
    if (theDialog && theDialog->parentWidget() == window)
        theDialog->close();
}

void frmSSShowOpt::Command2_Click()
{
    close();
}

void frmSSShowOpt::closeEvent(QCloseEvent *event)
{
    // Every way of closing, whether OK, Cancel or the title bar, passes here and enables View >
    // Show again.
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmSSShowOpt::Form_Unload()
{
    // Guards against the second call, from the destructor after closeEvent.
    if (m_unloaded)
        return;
    m_unloaded = true;
    setViewShowEnabled(true);
}
