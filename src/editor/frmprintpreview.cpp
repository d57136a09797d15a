/*
 * Shows one document window's pages two at a time in a single shared preview window. showFor
 * creates or reuses that window, binds it to the editor and its slot tag through serve, and runs
 * Form_Activate, which sets the scroll bar to the document's spreads and lays out the boxes. The
 * layout is worked out in twips by previewLayout and turned into pixels here. Each PreviewPage
 * paints its page at every repaint through target(), which checks the slot again each time, so a
 * window that has left its slot paints nothing.
 */
#include "frmprintpreview.h"

#include "frmeditor.h"
#include "platform/runtime/prompts.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"
#include "previewlayout.h"
#include "slotwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// The one preview window. The QPointer goes null when closing deletes the window
// (WA_DeleteOnClose), so the next showFor builds a fresh one.
QPointer<frmPrintPreview> g_instance;
} // namespace

// A page box: the document's page drawn at the preview's zoom, or the plain background past the
// last page.
class PreviewPage : public QWidget {
public:
    PreviewPage(frmPrintPreview *preview, int index) : QWidget(preview), m_preview(preview), m_index(index)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        frmEditor *w = m_preview->target();
        // Pages are numbered from 1. In a five-page document, spread 2's right box asks for page 6
        // and paints nothing.
        const int page = m_preview->pageInBox(m_index);
        if (!w || page > w->TextControl1->pageCount())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Converts twips to pixels at the fitted zoom. At 96 dpi and zoom 50, 96 / 1440 × 0.5 ≈
        // 0.033 pixels per twip, so a page 12240 twips wide draws 408 pixels wide.
        qreal scale = logicalDpiX() / 1440.0 * m_preview->zoom() / 100.0;
        // A page of another size than the document's (a landscape section) fills its own box.
        const wp::PageSetup ps = w->TextControl1->renderer().pageSetupOf(page);
        if (ps.width != w->TextControl1->pageWidth() || ps.height != w->TextControl1->pageHeight())
            scale = std::min(width() / qreal(ps.width), height() / qreal(ps.height));
        w->TextControl1->renderer().renderPage(&p, page, scale);
    }

private:
    frmPrintPreview *m_preview;
    int m_index;
};

frmPrintPreview::frmPrintPreview() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    // The shadows are created before the pages. Later siblings stack above earlier ones, so each
    // page box covers its shadow and only the offset edge shows.
    for (int i = 0; i < 2; ++i) {
        lblShadow[i] = new QLabel(this);
        lblShadow[i]->setAutoFillBackground(true);
        QPalette black = lblShadow[i]->palette();
        black.setColor(QPalette::Window, Qt::black);
        lblShadow[i]->setPalette(black);
    }
    for (int i = 0; i < 2; ++i)
        picPage[i] = new PreviewPage(this, i);
    Label1 = new QLabel(this);
    Cancel = new QPushButton(QStringLiteral("Close"), this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setRange(0, 0);
    VScroll1->setPageStep(1); // a spread at a time
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmPrintPreview::VScroll1_Change);
    connect(Cancel, &QPushButton::clicked, this, &frmPrintPreview::Cancel_Click);
}

frmPrintPreview *frmPrintPreview::instance()
{
    return g_instance;
}

void frmPrintPreview::showFor(frmEditor *w)
{
    // Pages past the layout's reach would show blank: such a document is not previewed.
    if (w && !w->TextControl1->document()->layoutFits()) {
        // The check comes before the preview is created or rebound, so a preview already open
        // keeps the document it showed.
        rt::msgBox(QStringLiteral("The document is too long to preview."), rt::vbExclamation,
                   QStringLiteral("Nonfatal Error"));
        return;
    }
    if (!g_instance)
        g_instance = new frmPrintPreview;
    g_instance->serve(w);
    // The whole screen also where no window manager maximizes it.
    if (QScreen *screen = w ? w->screen() : QGuiApplication::primaryScreen())
        g_instance->setGeometry(screen->availableGeometry());
    g_instance->showMaximized();
    g_instance->raise();
    g_instance->activateWindow();
    // Called directly so that the boxes and the scroll range are set even when showing the window
    // brings no new activation event.
    g_instance->Form_Activate();
}

