#include "textcontrol.h"

#include "bulletsdialog.h"
#include "finddialog.h"
#include "fontdialog.h"
#include "paragraphdialog.h"
#include "platform/text/rtfreader.h"
#include "tableattributesdialog.h"
#include "textbuttonbar.h"
#include "textruler.h"
#include "textstatusbar.h"
#include "platform/text/units.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

namespace wp {

namespace {
TextControl::ObjectPictureHook &objectHook()
{
    static TextControl::ObjectPictureHook hook;
    return hook;
}

} // namespace

TextControl::TextControl(QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(new TextDocument(this)), m_renderer(*m_doc), m_blink(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    m_cursor = QTextCursor(m_doc->body());
    connectStory(m_doc->body());
    connect(m_doc, &TextDocument::pageSetupChanged, this, [this] {
        updateScrollBars();
        viewport()->update();
        refreshBars();
    });
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        viewport()->update();
    });
    updateScrollBars();
    resetUndo();
}

TextControl::~TextControl() = default;

void TextControl::connectStory(QTextDocument *doc)
{
    // Each story is connected once; the mark dies with the story.
    if (doc->property("wpControlConnected").toBool())
        return;
    doc->setProperty("wpControlConnected", true);
    connect(doc, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed == 0 && added == 0)
            return;
        updateScrollBars();
        viewport()->update();
        emit changed();
    });
}

// ---- page -------------------------------------------------------------------------------------

int TextControl::pageWidth() const
{
    return m_doc->pageSetup().width;
}
int TextControl::pageHeight() const
{
    return m_doc->pageSetup().height;
}
int TextControl::pageMarginLeft() const
{
    return m_doc->pageSetup().left;
}
int TextControl::pageMarginTop() const
{
    return m_doc->pageSetup().top;
}
int TextControl::pageMarginRight() const
{
    return m_doc->pageSetup().right;
}
int TextControl::pageMarginBottom() const
{
    return m_doc->pageSetup().bottom;
}

void TextControl::setPageLayout(int index, int twips)
{
    PageSetup p = m_doc->pageSetup();
    const int v = std::clamp(twips, 0, 32767);
    switch (index) {
    case 0:
        p.width = v;
        break;
    case 1:
        p.height = v;
        break;
    case 2:
        p.left = v;
        break;
    case 3:
        p.top = v;
        break;
    case 4:
        p.right = v;
        break;
    case 5:
        p.bottom = v;
        break;
    default:
        return;
    }
    m_doc->setPageSetup(p);
}

int TextControl::pageLayout(int index) const
{
    const PageSetup &p = m_doc->pageSetup();
    const int values[] = {p.width, p.height, p.left, p.top, p.right, p.bottom};
    return index >= 0 && index < 6 ? values[index] : 0;
}

void TextControl::setPageWidth(int twips)
{
    setPageLayout(0, twips);
}
void TextControl::setPageHeight(int twips)
{
    setPageLayout(1, twips);
}
void TextControl::setPageMarginLeft(int twips)
{
    setPageLayout(2, twips);
}
void TextControl::setPageMarginTop(int twips)
{
    setPageLayout(3, twips);
}
void TextControl::setPageMarginRight(int twips)
{
    setPageLayout(4, twips);
}
void TextControl::setPageMarginBottom(int twips)
{
    setPageLayout(5, twips);
}

int TextControl::pageCount() const
{
    return m_renderer.pageCount();
}

// ---- text and selection -----------------------------------------------------------------------

QTextDocument *TextControl::activeDocument() const
{
    return m_cursor.document();
}

QString TextControl::text() const
{
    return TextDocument::plainText(m_doc->body());
}

void TextControl::setText(const QString &text)
{
    if (m_editing)
        headerFooterSelect(0);
    QTextCursor c(m_doc->body());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    TextDocument::insertPlainText(c, text);
    c.endEditBlock();
    m_cursor = QTextCursor(m_doc->body());
    resetUndo();
    notifyPos();
}

int TextControl::selStart() const
{
    return m_cursor.selectionStart();
}

void TextControl::setSelStart(int position)
{
    const int end = m_cursor.document()->characterCount() - 1;
    m_cursor.setPosition(std::clamp(position, 0, end));
    notifyPos();
    ensureCaretVisible();
}

int TextControl::selLength() const
{
    return m_cursor.selectionEnd() - m_cursor.selectionStart();
}

