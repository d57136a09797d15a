#pragma once
// The login dialog: checks a user name and password, or creates a user with their folders.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QGroupBox;

namespace mainwindow {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    // Modal at start-up (through the modal seam); modeless from File > Log In.
    void showModal();
    void showModeless();
    // The main window's title while a user is logged in and no plan is open.
    static QString userCaption();

    QLabel *lblUserName;
    QLineEdit *txtUserName;
    QLabel *lblPassword;
    QLineEdit *txtPassword;
    QLabel *lblReenter;
    QLineEdit *txtReenter;
    QPushButton *cmdLogin;
    QPushButton *cmdCancel;
    QPushButton *cmdNewUser;
    QLabel *Picture1;
    QGroupBox *Frame1;
    QTimer *Timer1;

public slots:
    void cmdLogIn_Click();
    void cmdNewUser_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unloadMe();
    void afterLogin();
    void showNewUserForm();
    bool m_modeless = false;
    bool m_unloading = false;
};

} // namespace mainwindow
