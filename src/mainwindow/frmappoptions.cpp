/*
 * A single options window. showOptions builds it on first use, or brings the open one forward, and
 * the window deletes itself when closed, so the next call builds it afresh. The constructor makes
 * and lays out the controls in their design state, connects the handlers and then calls Form_Load,
 * which fills the controls from the settings file's options section and from the user settings.
 * cmdOK_Click writes everything back to both stores, updates core::options and the recent lists,
 * and closes; Cancel closes without writing. m_loading marks the part of loading during which the
 * handlers must do nothing.
 */
#include "frmappoptions.h"

#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/recent.h"
#include "core/settingskeys.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <tuple>

namespace mainwindow {

namespace {
// Becomes null once the window is deleted on close, so current() then returns null.
QPointer<frmAppOptions> theOptions;

QString ini(const QString &key)
{
    // A missing key comes back as an empty string.
    return rt::getPrivateProfileString(core::ini::optionsSection, key, QString(), core::dirs.iniPath);
}

// A recent-list size as the settings file keeps it: one blank, then the digits.
QString boxed(int n)
{
    return QStringLiteral(" ") + QString::number(n);
}

// A number box: the arrows, the Up and Down keys and typing all stay within first..last; each
// box is one tab stop.
QSpinBox *numberBox(int first, int last, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(first, last);
    // Holding an arrow steps at a steady rate. A typed value beyond the range snaps to the nearer
    // end when editing finishes; for example, 40 in the revisions box becomes 25.
    box->setAccelerated(false);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}
} // namespace

frmAppOptions *frmAppOptions::current()
{
    return theOptions;
}

frmAppOptions *frmAppOptions::showOptions(QWidget *parent)
{
    // Only the first call, or the first after the window was closed, creates it; later calls reuse
    // it and just centre and raise it.
    if (!theOptions) {
        theOptions = new frmAppOptions(parent);
        theOptions->setAttribute(Qt::WA_DeleteOnClose);
    }
    rt::centerForm(theOptions);
    theOptions->show();
    theOptions->raise();
    theOptions->activateWindow();
    return theOptions;
}

frmAppOptions::frmAppOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAppOptions"));
    setWindowTitle(QStringLiteral("Quorvin Options"));
    // A top-level window with minimize, maximize and close buttons rather than a plain dialog
    // frame.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    chkUnlisted = new QCheckBox(QStringLiteral("Detect &unlisted plans at startup"), this);
    chkMaster = new QCheckBox(QStringLiteral("Automatically use &Master files"), this);
    chkMax = new QCheckBox(QStringLiteral("Open files ma&ximized"), this);
    Label1 = new QLabel(QStringLiteral("Number of document &revisions saved"), this);
    Label1->setWordWrap(true);
    txtArchive = numberBox(0, 25, this);
    txtArchive->setObjectName(QStringLiteral("txtArchive"));
    Label1->setBuddy(txtArchive);
    Frame1 = new QGroupBox(QStringLiteral("Maximum number of recently opened"), this);
    auto *recentGrid = new QGridLayout(Frame1);
    struct Row {
        int lbl, txt;
        const char *caption;
    };
    // Each row gives a label index, a box index and a caption. The box indices do not follow the
    // order on screen: txt[2] is plans, txt[0] documents and txt[1] spreadsheets, and Form_Load
    // and cmdOK_Click rely on this mapping. The labels fill lbl[1] to lbl[3].
    const Row rows[] = {{1, 2, "&Plans"}, {2, 0, "D&ocuments"}, {3, 1, "Sprea&dsheets"}};
    lbl[0] = nullptr;
    for (const Row &r : rows) {
        lbl[r.lbl] = new QLabel(QString::fromLatin1(r.caption), Frame1);
        lbl[r.lbl]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txt[r.txt] = numberBox(1, 6, Frame1);
        txt[r.txt]->setObjectName(QStringLiteral("txt%1").arg(r.txt));
        lbl[r.lbl]->setBuddy(txt[r.txt]);
        // Label index 1..3 gives grid rows 0..2, with the label in column 0 and the box in column
        // 1.
        recentGrid->addWidget(lbl[r.lbl], r.lbl - 1, 0);
        recentGrid->addWidget(txt[r.txt], r.lbl - 1, 1);
    }
    recentGrid->setColumnStretch(0, 1);
    Frame2 = new QGroupBox(QStringLiteral("Text Editor"), this);
    chkDefaultEditor = new QCheckBox(QStringLiteral("Use Default &Editor"), Frame2);
    txtEditorPath = new QLineEdit(Frame2);
    cmdDetectEditor = new QPushButton(QStringLiteral("De&tect"), Frame2);
    cmdBrowseEditor = new QPushButton(QStringLiteral("&Browse"), Frame2);
    Frame3 = new QGroupBox(QStringLiteral("Spreadsheet"), this);
    chkDefaultSpread = new QCheckBox(QStringLiteral("Use Default Spreads&heet"), Frame3);
    txtSpreadPath = new QLineEdit(Frame3);
    cmdDetectSpread = new QPushButton(QStringLiteral("Dete&ct"), Frame3);
    cmdBrowseSpread = new QPushButton(QStringLiteral("Bro&wse"), Frame3);
    cmdOK = new QPushButton(QStringLiteral("O&K"), this);
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);

    // Laid out as designed (7905 x 4950 twips at the least), growing with the font.
    for (auto [box, check, path, detect, browse] :
         {std::tuple{Frame2, chkDefaultEditor, txtEditorPath, cmdDetectEditor, cmdBrowseEditor},
          std::tuple{Frame3, chkDefaultSpread, txtSpreadPath, cmdDetectSpread, cmdBrowseSpread}}) {
        // Both program groups take the same shape: the checkbox, then the path, then Detect and
        // Browse side by side.
        auto *v = new QVBoxLayout(box);
        v->addWidget(check);
        v->addWidget(path);
        auto *h = new QHBoxLayout;
        h->addWidget(detect);
        h->addWidget(browse);
        v->addLayout(h);
    }
    auto *archive = new QHBoxLayout;
    archive->addWidget(Label1, 1);
    archive->addWidget(txtArchive);
    auto *ticks = new QVBoxLayout;
    ticks->addWidget(chkUnlisted);
    ticks->addWidget(chkMaster);
    ticks->addWidget(chkMax);
    ticks->addLayout(archive);
    ticks->addStretch();
    // The ticks and revisions go top left and the recent-list sizes top right, with the editor
    // below left and the spreadsheet below right; the buttons are centred underneath.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->addLayout(ticks, 0, 0);
    grid->addWidget(Frame1, 0, 1);
    grid->addWidget(Frame2, 1, 0);
    grid->addWidget(Frame3, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(buttons);
    // At 15 twips per pixel the design size is 527 x 330 pixels. The window opens at that size, or
    // at the layout's own hint if a larger font needs more room.
    setMinimumSize(7905 / 15, 4950 / 15);
    resize(minimumSizeHint().expandedTo(QSize(7905 / 15, 4950 / 15)));
    // Design state: built-in programs, external program boxes disabled.
    chkDefaultEditor->setChecked(true);
    chkDefaultSpread->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(txtEditorPath), static_cast<QWidget *>(cmdDetectEditor),
                       static_cast<QWidget *>(cmdBrowseEditor), static_cast<QWidget *>(txtSpreadPath),
                       static_cast<QWidget *>(cmdDetectSpread), static_cast<QWidget *>(cmdBrowseSpread)})
        w->setEnabled(false);
    connect(chkDefaultEditor, &QCheckBox::toggled, this, &frmAppOptions::chkDefaultEditor_Click);
    connect(chkDefaultSpread, &QCheckBox::toggled, this, &frmAppOptions::chkDefaultSpread_Click);
    connect(cmdDetectEditor, &QPushButton::clicked, this, &frmAppOptions::cmdDetectEditor_Click);
    connect(cmdDetectSpread, &QPushButton::clicked, this, &frmAppOptions::cmdDetectSpread_Click);
    connect(cmdBrowseEditor, &QPushButton::clicked, this, &frmAppOptions::cmdBrowseEditor_Click);
    connect(cmdBrowseSpread, &QPushButton::clicked, this, &frmAppOptions::cmdBrowseSpread_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAppOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAppOptions::cmdCancel_Click);
    cmdOK->setDefault(true);
    // Runs after the connections, so Form_Load's checkbox changes do reach the handlers, which
    // m_loading then holds back.
    Form_Load();
}