void TextControl::setSelLength(int length)
{
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.document()->characterCount() - 1;
    m_cursor.setPosition(start);
    m_cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    notifyPos();
}

QString TextControl::selText() const
{
    const QString all = TextDocument::plainText(m_cursor.document());
    return all.mid(m_cursor.selectionStart(), selLength());
}

void TextControl::setSelText(const QString &text)
{
    m_cursor.beginEditBlock();
    if (m_cursor.hasSelection())
        m_cursor.removeSelectedText();
    TextDocument::insertPlainText(m_cursor, text);
    m_cursor.endEditBlock();
    noteEdit(UndoInput);
    notifyPos();
}

void TextControl::setEditMode(int mode)
{
    m_editMode = mode == 1 ? 1 : 0;
    viewport()->setCursor(m_editMode ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (m_buttons)
        m_buttons->refresh();
}

void TextControl::setControlChars(bool on)
{
    m_controlChars = on;
    viewport()->update();
}

void TextControl::setTableGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void TextControl::setViewZoom(int percent)
{
    percent = std::clamp(percent, 10, 400);
    if (percent == m_viewZoom)
        return;
    m_viewZoom = percent;
    updateScrollBars();
    viewport()->update();
    if (m_ruler)
        m_ruler->update();
    emit zoomChanged(percent);
}

bool TextControl::editable() const
{
    return m_editMode == 0;
}

void TextControl::setTextCursor(const QTextCursor &cursor)
{
    m_cursor = cursor;
    notifyPos();
}

// ---- printing -----------------------------------------------------------------------------------

bool TextControl::printPage(int page)
{
    if (!m_printDevice || page < 1 || page > pageCount())
        return false;
    m_renderer.printPage(m_printDevice, page, m_printZoom);
    return true;
}

bool TextControl::printPage(QPainter *painter, int page)
{
    if (!painter || !painter->isActive() || page < 1 || page > pageCount())
        return false;
    const qreal s = painter->device()->logicalDpiX() / 1440.0 * m_printZoom / 100.0;
    RenderOptions o;
    o.background = false;
    m_renderer.renderPage(painter, page, s, o);
    return true;
}

// ---- tabs ---------------------------------------------------------------------------------------

int TextControl::tabPos() const
{
    const QList<QTextOption::Tab> tabs = m_cursor.blockFormat().tabPositions();
    return m_tabCurrent <= tabs.size() ? pxToTwips(tabs[m_tabCurrent - 1].position) : 0;
}

void TextControl::setTabPos(int twips)
{
    const int slot = m_tabCurrent - 1;
    forSelectedBlocks([&](QTextBlockFormat &f) {
        QList<QTextOption::Tab> tabs = f.tabPositions();
        if (twips <= 0) {
            if (slot < tabs.size())
                tabs.removeAt(slot);
        } else if (slot < tabs.size()) {
            tabs[slot].position = twipsToPx(twips);
        } else {
            tabs.append(QTextOption::Tab(twipsToPx(twips), QTextOption::LeftTab));
        }
        f.setTabPositions(tabs);
    });
}

int TextControl::tabType() const
{
    const QList<QTextOption::Tab> tabs = m_cursor.blockFormat().tabPositions();
    if (m_tabCurrent > tabs.size())
        return 0;
    switch (tabs[m_tabCurrent - 1].type) {
    case QTextOption::RightTab:
        return 2;
    case QTextOption::CenterTab:
        return 3;
    case QTextOption::DelimiterTab:
        return 4;
    default:
        return 1;
    }
}

void TextControl::setTabType(int type)
{
    const int slot = m_tabCurrent - 1;
    static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::LeftTab, QTextOption::RightTab,
                                                 QTextOption::CenterTab, QTextOption::DelimiterTab};
    const QTextOption::TabType t = types[std::clamp(type, 0, 4)];
    forSelectedBlocks([&](QTextBlockFormat &f) {
        QList<QTextOption::Tab> tabs = f.tabPositions();
        if (slot < tabs.size()) {
            tabs[slot].type = t;
            tabs[slot].delimiter = t == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar();
            f.setTabPositions(tabs);
        }
    });
}

// ---- bars ---------------------------------------------------------------------------------------

void TextControl::setStatusBar(TextStatusBar *bar)
{
    m_status = bar;
    if (bar)
        bar->attach(this);
    refreshBars();
}

void TextControl::setRuler(TextRuler *ruler)
{
    m_ruler = ruler;
    if (ruler)
        ruler->attach(this);
    refreshBars();
}

