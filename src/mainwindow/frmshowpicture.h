#pragma once
// The picture start screen: one large picture whose named regions act on a click, with a hint
// line under it. The main window's start timer drives its pages.

#include <QDialog>
#include <QLabel>
#include <QRect>
#include <QVector>

class QAbstractButton;
class QPushButton;

namespace mainwindow {

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
signals:
    void mouseMoved(const QPointF &pos);
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class frmShowPicture : public QDialog {
    Q_OBJECT
public:
    explicit frmShowPicture(QWidget *parent = nullptr);

    // Prepares the window for a page; the caller then shows it modally.
    void setPicture(const QString &pageName, bool showClose, bool showExit, bool showHint);

    // The region of the most recent click ("" outside every region); emptied by every repaint.
    QString lastClicked;

    struct Region {
        QString name;
        QRect rect; // pixels of the picture's design
    };
    const QVector<Region> &hotRegions() const { return m_hotRegions; }
    const QVector<QAbstractButton *> &tiles() const { return m_tiles; }
    // How many times its design size the page is drawn (more than 1 with a large font).
    qreal scale() const { return m_scale; }
    QString currentRegion() const { return m_currentRegion; }
    QString currentPage() const { return m_currentPage; }

    PictureBox *Picture1;
    QLabel *Label1;
    QPushButton *cmdClose;
    QPushButton *cmdExit;

public slots:
    // `pos` in pixels of the picture's design.
    void Picture1_MouseMove(const QPointF &pos);
    void Picture1_Click();
    void cmdClose_Click();
    void cmdExit_Click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addStartRegions();
    void addNewPlanRegions();
    void addLastEditRegions();
    void setHint(const QString &text, const QColor &colour);
    void hideMe();
    void regionClick();

    void makeTiles();

    QVector<Region> m_hotRegions;
    // One focusable button over each region, so that the page works from the keyboard.
    QVector<QAbstractButton *> m_tiles;
    QString m_currentRegion;
    QString m_currentPage;
    // How many times its design size the page is drawn.
    qreal m_scale = 1.0;
};

} // namespace mainwindow
