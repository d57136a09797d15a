#pragma once
// The shared notice window: a message with one or two buttons and, when the caller gives a key,
// a "Don't show this again" box whose tick (with the first button) silences that notice for good.

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace core {

class frmDialog : public QDialog {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static frmDialog *instance();
    static void unloadInstance();

    void popup(const QString &Title, const QString &Caption, bool isYesNo, const QString &YesLabel,
               const QString &NoLabel, const QString &DontShowSetting = QString(),
               const QString &PictureKey = QString());

    bool cancelled = false;

    QLabel *Image1; // the message's icon
    QLabel *Label1;
    QCheckBox *chkDontShow;
    QFrame *Frame1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    explicit frmDialog(QWidget *parent = nullptr);
};

// Shorthand: shows the notice and returns `cancelled`.
bool popupNotice(const QString &title, const QString &caption, bool isYesNo, const QString &yesLabel,
                 const QString &noLabel, const QString &dontShowSetting = QString());

} // namespace core