void TextControl::setButtonBar(TextButtonBar *bar)
{
    m_buttons = bar;
    if (bar)
        bar->attach(this);
    refreshBars();
}

TextRuler *TextControl::ruler() const
{
    return m_ruler.data();
}

TextStatusBar *TextControl::statusBar() const
{
    return m_status.data();
}

TextButtonBar *TextControl::buttonBar() const
{
    return m_buttons.data();
}

void TextControl::refreshBars()
{
    if (m_status)
        m_status->refresh();
    if (m_ruler)
        m_ruler->update();
    if (m_buttons)
        m_buttons->refresh();
}

// ---- undo ---------------------------------------------------------------------------------------

void TextControl::noteEdit(int kind)
{
    QTextDocument *doc = m_cursor.document();
    Kinds &k = m_kinds[doc];
    const int steps = doc->availableUndoSteps();
    if (steps > k.undo.size()) {
        while (k.undo.size() < steps)
            k.undo.append(kind);
    } else if (!k.undo.isEmpty()) {
        // Qt merged the edit into the last step (typing runs).
        while (k.undo.size() > steps)
            k.undo.removeLast();
        if (!k.undo.isEmpty())
            k.undo.last() = kind;
    }
    k.redo.clear();
    refreshBars();
}

void TextControl::resetUndo()
{
    m_doc->body()->clearUndoRedoStacks();
    m_kinds.clear();
}

int TextControl::undoKind() const
{
    QTextDocument *doc = m_cursor.document();
    if (!doc->isUndoAvailable())
        return UndoNone;
    const Kinds k = m_kinds.value(doc);
    return k.undo.isEmpty() ? UndoInput : k.undo.last();
}

int TextControl::redoKind() const
{
    QTextDocument *doc = m_cursor.document();
    if (!doc->isRedoAvailable())
        return UndoNone;
    const Kinds k = m_kinds.value(doc);
    return (k.redo.isEmpty() ? UndoInput : k.redo.last()) + RedoOffset;
}

void TextControl::undo()
{
    QTextDocument *doc = m_cursor.document();
    if (!editable() || !doc->isUndoAvailable())
        return;
    Kinds &k = m_kinds[doc];
    const int kind = k.undo.isEmpty() ? UndoInput : k.undo.takeLast();
    doc->undo(&m_cursor);
    k.redo.append(kind);
    notifyPos();
}

void TextControl::redo()
{
    QTextDocument *doc = m_cursor.document();
    if (!editable() || !doc->isRedoAvailable())
        return;
    Kinds &k = m_kinds[doc];
    const int kind = k.redo.isEmpty() ? UndoInput : k.redo.takeLast();
    doc->redo(&m_cursor);
    k.undo.append(kind);
    notifyPos();
}

// ---- find and clipboard -------------------------------------------------------------------------

void TextControl::findReplace(int which)
{
    FindDialog dialog(this, which == 2);
    dialog.run();
}

