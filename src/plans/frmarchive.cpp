/*
 * Runs the archive dialog as one reused instance held in a guarded pointer. popup creates the
 * dialog on first use, refills it for the given file and shows it modally, then hides it or
 * deletes it depending on how it was closed. fill lists the files in the file's archive folder.
 * Clicking a row, or arrowing to one, loads that version into the spreadsheet control or the text
 * control and records its name as the choice. Revert accepts with that name kept, while Cancel,
 * Escape and the close box clear it, so popup returns an empty string for them.
 */
#include "frmarchive.h"

#include "archive.h"
#include "core/mainshell.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "platform/textview/textcontrol.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plans {

namespace {
// A guarded pointer turns null by itself when the dialog is deleted, so popup and loaded never
// reach a deleted dialog.
QPointer<frmArchive> g_instance;

// Picks the preview by the last three characters of the name, case ignored: "Plan.VTS" and
// "budget.xls" count as worksheets, "notes.rtf" does not. A name shorter than three characters is
// compared whole.
bool isWorksheetName(const QString &name)
{
    const QString tail = name.right(3).toLower();
    return tail == QLatin1String("vts") || tail == QLatin1String("xls");
}
} // namespace

// Nullptr before the first popup, and again after a close-box close, because popup clears the
// pointer then.
frmArchive *frmArchive::loaded()
{
    return g_instance;
}

