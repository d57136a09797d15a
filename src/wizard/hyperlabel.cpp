/*
 * Fills itself with one underlined, link-coloured child label and turns a left-button release on
 * that label into a call to frmBrowser's popup for "COAInstructions.htm" at the stored bookmark.
 * Each setter stores its value and then emits propertyChanged with the same key that
 * writeProperties and readProperties use in the property bag. The child label is resized with the
 * widget on every resize, so the whole area takes the click.
 */
#include "hyperlabel.h"

#include "frmbrowser.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace wizard {

HyperLabel::HyperLabel(QWidget *parent) : QWidget(parent)
{
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setUnderline(true);
    Label1->setFont(f);
    // The palette's link colour, readable in light and dark palettes.
    Label1->setForegroundRole(QPalette::Link);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    // At construction this is the widget's initial size; resizeEvent keeps the label matched to it
    // afterwards.
    Label1->setGeometry(0, 0, width(), height());
}

void HyperLabel::setEnabledFlag(bool on)
{
    // The flag is only stored and saved: eventFilter does not consult it, and QWidget's own
    // enabled state is left unchanged.
    m_enabled = on;
    emit propertyChanged(QStringLiteral("Enabled"));
}

QString HyperLabel::Caption() const
{
    return Label1->text();
}

void HyperLabel::setCaption(const QString &caption)
{
    Label1->setText(caption);
    emit propertyChanged(QStringLiteral("Caption"));
}

void HyperLabel::setHtmlViewer(QObject *viewer)
{
    m_viewer = viewer;
    emit propertyChanged(QStringLiteral("HtmlViewer"));
}

void HyperLabel::setBookmark(const QString &bookmark)
{
    m_bookmark = bookmark;
    emit propertyChanged(QStringLiteral("Bookmark"));
}

void HyperLabel::writeProperties(QVariantMap &bag) const
{
    bag.insert(QStringLiteral("BackColor"), Label1->palette().color(QPalette::Window));
    bag.insert(QStringLiteral("ForeColor"), Label1->palette().color(QPalette::WindowText));
    bag.insert(QStringLiteral("Enabled"), m_enabled);
    bag.insert(QStringLiteral("Font"), font());
    // BackStyle is written as 1 when the label fills its background and 0 otherwise;
    // readProperties turns 1 back into a filled background.
    bag.insert(QStringLiteral("BackStyle"), Label1->autoFillBackground() ? 1 : 0);
    bag.insert(QStringLiteral("Caption"), Label1->text());
    // QPointer's data() gives null once the viewer object has been destroyed, so a stale viewer is
    // saved as null.
    bag.insert(QStringLiteral("HtmlViewer"), QVariant::fromValue(m_viewer.data()));
    bag.insert(QStringLiteral("Bookmark"), m_bookmark);
}

void HyperLabel::readProperties(const QVariantMap &bag)
{
    // Missing keys fall back to defaults: Enabled false, BackStyle 1, Caption "Label1", Bookmark
    // the single quote mark, HtmlViewer null. Unlike the setters, reading emits no
    // propertyChanged.
    m_enabled = bag.value(QStringLiteral("Enabled"), false).toBool();
    if (bag.contains(QStringLiteral("Font")))
        setFont(bag.value(QStringLiteral("Font")).value<QFont>());
    Label1->setAutoFillBackground(bag.value(QStringLiteral("BackStyle"), 1).toInt() == 1);
    Label1->setText(bag.value(QStringLiteral("Caption"), QStringLiteral("Label1")).toString());
    m_viewer = bag.value(QStringLiteral("HtmlViewer")).value<QObject *>();
    m_bookmark = bag.value(QStringLiteral("Bookmark"), QStringLiteral("\"")).toString();
}

void HyperLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Label1->setGeometry(0, 0, width(), height());
}

bool HyperLabel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the label counts as a click. Returning true consumes it, so
    // the label does not handle it too; every other event goes to QWidget.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HyperLabel::Label1_Click()
{
    // The page is fixed; only the bookmark differs from one label to another.
    frmBrowser::instance().popup(QStringLiteral("COAInstructions.htm"), m_bookmark);
}

} // namespace wizard