bool TextControl::find(const QString &what, bool matchCase, bool wholeWord, bool backwards)
{
    if (what.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (backwards)
        flags |= QTextDocument::FindBackward;
    QTextCursor found = m_cursor.document()->find(what, m_cursor, flags);
    if (found.isNull())
        return false;
    m_cursor = found;
    notifyPos();
    ensureCaretVisible();
    return true;
}

int TextControl::replaceAll(const QString &what, const QString &with, bool matchCase, bool wholeWord)
{
    if (what.isEmpty() || !editable())
        return 0;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    QTextDocument *doc = m_cursor.document();
    QTextCursor edit(doc);
    edit.beginEditBlock();
    int count = 0;
    QTextCursor at(doc);
    while (true) {
        QTextCursor found = doc->find(what, at, flags);
        if (found.isNull())
            break;
        found.insertText(with);
        at = found;
        ++count;
    }
    edit.endEditBlock();
    if (count)
        noteEdit(UndoInput);
    return count;
}

void TextControl::clip(int action)
{
    QClipboard *cb = QApplication::clipboard();
    if ((action == 1 || action == 2) && m_cursor.hasSelection()) {
        auto *mime = new QMimeData;
        mime->setText(selText());
        TextDocument piece;
        QTextCursor pc(piece.body());
        pc.insertFragment(m_cursor.selection());
        mime->setData(QStringLiteral("text/rtf"), piece.toRtf());
        cb->setMimeData(mime);
        if (action == 1 && editable()) {
            m_cursor.removeSelectedText();
            noteEdit(UndoDeletion);
        }
    } else if (action == 3 && editable()) {
        const QMimeData *mime = cb->mimeData();
        if (!mime)
            return;
        m_cursor.beginEditBlock();
        if (m_cursor.hasSelection())
            m_cursor.removeSelectedText();
        if (mime->hasFormat(QStringLiteral("text/rtf")) && m_cursor.document() == m_doc->body()) {
            m_doc->insertRtf(m_cursor, mime->data(QStringLiteral("text/rtf")));
        } else if (mime->hasImage()) {
            const QImage img = qvariant_cast<QImage>(mime->imageData());
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            m_doc->insertPicture(m_cursor, png);
        } else {
            TextDocument::insertPlainText(m_cursor, mime->text());
        }
        m_cursor.endEditBlock();
        noteEdit(UndoInput);
    }
    notifyPos();
}

// ---- files ------------------------------------------------------------------------------------

int TextControl::load(const QString &path, int offset, int format, bool append)
{
    m_lastError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return ErrFile;
    }
    if (offset > 0)
        file.seek(offset);
    // Far larger than any document; a bound so a wrong file cannot exhaust memory.
    if (file.size() > 256LL * 1024 * 1024) {
        m_lastError = QStringLiteral("file too large");
        return ErrUnsupportedData;
    }
    const QByteArray bytes = file.readAll();
    if (m_editing && !append)
        headerFooterSelect(0);
    LoadResult r;
    if (format == FormatRtf) {
        if (!RtfReader::looksLikeRtf(bytes)) {
            r.error = ErrNotRichText;
            r.message = QStringLiteral("not rich text");
        } else if (append) {
            r = m_doc->insertRtf(m_cursor, bytes);
        } else {
            r = m_doc->loadRtf(bytes);
        }
    } else {
        r = m_doc->loadAny(bytes, append ? &m_cursor : nullptr);
    }
    if (!r.ok()) {
        m_lastError = r.message;
        return r.error;
    }
    if (append) {
        noteEdit(UndoInput);
    } else {
        m_cursor = QTextCursor(m_doc->body());
        resetUndo();
        emit changed();
    }
    updateScrollBars();
    viewport()->update();
    notifyPos();
    return 0;
}

QByteArray TextControl::saveToMemory(int format) const
{
    (void)format; // every format of ours is rich text content
    return m_doc->toRtf();
}

int TextControl::saveCopy(const QString &path, int offset, int format)
{
    (void)offset;
    m_lastError.clear();
    const QByteArray data = saveToMemory(format);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        m_lastError = file.errorString();
        return ErrFile;
    }
    return 0;
}

int TextControl::save(const QString &path, int offset, int format)
{
    return saveCopy(path, offset, format);
}

// ---- headers and footers ------------------------------------------------------------------------

int TextControl::headerFooter() const
{
    return m_doc->headerFooterFlags();
}

void TextControl::setHeaderFooter(int flags)
{
    if (m_editing && !(flags & m_editing))
        headerFooterSelect(0);
    m_doc->setHeaderFooterFlags(flags);
    for (int f : {1, 2, 4, 8})
        if (flags & f)
            connectStory(m_doc->headerFooter(f));
    viewport()->update();
    emit changed();
}

void TextControl::headerFooterSelect(int which)
{
    // 1 and 4 mean the header or footer of the caret's page: the first-page one on page one.
    if (which == Header || which == Footer) {
        const int onPage = m_renderer.headerFooterOnPage(currentPage(), which);
        if (onPage)
            which = onPage;
    }
    if (which && !(m_doc->headerFooterFlags() & which))
        return;
    if (which == m_editing)
        return;
    const int before = m_editing;
    if (before)
        emit headerFooterDeactivated(before);
    m_editing = which;
    if (which) {
        QTextDocument *d = m_doc->headerFooter(which);
        connectStory(d);
        m_cursor = QTextCursor(d);
        emit headerFooterActivated(which);
    } else {
        m_cursor = QTextCursor(m_doc->body());
    }
    viewport()->update();
    notifyPos();
}

// ---- paragraph formats --------------------------------------------------------------------------

