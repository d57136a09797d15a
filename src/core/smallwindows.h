#pragma once
// The splash window shown while the program starts, and the about box.

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

namespace core {

// The program's own pictures, drawn rather than shipped.
QPixmap splashPicture();
QPixmap aboutPicture();

class frmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit frmWelcome(QWidget *parent = nullptr);
    QLabel *Picture1;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    QPushButton *cmdClose;
    // Creates the box and shows it modally; it is gone when this returns.
    static void showModal(QWidget *parent);
};

} // namespace core