// Builds only the widgets, layout and connections; the column sizing is left to Form_Load, which
// popup calls once right after construction.
frmArchive::frmArchive(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArchive"));
    setWindowTitle(QStringLiteral("View Plan File Archive"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label3 = new QLabel(QStringLiteral("Plan File Archive"), this);
    QFont big = Label3->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label3->setFont(big);
    Label1 = new QLabel(QStringLiteral("Stored &Versions of"), this);
    lblFilename = new QLabel(this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    QFont bold = lblFilename->font();
    bold.setBold(true);
    lblFilename->setFont(bold);
    Label2 = new QLabel(
        QStringLiteral("This screen allows you to recover previous versions of a plan file.  The list at the right "
                       "shows all stored versions, with the date they were saved.  When a file name is selected, the "
                       "Preview window below will show the contents of the saved file.  If, after reviewing the "
                       "preview, you wish to revert to the saved version, press the \"Revert\" button.  If you press "
                       "the \"Revert\" button, the current version of the file will be replaced with the old version "
                       "selected."),
        this);
    Label2->setWordWrap(true);

    lvArchive = new QTreeWidget(this);
    lvArchive->setObjectName(QStringLiteral("lvArchive"));
    lvArchive->setColumnCount(2);
    lvArchive->setHeaderLabels({QStringLiteral("Date Stored"), QStringLiteral("File Size")});
    lvArchive->setRootIsDecorated(false);
    lvArchive->setUniformRowHeights(true);
    lvArchive->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1->setBuddy(lvArchive);

    Frame1 = new QGroupBox(QStringLiteral("Preview"), this);
    TXTextControl1 = new wp::TextControl(Frame1);
    TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
    TXTextControl1->setEditMode(wp::EditReadOnly);
    F1Book1 = new sheet::SheetControl(Frame1);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->initTable();
    F1Book1->setShowEditBar(false);
    // A preview is looked at, not edited: keys that would change a cell never reach the grid.
    F1Book1->grid()->installEventFilter(this);
    F1Book1->entryLine()->setReadOnly(true);
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(TXTextControl1);
    frameLayout->addWidget(F1Book1);
    // The worksheet control starts hidden, so the text control is the preview until a worksheet
    // version is clicked.
    F1Book1->hide();

    cmdRevert = new QPushButton(QStringLiteral("Revert"), this);
    cmdRevert->setObjectName(QStringLiteral("cmdRevert"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Neither button becomes the default when it takes the focus, so pressing Enter does not
    // trigger Revert on its own.
    cmdRevert->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto *info = new QVBoxLayout;
    info->addWidget(Label3);
    info->addWidget(Label1);
    info->addWidget(lblFilename);
    info->addSpacing(6);
    info->addWidget(Label2);
    info->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(info, 1);
    top->addWidget(lvArchive, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRevert);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);
    resize(860, 680);

    connect(lvArchive, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lvArchive_ItemClick(item); });
    // The arrow keys move through the rows as clicks do; the row the list makes current when it
    // takes the focus is no choice of the user's.
    connect(lvArchive, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *previous) {
                if (item && previous && lvArchive->hasFocus())
                    lvArchive_ItemClick(item);
            });
    connect(cmdRevert, &QPushButton::clicked, this, &frmArchive::cmdRevert_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmArchive::cmdCancel_Click);
}

void frmArchive::Form_Load()
{
    // Each column takes half the list's width, however wide the list becomes.
    lvArchive->header()->setStretchLastSection(false);
    lvArchive->header()->setSectionResizeMode(QHeaderView::Stretch);
}

// Resets the dialog for another file. Revert stays disabled until a row is clicked, so Revert
// cannot accept with no choice made. An empty archive folder path gives an empty list instead of
// listing the current working directory, which is what QDir with an empty path would read.
void frmArchive::fill(const QString &file)
{
    cmdRevert->setEnabled(false);
    m_chosen.clear();
    m_fileName = rt::getFileName(file, true);
    lblFilename->setText(m_fileName);
    lvArchive->clear();
    // The preview starts empty: what the last popup showed may be another file's version.
    F1Book1->hide();
    TXTextControl1->setText(QString());
    TXTextControl1->show();
    m_entryDir = archiveEntryDir(file);
    // The versions in the folder's own order; their names are the dates they were stored.
    const QFileInfoList entries =
        m_entryDir.isEmpty() ? QFileInfoList() : QDir(m_entryDir).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &fi : entries) {
        // Column 0 holds the bare entry name: lvArchive_ItemClick appends it to m_entryDir, and
        // popup returns it. Column 1 holds the size in bytes.
        auto *item = new QTreeWidgetItem(lvArchive, {fi.fileName(), QString::number(fi.size())});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// With no parent given, the main shell's window owns the dialog. A dialog kept from an earlier
// call is moved to a different parent if needed, and it keeps its window flags so it stays a
// dialog window.
QString frmArchive::popup(const QString &file, QWidget *parent)
{
    if (!parent)
        parent = core::mainShell().window();
    if (!g_instance) {
        g_instance = new frmArchive(parent);
        g_instance->Form_Load();
    } else if (g_instance->parentWidget() != parent) {
        g_instance->setParent(parent, g_instance->windowFlags());
    }
    // A local guard is used because the dialog can be deleted during the modal loop; in that case
    // there is no choice to read and "" is returned.
    QPointer<frmArchive> dialog = g_instance;
    dialog->fill(file);
    dialog->m_closedByUser = false;
    rt::execModal(dialog);
    if (!dialog)
        return QString();
    const QString chosen = dialog->m_chosen;
    // A close-box close unloads the dialog: it is deleted later, and the global is cleared only if
    // it still points at this dialog. Revert and Cancel just hide it for reuse.
    if (dialog->m_closedByUser) {
        if (g_instance == dialog)
            g_instance = nullptr;
        dialog->deleteLater();
    } else {
        dialog->hide();
    }
    return chosen;
}

// Shows the clicked version and makes it the choice. When the file cannot be read, the name is
// still recorded and Revert stays enabled, so a version that the preview cannot display can still
// be restored.
void frmArchive::lvArchive_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    cmdRevert->setEnabled(true);
    const QString entry = m_entryDir + item->text(0);
    if (isWorksheetName(m_fileName)) {
        TXTextControl1->hide();
        try {
            // A SheetError from reading the worksheet falls back to the unreadable message in the
            // text control.
            F1Book1->book()->read(entry);
        } catch (const sheet::SheetError &) {
            showUnreadable();
            m_chosen = item->text(0);
            return;
        }
        // Opens on sheet 1 with the tabs shown, so the workbook's other sheets can be reached.
        F1Book1->book()->setSheet(1);
        F1Book1->setShowTabs(true);
        F1Book1->setShowEditBar(false);
        F1Book1->show();
    } else {
        F1Book1->hide();
        // Any extension other than RTF, in any letter case, is loaded in the other document
        // format.
        const bool rtf = rt::getExtension(m_fileName).toUpper() == QLatin1String("RTF");
        // A nonzero result from load is taken as failure.
        if (TXTextControl1->load(entry, 0, rtf ? wp::FormatRtf : wp::FormatDoc) != 0) {
            showUnreadable();
            m_chosen = item->text(0);
            return;
        }
        TXTextControl1->setPageHeight(15840);
        TXTextControl1->setPageWidth(12240);
        TXTextControl1->setViewMode(3);
        TXTextControl1->show();
    }
    m_chosen = item->text(0);
}

void frmArchive::showUnreadable()
{
    // Said in the preview itself: the version can still be chosen, it just cannot be shown.
    F1Book1->hide();
    TXTextControl1->setText(QStringLiteral("This version cannot be shown in the preview."));
    TXTextControl1->show();
}

// Accepts with m_chosen left at the last clicked row; popup reads it after the modal loop ends.
void frmArchive::cmdRevert_Click()
{
    accept();
}

// The choice is cleared before rejecting, so popup returns an empty string.
void frmArchive::cmdCancel_Click()
{
    m_chosen.clear();
    QDialog::reject();
}

// Escape goes through cmdCancel_Click, so the choice is cleared the same way as with Cancel.
void frmArchive::reject()
{
    cmdCancel_Click();
}

// Marks the close as the user's, so popup deletes the dialog instead of hiding it, and drops any
// choice.
void frmArchive::closeEvent(QCloseEvent *event)
{
    m_closedByUser = true;
    m_chosen.clear();
    QDialog::closeEvent(event);
}

// On the worksheet grid, double-clicks are swallowed so that no cell opens for editing. The
// navigation keys, Tab, Backtab and Escape pass through, as does the Copy shortcut. Every other
// key press returns true, so the grid never receives it.
bool frmArchive::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == F1Book1->grid()) {
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
                return false;
            default:
                return !key->matches(QKeySequence::Copy);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty choice returns an empty string, not the bare folder path; otherwise the chosen entry
// name is joined to the archive folder of path.
QString chooseArchivedVersion(const QString &path, QWidget *parent)
{
    const QString name = frmArchive::popup(path, parent);
    if (name.isEmpty())
        return QString();
    return archiveEntryDir(path) + name;
}

} // namespace plans