QList<QTextBlock> TextControl::selectedBlocks() const
{
    QList<QTextBlock> blocks;
    QTextDocument *doc = m_cursor.document();
    QTextBlock b = doc->findBlock(m_cursor.selectionStart());
    const QTextBlock last = doc->findBlock(m_cursor.selectionEnd());
    while (b.isValid()) {
        blocks.append(b);
        if (b == last)
            break;
        b = b.next();
    }
    return blocks;
}

void TextControl::forSelectedBlocks(const std::function<void(QTextBlockFormat &)> &change, int kind)
{
    QTextCursor c(m_cursor.document());
    c.beginEditBlock();
    for (const QTextBlock &b : selectedBlocks()) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
    noteEdit(kind);
    viewport()->update();
    refreshBars();
}

int TextControl::commonBlockInt(const std::function<int(const QTextBlockFormat &)> &get, int mixed) const
{
    const QList<QTextBlock> blocks = selectedBlocks();
    if (blocks.isEmpty())
        return 0;
    const int first = get(blocks.first().blockFormat());
    for (const QTextBlock &b : blocks)
        if (get(b.blockFormat()) != first)
            return mixed;
    return first;
}

int TextControl::frameStyle() const
{
    const int style = commonBlockInt([](const QTextBlockFormat &f) { return f.intProperty(FrameStyleProperty); }, -1);
    if (style >= 0)
        return style;
    // Mixed: the parts every selected paragraph has.
    int common = 0xff;
    for (const QTextBlock &b : selectedBlocks())
        common &= b.blockFormat().intProperty(FrameStyleProperty);
    return common;
}

void TextControl::setFrameStyle(int style)
{
    // The low byte switches parts and line kinds on, the high byte switches parts off.
    forSelectedBlocks([style](QTextBlockFormat &f) {
        int s = f.intProperty(FrameStyleProperty);
        const int on = style & 0xff;
        const int off = (style >> 8) & FrameSides;
        s |= on & (FrameSides | FrameConnected);
        s &= ~off;
        if (on & FrameDouble)
            s = (s & ~FrameSingle) | FrameDouble;
        else if (on & FrameSingle)
            s = (s & ~FrameDouble) | FrameSingle;
        if ((s & FrameSides) && !(s & (FrameSingle | FrameDouble)))
            s |= FrameSingle;
        if (!(s & FrameSides))
            s = 0;
        if (s) {
            f.setProperty(FrameStyleProperty, s);
            if (!f.hasProperty(FrameLineWidthProperty))
                f.setProperty(FrameLineWidthProperty, 20);
            if (!f.hasProperty(FrameDistanceProperty))
                f.setProperty(FrameDistanceProperty, 0);
        } else {
            f.clearProperty(FrameStyleProperty);
        }
        applyFrameSpacing(f);
    });
}

int TextControl::frameLineWidth() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return f.intProperty(FrameLineWidthProperty); }, -1);
}

void TextControl::setFrameLineWidth(int twips)
{
    const int v = std::clamp(twips, 0, 255 * 4);
    forSelectedBlocks([v](QTextBlockFormat &f) {
        f.setProperty(FrameLineWidthProperty, v);
        applyFrameSpacing(f);
    });
}

int TextControl::frameDistance() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return f.intProperty(FrameDistanceProperty); }, -1);
}

void TextControl::setFrameDistance(int twips)
{
    const int v = std::clamp(twips, 0, 31680);
    forSelectedBlocks([v](QTextBlockFormat &f) {
        f.setProperty(FrameDistanceProperty, v);
        applyFrameSpacing(f);
    });
}

static int clamp16(int v)
{
    return std::clamp(v, -32767, 32767);
}

int TextControl::indentLeft() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return qRound(f.leftMargin()); }, -32768);
}
void TextControl::setIndentLeft(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { f.setLeftMargin(std::clamp(twips, 0, 31680)); });
}
int TextControl::indentRight() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return qRound(f.rightMargin()); }, -32768);
}
void TextControl::setIndentRight(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { f.setRightMargin(std::clamp(twips, 0, 31680)); });
}
int TextControl::indentFirstLine() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return qRound(f.textIndent()); }, -32768);
}
void TextControl::setIndentFirstLine(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { f.setTextIndent(clamp16(twips)); });
}
int TextControl::indentTop() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return spaceBefore(f); }, -32768);
}
void TextControl::setIndentTop(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { setSpaceBefore(f, std::clamp(twips, 0, 31680)); });
}
int TextControl::indentBottom() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return spaceAfter(f); }, -32768);
}
void TextControl::setIndentBottom(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { setSpaceAfter(f, std::clamp(twips, 0, 31680)); });
}

