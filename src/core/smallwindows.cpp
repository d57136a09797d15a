/*
 * Draws the program's pictures with QPainter at run time and builds two small windows around them.
 * The splash window is a frameless label sized to its picture that goes away on any click. The
 * about box sets the small picture beside a framed column of labels and runs modally through
 * showModal.
 */
#include "smallwindows.h"

#include "platform/runtime/dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {
void drawMark(QPainter &p, const QRectF &r)
{
    // Three rising bars under a curve: a plan that grows.
    const QColor bar(255, 255, 255, 220);
    // Bars are a fifth of the width wide, start 1.6 widths apart and reach 35, 60 and 85 percent
    // of the height. For the splash's 120-square at (40, 60): bars 24 wide at x 40, 78.4 and
    // 116.8, 42, 72 and 102 high, standing on y 180.
    const qreal w = r.width() / 5;
    for (int i = 0; i < 3; ++i) {
        const qreal h = r.height() * (0.35 + 0.25 * i);
        p.fillRect(QRectF(r.left() + i * (w * 1.6), r.bottom() - h, w, h), bar);
    }
    // The curve runs from 30 percent of the height above the bottom-left corner to the top-right
    // corner, drawn over the bars with a 4-pixel round-capped pen.
    QPainterPath curve(QPointF(r.left(), r.bottom() - r.height() * 0.3));
    curve.cubicTo(QPointF(r.center().x(), r.bottom() - r.height() * 0.2), QPointF(r.center().x(), r.top()),
                  QPointF(r.right(), r.top()));
    p.setPen(QPen(QColor(255, 200, 60), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
}
} // namespace

QPixmap splashPicture()
{
    QPixmap pm(480, 300);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the full 300-pixel height and fills the whole pixmap, so no other
    // background is drawn.
    QLinearGradient g(0, 0, 0, 300);
    g.setColorAt(0, QColor(20, 60, 110));
    g.setColorAt(1, QColor(40, 110, 170));
    p.fillRect(pm.rect(), g);
    // The mark sits in a square on the left; the texts start to its right at x 180.
    drawMark(p, QRectF(40, 60, 120, 120));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Sans Serif"), 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(180, 70, 290, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvin"));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 13));
    p.drawText(QRect(182, 130, 290, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Business plans, step by step"));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 9));
    p.drawText(QRect(20, 260, 440, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 12.0"));
    return pm;
}

QPixmap aboutPicture()
{
    // A 96-pixel square of the splash's top colour with a smaller, non-square mark.
    QPixmap pm(96, 96);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(pm.rect(), QColor(20, 60, 110));
    drawMark(p, QRectF(14, 18, 68, 62));
    return pm;
}

frmWelcome::frmWelcome(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    Picture1 = new QLabel(this);
    Picture1->setPixmap(splashPicture());
    Picture1->move(0, 0);
    Picture1->adjustSize();
    // Fixed to the picture's size, 480 by 300.
    setFixedSize(Picture1->size());
}

void frmWelcome::mousePressEvent(QMouseEvent *)
{
    // Any click closes it and schedules its deletion, so a holder of its pointer must not use it
    // afterwards.
    close();
    deleteLater();
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Quorvin"));
    auto *grid = new QGridLayout(this);
    auto *Picture1 = new QLabel(this);
    Picture1->setPixmap(aboutPicture());
    // The picture spans three rows of the first column, top-aligned; the text frame and Close
    // share the second column.
    grid->addWidget(Picture1, 0, 0, 3, 1, Qt::AlignTop);
    auto *Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(Frame1);
    // One label in the frame's column: arial switches the family, size 0 keeps the default size,
    // and bold is set either way.
    auto label = [&](const QString &text, bool arial, int size = 0, bool bold = false) {
        auto *l = new QLabel(text, Frame1);
        QFont f = l->font();
        if (arial)
            f.setFamily(QStringLiteral("Arial"));
        if (size)
            f.setPointSize(size);
        f.setBold(bold);
        l->setFont(f);
        col->addWidget(l);
        return l;
    };
    label(QStringLiteral("Quorvin"), true, 16, true);
    label(QStringLiteral("Version 12.0"), true);
    col->addSpacing(8);
    label(QStringLiteral("Tech Support"), true, 0, true);
    label(QStringLiteral("1. Within U.S.A.") + QStringLiteral(", please call:"), false);
    label(QStringLiteral("    (555) 010-0100  or  (555) 010-0199"), false);
    label(QStringLiteral("2. Outside U.S.A.") + QStringLiteral(", send email to:") +
              QStringLiteral(" support@quorvin.example"),
          false);
    col->addSpacing(8);
    label(QStringLiteral("System Requirements"), true, 0, true);
    // What this program needs, as its README says.
    label(QStringLiteral("Linux desktop (X11 or Wayland session)"), false);
    label(QStringLiteral("Debian 12 or a like system, with Qt 6"), false);
    label(QStringLiteral("SQLite 3, libzip and Hunspell (scripts/run installs them)"), false);
    label(QStringLiteral("A printer set up on the desktop"), false);
    grid->addWidget(Frame1, 0, 1);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    // Close is the default button and accepts, ending the modal run.
    cmdClose->setDefault(true);
    grid->addWidget(cmdClose, 1, 1, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showModal(QWidget *parent)
{
    // The box lives for its modal run only: Close and Esc end the run, and the box goes with
    // this scope. Deleting it on close would leave nothing for the run to return to.
    frmAbout about(parent);
    rt::execModal(&about);
}

} // namespace core