void frmPrintPreview::serve(frmEditor *w)
{
    if (m_window == w)
        return;
    // The same window returns early above, so no second destroyed connection is made. A new window
    // first drops the old window's connection, so the old window's closing no longer closes this
    // preview.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = w;
    m_tag = w ? w->Tag() : QString();
    // A preview without its document has nothing to show.
    if (w)
        connect(w, &QObject::destroyed, this, [this] {
            m_window = nullptr; // no frmEditor any more while it is destroyed
            close();
        });
}

frmEditor *frmPrintPreview::target() const
{
    // Null once the window is gone (the QPointer is cleared), or once its slot is free or holds
    // another window.
    return editor::windowInSlot(m_tag, m_window);
}

int frmPrintPreview::pageInBox(int index) const
{
    // Spread v shows pages 2v+1 and 2v+2. At scroll value 3, box 0 shows page 7 and box 1 shows
    // page 8.
    return 2 * VScroll1->value() + 1 + index;
}

void frmPrintPreview::layoutBoxes()
{
    // The layout is reckoned in twips, as the screen shows them.
    const double perPixel = 1440.0 / logicalDpiX();
    auto px = [&](int twips) { return int(std::lround(twips / perPixel)); };
    auto tw = [&](int pixels) { return int(std::lround(pixels * perPixel)); };
    const int closeWidth = std::max(tw(Cancel->sizeHint().width()), 1452);
    const editor::PreviewLayout l =
        editor::previewLayout(tw(width()), tw(height()), closeWidth, tw(VScroll1->sizeHint().width()));
    for (int i = 0; i < 2; ++i)
        m_slot[i] = QRect(px(l.box[i].x()), px(l.box[i].y()), px(l.box[i].width()), px(l.box[i].height()));
    m_shadowOffset = px(30);
    Label1->move(px(l.labelLeft), px(240));
    Cancel->setGeometry(px(l.closeLeft), px(120), px(closeWidth), std::max(px(372), Cancel->sizeHint().height()));
    VScroll1->setGeometry(px(l.scrollLeft), 0, VScroll1->sizeHint().width(), height());
    if (frmEditor *w = target()) {
        wp::TextControl *c = w->TextControl1;
        m_zoom = editor::previewZoom(l.box[0].size(), c->pageWidth(), c->pageHeight());
    }
    placeBoxes();
}

void frmPrintPreview::placeBoxes()
{
    frmEditor *w = target();
    for (int i = 0; i < 2; ++i) {
        QRect r = m_slot[i];
        const int page = pageInBox(i);
        if (w && page <= w->TextControl1->pageCount()) {
            wp::TextControl *c = w->TextControl1;
            const wp::PageSetup ps = c->renderer().pageSetupOf(page);
            if (ps.width != c->pageWidth() || ps.height != c->pageHeight())
                r = editor::fittedPageBox(r, ps.width, ps.height);
        }
        picPage[i]->setGeometry(r);
        lblShadow[i]->setGeometry(r.translated(m_shadowOffset, m_shadowOffset));
    }
}

void frmPrintPreview::Form_Activate()
{
    frmEditor *w = target();
    // Emptying the range first sets the value to 0, so every activation starts again at the first
    // spread. A five-page document then gets maximum 2.
    VScroll1->setRange(0, 0);
    if (w)
        VScroll1->setMaximum(editor::lastSpread(w->TextControl1->pageCount()));
    layoutBoxes();
    VScroll1_Change();
}

void frmPrintPreview::VScroll1_Change()
{
    Label1->setText(editor::spreadCaption(VScroll1->value()));
    Label1->adjustSize();
    // The new spread's pages may differ in size from the previous ones, so the boxes are placed
    // again before the repaint.
    placeBoxes();
    picPage[0]->update();
    picPage[1]->update();
}

void frmPrintPreview::Cancel_Click()
{
    close();
}

bool frmPrintPreview::event(QEvent *e)
{
    // Coming back to the preview lays it out again with the document's current page count and
    // returns it to the first spread.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmPrintPreview::wheelEvent(QWheelEvent *e)
{
    QCoreApplication::sendEvent(VScroll1, e);
}

void frmPrintPreview::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_PageDown)
        VScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (e->key() == Qt::Key_PageUp)
        VScroll1->triggerAction(QAbstractSlider::SliderPageStepSub);
    else
        QWidget::keyPressEvent(e);
}

void frmPrintPreview::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutBoxes();
}