int TextControl::alignment() const
{
    const Qt::Alignment a = m_cursor.blockFormat().alignment();
    if (a & Qt::AlignHCenter)
        return 2;
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

void TextControl::setAlignment(int align)
{
    static const Qt::Alignment values[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    const Qt::Alignment a = values[std::clamp(align, 0, 3)] | Qt::AlignAbsolute;
    forSelectedBlocks([a](QTextBlockFormat &f) { f.setAlignment(a); });
}

// ---- character formats --------------------------------------------------------------------------

QTextCharFormat TextControl::selectionFormat() const
{
    if (!m_cursor.hasSelection())
        return m_cursor.charFormat();
    QTextCursor c(m_cursor.document());
    c.setPosition(m_cursor.selectionStart() + 1);
    return c.charFormat();
}

void TextControl::mergeSelectionFormat(const QTextCharFormat &format)
{
    m_cursor.mergeCharFormat(format);
    noteEdit(UndoFormatting);
    viewport()->update();
    refreshBars();
}

QColor TextControl::foreColor() const
{
    const QTextCharFormat f = selectionFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
}

void TextControl::setForeColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelectionFormat(f);
}

int TextControl::listStyle() const
{
    QTextList *l = m_cursor.currentList();
    return l ? int(l->format().style()) : 0;
}

void TextControl::setListStyle(int style)
{
    QTextCursor c = m_cursor;
    c.beginEditBlock();
    const QList<QTextBlock> blocks = selectedBlocks();
    for (const QTextBlock &b : blocks)
        if (QTextList *l = b.textList())
            l->remove(b);
    if (style != 0) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::Style(style));
        lf.setIndent(0);
        QTextList *list = nullptr;
        for (const QTextBlock &b : blocks) {
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            if (f.leftMargin() < 360) {
                f.setLeftMargin(360);
                bc.setBlockFormat(f);
            }
            if (!list)
                list = bc.createList(lf);
            else
                list->add(bc.block());
        }
    } else {
        for (const QTextBlock &b : blocks) {
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            f.setIndent(0);
            bc.setBlockFormat(f);
        }
    }
    c.endEditBlock();
    noteEdit(UndoFormatting);
    viewport()->update();
}

// ---- dialogs ------------------------------------------------------------------------------------

bool TextControl::fontDialog()
{
    FontDialog dialog(this);
    return dialog.run();
}

bool TextControl::paragraphDialog()
{
    ParagraphDialog dialog(this);
    return dialog.run();
}

bool TextControl::bulletsDialog()
{
    BulletsDialog dialog(this);
    return dialog.run();
}

bool TextControl::tableAttrDialog()
{
    if (!tableAtInputPos())
        return false;
    TableAttributesDialog dialog(this);
    return dialog.run();
}

// ---- pictures and objects -----------------------------------------------------------------------

bool TextControl::pictureInsert(int kind, const QString &path, int position, int scaleX, int scaleY, int textFlow,
                                int sizeMode, const QString &name)
{
    (void)kind;
    (void)textFlow;
    (void)sizeMode;
    (void)name;
    if (!editable())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64LL * 1024 * 1024)
        return false;
    const QByteArray bytes = f.readAll();
    QImage img;
    if (!img.loadFromData(bytes))
        return false;
    if (position >= 0)
        setSelStart(position);
    const int w = int(qint64(img.width()) * 15 * std::clamp(scaleX, 1, 1000) / 100);
    const int h = int(qint64(img.height()) * 15 * std::clamp(scaleY, 1, 1000) / 100);
    if (!m_doc->insertPicture(m_cursor, bytes, std::clamp(w, 1, 32767), std::clamp(h, 1, 32767)))
        return false;
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

void TextControl::setObjectPictureHook(ObjectPictureHook hook)
{
    objectHook() = std::move(hook);
}

bool TextControl::objectInsertFile(int kind, const QString &path, int position, int scaleX, int scaleY, int textFlow,
                                   int sizeMode)
{
    (void)textFlow;
    (void)sizeMode;
    if (kind != 3 || !QFileInfo::exists(path))
        return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("xls") && ext != QLatin1String("vts"))
        return pictureInsert(0, path, position, scaleX, scaleY);
    if (!objectHook())
        return false;
    const QImage img = objectHook()(path);
    if (img.isNull())
        return false;
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    if (position >= 0)
        setSelStart(position);
    // The hook's picture is at 96 dpi: 15 twips a pixel, at its scale.
    const int w = int(qint64(img.width()) * 15 * std::clamp(scaleX, 1, 1000) / 100);
    const int h = int(qint64(img.height()) * 15 * std::clamp(scaleY, 1, 1000) / 100);
    if (!m_doc->insertPicture(m_cursor, png, std::clamp(w, 1, 32767), std::clamp(h, 1, 32767)))
        return false;
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