void frmAppOptions::Form_Load()
{
    // 1. The three ticks of the settings file.
    chkUnlisted->setChecked(rt::profileInt(ini(core::ini::unlistedPlans)) == 1);
    chkMaster->setChecked(rt::profileInt(ini(core::ini::useMaster)) == 1);
    chkMax->setChecked(rt::profileInt(ini(core::ini::openMaximized)) == 1);
    // 2. The recent-list sizes.
    core::options.maxRecentPlans = rt::profileInt(ini(core::ini::maxRecentPlans));
    core::options.maxRecentDocuments = rt::profileInt(ini(core::ini::maxRecentDocuments));
    core::options.maxRecentWorksheets = rt::profileInt(ini(core::ini::maxRecentWorksheets));
    txt[2]->setValue(core::options.maxRecentPlans);
    txt[0]->setValue(core::options.maxRecentDocuments);
    txt[1]->setValue(core::options.maxRecentWorksheets);
    // 3. The handlers below must not react to the loading.
    m_loading = true;
    // 4. The editor: built in, or the user's program.
    chkDefaultEditor->setChecked(
        rt::toBool(core::userSettings::get(core::userSettings::usedefaulteditor, QStringLiteral("true")))
            .value_or(false));
    txtEditorPath->setText(core::userSettings::get(core::userSettings::editorpath, QString()));
    // An empty path is filled from the desktop's association for .rtf, silently because m_loading
    // is set.
    if (txtEditorPath->text().isEmpty())
        cmdDetectEditor_Click();
    // 5. The spreadsheet program, likewise.
    chkDefaultSpread->setChecked(
        rt::toBool(core::userSettings::get(core::userSettings::usedefaultspread, QStringLiteral("true")))
            .value_or(false));
    txtSpreadPath->setText(core::userSettings::get(core::userSettings::spreadpath, QString()));
    if (txtSpreadPath->text().isEmpty())
        cmdDetectSpread_Click();
    // 6. Loading is done: the handlers react again.
    m_loading = false;
    // 7. How many versions the archive keeps.
    // A count stored by hand that is no number at all keeps the usual two.
    bool ok = false;
    const int kept =
        core::userSettings::get(core::userSettings::archivecount, QStringLiteral("2")).trimmed().toInt(&ok);
    // For example, "abc" gives 2, while " 40 " reads as 40 and the box clamps it to 25.
    txtArchive->setValue(ok ? kept : 2);
}

