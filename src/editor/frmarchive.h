#pragma once
// The archive dialog of a document: the stored versions of one plan file, newest first, with a
// preview of the one selected. The user picks the version the file goes back to.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace wp {
class TextControl;
}

namespace editor {

class frmArchive : public QDialog {
    Q_OBJECT
public:
    // `versions`: full paths of the versions, newest first.
    frmArchive(const QString &path, const QStringList &versions, QWidget *parent = nullptr);

    QListWidget *lstVersions;
    wp::TextControl *txtPreview;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The version chosen (full path); empty until OK.
    QString chosen() const { return m_chosen; }

    // Shows the versions of the file at `path` modally and returns the chosen one's full path, or
    // "" when the user cancelled or the file has none (which the user is told).
    static QString popup(const QString &path, QWidget *parent = nullptr);

private:
    void showPreview();
    QStringList m_versions;
    QString m_chosen;
};

} // namespace editor