// ---- tables -------------------------------------------------------------------------------------

QTextTable *TextControl::tableFor(int number) const
{
    if (number <= 0)
        return m_cursor.currentTable();
    return m_doc->tableByNumber(number);
}

bool TextControl::tableCanInsert() const
{
    return editable() && m_cursor.document() == m_doc->body() && !m_cursor.currentTable();
}

bool TextControl::tableInsert(int rows, int columns, int position, int number)
{
    if (rows < 1 || columns < 1 || rows > 32767 || columns > 64)
        return false;
    if (position >= 0)
        setSelStart(position);
    if (!tableCanInsert())
        return false;
    if (number > 0 && m_doc->tableByNumber(number))
        return false;
    m_cursor.beginEditBlock();
    if (m_cursor.hasSelection())
        m_cursor.removeSelectedText();
    QTextTable *t = m_doc->insertTable(m_cursor, rows, columns, number);
    m_cursor.endEditBlock();
    m_cursor = t->cellAt(0, 0).firstCursorPosition();
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

static void selectedCellRange(const QTextCursor &c, QTextTable *t, int *firstRow, int *rowCount, int *firstCol,
                              int *colCount)
{
    if (c.hasComplexSelection()) {
        c.selectedTableCells(firstRow, rowCount, firstCol, colCount);
        return;
    }
    const QTextTableCell a = t->cellAt(c.selectionStart());
    const QTextTableCell b = t->cellAt(c.selectionEnd());
    if (!a.isValid() || !b.isValid()) {
        const QTextTableCell cell = t->cellAt(c);
        *firstRow = cell.row();
        *rowCount = 1;
        *firstCol = cell.column();
        *colCount = 1;
        return;
    }
    *firstRow = std::min(a.row(), b.row());
    *rowCount = std::abs(a.row() - b.row()) + 1;
    *firstCol = std::min(a.column(), b.column());
    *colCount = std::abs(a.column() - b.column()) + 1;
}

bool TextControl::tableDeleteLines()
{
    if (!editable())
        return false;
    // The table at the caret, or the one the selection starts or ends in.
    QTextCursor probe(m_cursor.document());
    QTextTable *t = m_cursor.currentTable();
    for (int pos : {m_cursor.selectionStart(), m_cursor.selectionEnd() - 1, m_cursor.selectionStart() + 1}) {
        if (t)
            break;
        probe.setPosition(std::clamp(pos, 0, m_cursor.document()->characterCount() - 1));
        t = probe.currentTable();
    }
    if (!t)
        return false;
    const int firstCell = t->cellAt(0, 0).firstPosition();
    const int lastCell = t->cellAt(t->rows() - 1, t->columns() - 1).lastPosition();
    int r0 = 0, rn = 0, c0 = 0, cn = 0;
    if (m_cursor.selectionStart() <= firstCell && m_cursor.selectionEnd() >= lastCell)
        rn = t->rows(); // the whole table is selected
    else
        selectedCellRange(m_cursor, t, &r0, &rn, &c0, &cn);
    QTextCursor edit(m_cursor.document());
    edit.beginEditBlock();
    if (r0 == 0 && rn >= t->rows()) {
        edit.setPosition(t->firstPosition() - 1);
        edit.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.endEditBlock();
        m_cursor = edit;
    } else {
        t->removeRows(r0, rn);
        edit.endEditBlock();
        m_cursor = t->cellAt(std::min(r0, t->rows() - 1), 0).firstCursorPosition();
    }
    noteEdit(UndoDeletion);
    notifyPos();
    return true;
}

bool TextControl::tableDeleteColumns()
{
    QTextTable *t = m_cursor.currentTable();
    if (!t || !editable())
        return false;
    int r0, rn, c0, cn;
    selectedCellRange(m_cursor, t, &r0, &rn, &c0, &cn);
    if (cn >= t->columns())
        return tableDeleteLines();
    QTextTableFormat tf = t->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    t->removeColumns(c0, cn);
    if (widths.size() > c0) {
        widths.remove(c0, std::min<qsizetype>(cn, widths.size() - c0));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
    }
    m_cursor = t->cellAt(0, std::min(c0, t->columns() - 1)).firstCursorPosition();
    noteEdit(UndoDeletion);
    notifyPos();
    return true;
}

bool TextControl::tableInsertLines(int where, int count)
{
    QTextTable *t = m_cursor.currentTable();
    if (!t || !editable() || count < 1 || count > 32767)
        return false;
    const QTextTableCell cell = t->cellAt(m_cursor);
    t->insertRows(where == 2 ? cell.row() + 1 : cell.row(), count);
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

bool TextControl::tableInsertColumn(int where)
{
    QTextTable *t = m_cursor.currentTable();
    if (!t || !editable() || t->columns() >= 64)
        return false;
    const QTextTableCell cell = t->cellAt(m_cursor);
    const int at = where == 2 ? cell.column() + 1 : cell.column();
    QTextTableFormat tf = t->format();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    t->insertColumns(at, 1);
    if (!widths.isEmpty()) {
        // The new column takes half of its neighbour's width, so the table keeps its size.
        const int from = std::min<int>(cell.column(), int(widths.size()) - 1);
        const double half = widths[from].rawValue() / 2;
        widths[from] = QTextLength(QTextLength::FixedLength, half);
        widths.insert(std::min<int>(at, int(widths.size())), QTextLength(QTextLength::FixedLength, half));
        tf.setColumnWidthConstraints(widths);
        t->setFormat(tf);
    }
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

int TextControl::tableAtInputPos() const
{
    if (m_cursor.document() != m_doc->body())
        return 0;
    return m_doc->tableNumber(m_cursor.currentTable());
}

int TextControl::tableRowAtInputPos() const
{
    QTextTable *t = m_cursor.currentTable();
    return t ? t->cellAt(m_cursor).row() + 1 : 0;
}

int TextControl::tableColAtInputPos() const
{
    QTextTable *t = m_cursor.currentTable();
    return t ? t->cellAt(m_cursor).column() + 1 : 0;
}

int TextControl::tableRows(int number) const
{
    QTextTable *t = tableFor(number);
    return t ? t->rows() : 0;
}

int TextControl::tableColumns(int number) const
{
    QTextTable *t = tableFor(number);
    return t ? t->columns() : 0;
}

int TextControl::tableCellStart(int number, int row, int column) const
{
    QTextTable *t = tableFor(number);
    if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
        return 0;
    return t->cellAt(row - 1, column - 1).firstPosition() + 1;
}

int TextControl::tableCellLength(int number, int row, int column) const
{
    QTextTable *t = tableFor(number);
    if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
        return 0;
    const QTextTableCell cell = t->cellAt(row - 1, column - 1);
    return cell.lastPosition() - cell.firstPosition();
}

// ---- caret, lines and pages ---------------------------------------------------------------------

int TextControl::currentPage() const
{
    if (m_cursor.document() != m_doc->body())
        return std::clamp(m_renderer.pageOfPosition(m_bodyPos), 1, pageCount());
    return m_renderer.pageOfPosition(m_cursor.position());
}

int TextControl::currentLine() const
{
    const QTextBlock b = m_cursor.block();
    if (!b.layout() || !b.isValid())
        return 1;
    const QTextLine line = b.layout()->lineForTextPosition(m_cursor.positionInBlock());
    return b.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0) + 1;
}

int TextControl::currentColumn() const
{
    const QTextBlock b = m_cursor.block();
    if (!b.layout())
        return m_cursor.positionInBlock() + 1;
    const QTextLine line = b.layout()->lineForTextPosition(m_cursor.positionInBlock());
    return m_cursor.positionInBlock() - (line.isValid() ? line.textStart() : 0) + 1;
}

void TextControl::notifyPos()
{
    m_caretOn = true;
    if (hasFocus())
        m_blink->start();
    viewport()->update();
    refreshBars();
    if (m_cursor.position() != m_lastPos || m_cursor.anchor() != m_lastAnchor || m_cursor.document() != m_lastDoc) {
        m_lastPos = m_cursor.position();
        m_lastAnchor = m_cursor.anchor();
        m_lastDoc = m_cursor.document();
        if (m_cursor.document() == m_doc->body())
            m_bodyPos = m_cursor.position();
        emit posChanged();
    }
}

} // namespace wp