void frmAppOptions::chkDefaultEditor_Click()
{
    // During loading, the enabled state of the three controls is left as it is.
    if (m_loading)
        return;
    const bool external = !chkDefaultEditor->isChecked();
    txtEditorPath->setEnabled(external);
    cmdDetectEditor->setEnabled(external);
    cmdBrowseEditor->setEnabled(external);
}

void frmAppOptions::chkDefaultSpread_Click()
{
    if (m_loading)
        return;
    if (chkDefaultSpread->isChecked()) {
        txtSpreadPath->setEnabled(false);
        cmdDetectSpread->setEnabled(false);
        cmdBrowseSpread->setEnabled(false);
        return;
    }
    const bool cancelled = core::popupNotice(
        QStringLiteral("Warning"),
        QStringLiteral("Selecting to use an external spreadsheet will cause the spreadsheet workbook charts and wizard "
                       "to not function") +
            core::crlf + core::crlf + QStringLiteral("Continue?"),
        true, QStringLiteral("Yes"), QStringLiteral("No"), core::userSettings::showexspreadwarn);
    // A true result means the user declined. The box is ticked again, which re-enters this handler
    // with the box checked, and then frmDialog::unloadInstance is called.
    if (cancelled) {
        chkDefaultSpread->setChecked(true); // its own handler disables the three controls
        core::frmDialog::unloadInstance();
        return;
    }
    txtSpreadPath->setEnabled(true);
    cmdDetectSpread->setEnabled(true);
    cmdBrowseSpread->setEnabled(true);
}

