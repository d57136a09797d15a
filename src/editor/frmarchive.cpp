/*
 * Lists the archived versions of a file, previews the selected one read-only at half zoom, and
 * returns the path the user picks. popup asks the core services for the versions. When there are
 * none it tells the user and returns an empty string; otherwise it runs a dialog on the stack
 * modally. Inside the dialog, a change of selection drives showPreview. OK, or a double click,
 * copies the selected version's path into m_chosen and accepts.
 */
#include "frmarchive.h"

#include "core/services.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

frmArchive::frmArchive(const QString &path, const QStringList &versions, QWidget *parent)
    : QDialog(parent), m_versions(versions)
{
    setObjectName(QStringLiteral("frmArchive"));
    setWindowTitle(QStringLiteral("Archived Versions of ") + rt::getFileName(path, true));
    lstVersions = new QListWidget(this);
    lstVersions->setObjectName(QStringLiteral("lstVersions"));
    for (const QString &v : versions) {
        auto *item = new QListWidgetItem(rt::getFileName(v, true), lstVersions);
        item->setToolTip(QFileInfo(v).lastModified().toString(Qt::TextDate));
    }
    txtPreview = new wp::TextControl(this);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setEditMode(wp::EditReadOnly);
    txtPreview->setViewZoom(50);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *left = new QVBoxLayout;
    auto *versionsLabel = new QLabel(QStringLiteral("Saved &versions, newest first:"), this);
    versionsLabel->setBuddy(lstVersions);
    left->addWidget(versionsLabel);
    left->addWidget(lstVersions, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(txtPreview, 3);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(820, 560);

    connect(lstVersions, &QListWidget::currentRowChanged, this, &frmArchive::showPreview);
    // A double click goes through the OK button's click, so it gets the same row check and
    // acceptance.
    connect(lstVersions, &QListWidget::itemDoubleClicked, cmdOK, &QPushButton::click);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        const int row = lstVersions->currentRow();
        // With no row selected, OK does nothing and the dialog stays open.
        if (row < 0 || row >= m_versions.size())
            return;
        m_chosen = m_versions[row];
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting row 0 fires currentRowChanged, already connected above, so the newest version is
    // previewed as soon as the dialog opens.
    if (!versions.isEmpty())
        lstVersions->setCurrentRow(0);
}

void frmArchive::showPreview()
{
    const int row = lstVersions->currentRow();
    // currentRow is -1 when nothing is selected; such a change leaves the preview alone.
    if (row < 0 || row >= m_versions.size())
        return;
    // The row indexes m_versions, which holds the full paths in the same order as the list's
    // display names.
    const QString v = m_versions[row];
    // Versions of any name hold the document's rich text.
    if (txtPreview->load(v, 0, wp::FormatRtf) != 0)
        txtPreview->setText(QString());
}

QString frmArchive::popup(const QString &path, QWidget *parent)
{
    const auto &list = core::services().archiveVersions;
    // An unset archiveVersions service is treated like a file with no versions.
    const QStringList versions = list ? list(path) : QStringList();
    if (versions.isEmpty()) {
        rt::msgBox(QStringLiteral("There are no archived versions of ") + rt::getFileName(path, true) +
                       QStringLiteral("."),
                   rt::vbInformation, QStringLiteral("Reverting"));
        return QString();
    }
    frmArchive dialog(path, versions, parent);
    // Cancel, the close box and Escape all return an empty string, the same as having no versions.
    if (rt::execModal(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.chosen();
}

} // namespace editor