void frmAppOptions::detect(const QString &extension, QLineEdit *target)
{
    // An empty result means no program is associated with the extension.
    const QString program = rt::getAssociatedProgram(extension);
    // Opening fills an empty box quietly; the button says when the desktop knows no program,
    // and leaves what the box holds.
    if (program.isEmpty() && !m_loading) {
        rt::msgBox(QStringLiteral("No program is registered on this computer to open ") + extension +
                   QStringLiteral(" files."));
        return;
    }
    // During loading, an empty result is written too, leaving the box empty.
    target->setText(program);
}

void frmAppOptions::cmdDetectEditor_Click()
{
    detect(QStringLiteral(".rtf"), txtEditorPath);
}

void frmAppOptions::cmdDetectSpread_Click()
{
    detect(QStringLiteral(".xls"), txtSpreadPath);
}

void frmAppOptions::browse(const QString &title, QLineEdit *target)
{
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = title;
    // The user's home first, then the name chosen last.
    request.directory = m_lastBrowsed.isEmpty() ? QDir::homePath() : m_lastBrowsed;
    // Programs here carry no extension.
    request.filter = QStringLiteral("Programs|*");
    request.mustExist = true;
    const auto chosen = rt::fileDialog(this, request);
    // A cancelled dialog gives no value or an empty one, and the box keeps its text.
    if (!chosen || chosen->isEmpty())
        return;
    m_lastBrowsed = *chosen;
    target->setText(*chosen);
}

void frmAppOptions::cmdBrowseEditor_Click()
{
    browse(QStringLiteral("Select Quorvin Editor"), txtEditorPath);
}

void frmAppOptions::cmdBrowseSpread_Click()
{
    browse(QStringLiteral("Select Quorvin Spreadsheet"), txtSpreadPath);
}

void frmAppOptions::cmdOK_Click()
{
    // A failed write is reported with the key and the file path, and the remaining writes still
    // run.
    auto write = [](const QString &key, const QString &value) {
        if (!rt::writePrivateProfileString(core::ini::optionsSection, key, value, core::dirs.iniPath))
            rt::msgBox(QStringLiteral("Error:  Can't set ") + key + QStringLiteral(" in ") + core::dirs.iniPath);
    };
    // Written with a leading blank, the same form boxed gives the numbers.
    auto state = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0"); };
    // 1.-3. The three ticks, to the settings file and the running program.
    write(core::ini::unlistedPlans, state(chkUnlisted));
    write(core::ini::useMaster, state(chkMaster));
    core::options.useMaster = chkMaster->isChecked() ? 1 : 0;
    write(core::ini::openMaximized, state(chkMax));
    core::options.openMaximized = chkMax->isChecked() ? 1 : 0;
    // 4.-6. The recent-list sizes; the lists follow at once.
    try {
        write(core::ini::maxRecentPlans, boxed(txt[2]->value()));
        core::options.maxRecentPlans = qint16(txt[2]->value());
        core::updateRecentList(core::RecentKind::Plans, QString());
        write(core::ini::maxRecentDocuments, boxed(txt[0]->value()));
        core::options.maxRecentDocuments = qint16(txt[0]->value());
        core::updateRecentList(core::RecentKind::Documents, QString());
        write(core::ini::maxRecentWorksheets, boxed(txt[1]->value()));
        core::options.maxRecentWorksheets = qint16(txt[1]->value());
        core::updateRecentList(core::RecentKind::Worksheets, QString());
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("cmdOK_Click"));
    }
    // 7.-8. The editor and spreadsheet programs.
    if (!chkDefaultEditor->isChecked()) {
        core::userSettings::save(core::userSettings::usedefaulteditor, QStringLiteral("false"));
        core::userSettings::save(core::userSettings::editorpath, txtEditorPath->text());
    } else {
        core::userSettings::save(core::userSettings::usedefaulteditor, QStringLiteral("true"));
    }
    if (!chkDefaultSpread->isChecked()) {
        core::userSettings::save(core::userSettings::usedefaultspread, QStringLiteral("false"));
        core::userSettings::save(core::userSettings::spreadpath, txtSpreadPath->text());
    } else {
        core::userSettings::save(core::userSettings::usedefaultspread, QStringLiteral("true"));
    }
    // 9. The archive limit.
    core::userSettings::save(core::userSettings::archivecount, QString::number(txtArchive->value()));
    // 10. Done.
    close();
}

void frmAppOptions::cmdCancel_Click()
{
    // Every edit is discarded, since nothing has been written.
    close();
}

} // namespace mainwindow
