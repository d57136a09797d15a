// The page view and keyboard and mouse editing of TextControl. Pages are drawn by the same
// renderer as printing and PDF, stacked top to bottom with a gap, at the view zoom.
#include "textcontrol.h"

#include "platform/text/listnumbers.h"
#include "platform/text/pagefields.h"
#include "platform/text/textformats.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

#include <limits>
#include <optional>
#include <vector>

namespace wp {

namespace {

// Template prompts are bracketed runs in a colour of their own ("[Your business name]"). Text typed
// in place of a prompt, or right after one, is the user's own: it keeps the prompt's font but takes
// the colour of the paragraph's body text.

// The colour of the body text of a paragraph: that of the run nearest to start..end that is
// outside it, not in the prompt's colour and not blank. Nothing when the paragraph holds no such run.
std::optional<QBrush> bodyColourNear(const QTextBlock &block, int start, int end, const QBrush &prompt)
{
    int nearest = std::numeric_limits<int>::max();
    std::optional<QBrush> body;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int from = f.position(), to = f.position() + f.length();
        if (from >= start && to <= end)
            continue; // inside the prompt
        if (f.charFormat().foreground() == prompt || f.text().trimmed().isEmpty())
            continue;
        const int distance = to <= start ? start - to : std::max(0, from - end);
        if (distance < nearest) {
            nearest = distance;
            body = f.charFormat().foreground();
        }
    }
    return body;
}

QTextCharFormat withBodyColour(QTextCharFormat format, const std::optional<QBrush> &body)
{
    if (body && body->style() != Qt::NoBrush)
        format.setForeground(*body);
    else
        format.clearForeground();
    return format;
}

// Text typed in place of a selected prompt: the prompt's font in the body's colour (the automatic
// colour when the paragraph holds nothing else). Nothing for a selection that is no prompt.
std::optional<QTextCharFormat> formatOverPrompt(const QTextCursor &selection)
{
    QTextDocument *doc = selection.document();
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    const QTextBlock block = doc->findBlock(start);
    if (!block.contains(end))
        return std::nullopt;
    const QString text = selection.selectedText();
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0 || !text.first(open).trimmed().isEmpty() || !text.trimmed().endsWith(QLatin1Char(']')))
        return std::nullopt;
    QTextCursor at(doc);
    at.setPosition(start + int(open) + 1);
    const QTextCharFormat format = at.charFormat();
    return withBodyColour(format, bodyColourNear(block, start, end, format.foreground()));
}

// Text typed right after a prompt's closing bracket, on its line or at the start of an empty
// paragraph made after it, would take the prompt's colour: it takes the body's instead. Nothing
// where the cursor does not follow a prompt.
std::optional<QTextCharFormat> formatAfterPrompt(const QTextCursor &cursor)
{
    const QTextCharFormat format = cursor.charFormat();
    const QBrush colour = format.foreground();
    if (colour.style() == Qt::NoBrush)
        return std::nullopt;
    QTextDocument *doc = cursor.document();
    QTextBlock block = cursor.block();
    int before = cursor.position() - 1; // the character the typed text follows
    if (cursor.positionInBlock() == 0) {
        if (block.length() > 1 || !block.previous().isValid())
            return std::nullopt;
        block = block.previous();
        before = block.position() + block.length() - 2;
    }
    if (before < block.position() || doc->characterAt(before) != QLatin1Char(']'))
        return std::nullopt;
    QTextCursor at(doc);
    at.setPosition(before + 1);
    if (at.charFormat().foreground() != colour)
        return std::nullopt;
    // The prompt runs back to its opening bracket.
    const QString text = block.text().left(before - block.position());
    const qsizetype open = text.lastIndexOf(QLatin1Char('['));
    if (open < 0)
        return std::nullopt;
    const int start = block.position() + int(open);
    return withBodyColour(format, bodyColourNear(block, start, before + 1, colour));
}

// Text typed beside a prompt or over part of it, where the cursor's format is the prompt's (before
// its opening bracket at a paragraph or cell start, inside it, right after it): the run of the
// prompt's colour around the cursor holds a bracket, so the text takes the body's colour, as it
// does over a whole prompt. Coloured words without brackets keep their colour.
std::optional<QTextCharFormat> formatBesidePrompt(const QTextCursor &cursor)
{
    const QTextCharFormat format = cursor.charFormat();
    const QBrush colour = format.foreground();
    if (colour.style() == Qt::NoBrush || cursor.hasSelection())
        return std::nullopt;
    const QTextBlock block = cursor.block();
    const QString text = block.text();
    const int at = cursor.positionInBlock();
    std::vector<bool> inColour(size_t(text.size()), false);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().foreground() != colour)
            continue;
        const int first = f.position() - block.position();
        for (int i = std::max(0, first); i < std::min(int(text.size()), first + f.length()); ++i)
            inColour[size_t(i)] = true;
    }
    int from = at, to = at;
    while (from > 0 && inColour[size_t(from - 1)])
        --from;
    while (to < int(text.size()) && inColour[size_t(to)])
        ++to;
    const QString run = text.mid(from, to - from);
    if (!run.contains(QLatin1Char('[')) && !run.contains(QLatin1Char(']')))
        return std::nullopt;
    return withBodyColour(format, bodyColourNear(block, block.position() + from, block.position() + to, colour));
}

int vkOf(const QKeyEvent *e)
{
    static const struct {
        int qt;
        KeyCode code;
    } keys[] = {
        {Qt::Key_Backspace, KeyBack}, {Qt::Key_Tab, KeyTab},           {Qt::Key_Return, KeyReturn},
        {Qt::Key_Enter, KeyReturn},   {Qt::Key_Escape, KeyEscape},     {Qt::Key_Space, KeySpace},
        {Qt::Key_PageUp, KeyPageUp},  {Qt::Key_PageDown, KeyPageDown}, {Qt::Key_End, KeyEnd},
        {Qt::Key_Home, KeyHome},      {Qt::Key_Left, KeyLeft},         {Qt::Key_Up, KeyUp},
        {Qt::Key_Right, KeyRight},    {Qt::Key_Down, KeyDown},         {Qt::Key_Insert, KeyInsert},
        {Qt::Key_Delete, KeyDelete},
    };
    const int key = e->key();
    // Letters and digits have the same codes in both.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return KeyF1 + (key - Qt::Key_F1);
    for (const auto &k : keys)
        if (k.qt == key)
            return k.code;
    // Other keys have no code: Qt's codes of punctuation coincide with named keys' (minus with
    // Insert, full stop with Delete). What they type comes with keyPress.
    return 0;
}

int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

int buttonOf(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? ButtonLeft : (b == Qt::RightButton ? ButtonRight : ButtonMiddle);
}

// After Enter at the end of a paragraph whose style names another to follow it (a heading's body
// text), the new paragraph at `cursor` takes that style, with its formats and outline level instead
// of the ones before it carried on.
void startNextStyle(const TextDocument &doc, QTextCursor &cursor, const QTextBlockFormat &before)
{
    if (!before.hasProperty(ParagraphStyleProperty))
        return;
    const ParagraphStyle *own = doc.paragraphStyle(before.intProperty(ParagraphStyleProperty));
    if (!own || own->next < 0 || own->next == own->number)
        return;
    const ParagraphStyle *next = doc.paragraphStyle(own->next);
    if (!next)
        return;
    QTextBlockFormat f = next->block;
    f.setProperty(ParagraphStyleProperty, next->number);
    if (before.hasProperty(QTextFormat::LayoutDirection))
        f.setLayoutDirection(before.layoutDirection());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    cursor.setBlockFormat(f);
    cursor.setBlockCharFormat(next->chars);
    cursor.setCharFormat(next->chars);
}

} // namespace

qreal TextControl::scale() const
{
    return m_viewZoom / 100.0 * logicalDpiX() / 1440.0;
}

qreal TextControl::pageTop(int page) const
{
    if (m_renderer.sectionPages()) {
        // Sections with pages of their own: each page keeps its own height.
        qreal y = pageGap();
        for (int i = 1; i < page; ++i)
            y += m_renderer.pageSetupOf(i).height * scale() + pageGap();
        return y - verticalScrollBar()->value();
    }
    const qreal h = pageHeight() * scale();
    return pageGap() + (page - 1) * (h + pageGap()) - verticalScrollBar()->value();
}

int TextControl::widestPage() const
{
    if (!m_renderer.sectionPages())
        return pageWidth();
    int widest = 0;
    for (int i = 1, n = pageCount(); i <= n; ++i)
        widest = std::max(widest, m_renderer.pageSetupOf(i).width);
    return widest;
}

qreal TextControl::pageLeft() const
{
    const qreal w = widestPage() * scale();
    const qreal free = viewport()->width() - w;
    return (free > 2 * pageGap() ? free / 2 : pageGap()) - horizontalScrollBar()->value();
}

qreal TextControl::pageLeft(int page) const
{
    // A page narrower than the widest is centred under it.
    if (!m_renderer.sectionPages())
        return pageLeft();
    return pageLeft() + (widestPage() - m_renderer.pageSetupOf(page).width) * scale() / 2;
}

void TextControl::updateScrollBars()
{
    const qreal s = scale();
    const int pages = pageCount();
    const int totalH = m_renderer.sectionPages() ? int(pageTop(pages + 1) + verticalScrollBar()->value())
                                                 : int(pageGap() + pages * (pageHeight() * s + pageGap()));
    const int totalW = int(widestPage() * s + 2 * pageGap());
    verticalScrollBar()->setRange(0, std::max(0, totalH - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, totalW - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void TextControl::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextControl::scrollContentsBy(int, int)
{
    viewport()->update();
    refreshBars(); // the ruler follows horizontal scrolling
}

void TextControl::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const qreal s = scale();
    const qreal h = pageHeight() * s;
    const int pages = pageCount();
    RenderOptions o;
    o.gridLines = m_gridLines;
    o.controlChars = m_controlChars;
    o.editing = m_editing;
    if (m_cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection sel;
        sel.cursor = m_cursor;
        sel.format.setBackground(palette().highlight());
        sel.format.setForeground(palette().highlightedText());
        o.selections.append(sel);
    }
    const bool own = m_renderer.sectionPages();
    for (int page = 1; page <= pages; ++page) {
        const qreal top = pageTop(page);
        if (top > viewport()->height())
            break;
        const PageSetup size = own ? m_renderer.pageSetupOf(page) : PageSetup();
        const qreal height = own ? size.height * s : h;
        if (top + height < 0)
            continue;
        p.save();
        p.translate(pageLeft(page), top);
        p.fillRect(QRectF(3, 3, (own ? size.width : pageWidth()) * s, height), QColor(0, 0, 0, 90)); // shadow
        m_renderer.renderPage(&p, page, s, o);
        if (m_editing) {
            // The story being edited is outlined so the user sees where typing goes.
            const int kind = (m_editing == Header || m_editing == FirstHeader) ? Header : Footer;
            if (m_renderer.headerFooterOnPage(page, kind) == m_editing) {
                QRectF r = m_renderer.headerFooterRect(page, m_editing);
                r.setHeight(std::max<qreal>(r.height(), 240));
                p.setPen(QPen(QColor(90, 90, 200), 1, Qt::DashLine));
                p.drawRect(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s));
            }
        }
        p.restore();
    }
    if (hasFocus() && m_caretOn && !m_cursor.hasSelection()) {
        const QRectF caret = caretRect();
        if (caret.isValid())
            p.fillRect(caret, palette().text());
    }
}

QRectF TextControl::caretRect() const
{
    QTextDocument *doc = m_cursor.document();
    const QTextBlock block = m_cursor.block();
    QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return QRectF();
    const QRectF br = doc->documentLayout()->blockBoundingRect(block);
    const int inBlock = m_cursor.positionInBlock();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return QRectF();
    const qreal s = scale();
    if (doc == m_doc->body()) {
        // The renderer places the body's lines, with each page's gutter or mirrored margins.
        int page = 1;
        QRectF at;
        if (!m_renderer.caretPlace(m_cursor.position(), &page, &at))
            return QRectF();
        return QRectF(pageLeft(page) + at.x() * s, pageTop(page) + at.y() * s, std::max<qreal>(1.5, s * 20),
                      std::max<qreal>(4, at.height() * s));
    }
    const qreal x = br.left() + line.cursorToX(inBlock);
    const qreal y = br.top() + line.y();
    const int page = currentPage();
    const QPointF origin = m_renderer.headerFooterRect(page, m_editing).topLeft();
    const qreal wx = pageLeft(page) + (origin.x() + x) * s;
    const qreal wy = pageTop(page) + (origin.y() + y) * s;
    return QRectF(wx, wy, std::max<qreal>(1.5, s * 20), std::max<qreal>(4, line.height() * s));
}

void TextControl::ensureCaretVisible()
{
    const QRectF r = caretRect();
    if (!r.isValid())
        return;
    QScrollBar *v = verticalScrollBar();
    if (r.top() < 0)
        v->setValue(v->value() + int(r.top()) - 20);
    else if (r.bottom() > viewport()->height())
        v->setValue(v->value() + int(r.bottom() - viewport()->height()) + 20);
    QScrollBar *hb = horizontalScrollBar();
    if (r.left() < 0)
        hb->setValue(hb->value() + int(r.left()) - 20);
    else if (r.right() > viewport()->width())
        hb->setValue(hb->value() + int(r.right() - viewport()->width()) + 20);
}

QPointF TextControl::pagePoint(const QPoint &pos, int *page) const
{
    const qreal s = scale();
    int n = 1;
    if (m_renderer.sectionPages()) {
        // The last page that starts above the point.
        for (int last = pageCount(); n < last && pageTop(n + 1) - pageGap() <= pos.y(); ++n) {
        }
    } else {
        const qreal h = pageHeight() * s + pageGap();
        const qreal y = pos.y() + verticalScrollBar()->value() - pageGap();
        n = std::clamp(int(std::floor(y / h)) + 1, 1, pageCount());
    }
    if (page)
        *page = n;
    return QPointF((pos.x() - pageLeft(n)) / s, (pos.y() - pageTop(n)) / s);
}

int TextControl::hitTest(const QPoint &pos, int *story) const
{
    int page = 1;
    const QPointF pt = pagePoint(pos, &page);
    const PageSetup ps = m_renderer.sectionPages() ? m_renderer.pageSetupOf(page) : m_doc->bodyPage();
    int where = 0; // the story under the point
    if (pt.y() < ps.top)
        where = m_renderer.headerFooterOnPage(page, Header);
    else if (pt.y() > ps.height - ps.bottom)
        where = m_renderer.headerFooterOnPage(page, Footer);
    if (story)
        *story = where;
    if (m_editing && where == m_editing) {
        const QRectF r = m_renderer.headerFooterRect(page, m_editing);
        QTextDocument *d = m_doc->existingHeaderFooter(m_editing);
        return d ? d->documentLayout()->hitTest(pt - r.topLeft(), Qt::FuzzyHit) : 0;
    }
    if (m_editing)
        return -1;
    return m_renderer.bodyHitTest(page, pt);
}

void TextControl::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        const int pos = hitTest(e->position().toPoint());
        if (pos >= 0) {
            m_cursor.setPosition(pos, e->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                         : QTextCursor::MoveAnchor);
            notifyPos();
        }
    }
    emit mouseDown(buttonOf(e->button()), shiftOf(e->modifiers()), e->position().toPoint().x(),
                   e->position().toPoint().y());
}

void TextControl::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const int pos = hitTest(e->position().toPoint());
    if (pos >= 0) {
        m_cursor.setPosition(pos, QTextCursor::KeepAnchor);
        notifyPos();
        ensureCaretVisible();
    }
}

void TextControl::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    int story = 0;
    const int pos = hitTest(e->position().toPoint(), &story);
    // A double click in a header or footer edits it; one in the body goes back to the body.
    if (story != m_editing && (story == 0 || m_doc->existingHeaderFooter(story))) {
        headerFooterSelect(story);
        const int again = hitTest(e->position().toPoint());
        if (again >= 0)
            m_cursor.setPosition(again);
        notifyPos();
        return;
    }
    if (pos >= 0) {
        m_cursor.setPosition(pos);
        m_cursor.select(QTextCursor::WordUnderCursor);
        notifyPos();
    }
}

void TextControl::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    m_caretOn = true;
    m_blink->start();
    viewport()->update();
}

void TextControl::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_blink->stop();
    viewport()->update();
}

bool TextControl::focusNextPrevChild(bool)
{
    return false; // Tab is typed into the text
}

// The empty paragraph our model keeps right after a table where more paragraphs follow: the
// layout hides it and it is not saved, so the caret passes over it.
static bool hiddenAfterTable(const QTextBlock &b)
{
    if (!b.isValid() || b.length() != 1 || b.position() == 0)
        return false;
    const QTextDocument *doc = b.document();
    QTextFrame *frame = doc->frameAt(b.position());
    auto *table = qobject_cast<QTextTable *>(doc->frameAt(b.position() - 1));
    if (!table || table->parentFrame() != frame || table->lastPosition() + 1 != b.position())
        return false;
    const QTextBlock next = b.next();
    return next.isValid() && doc->frameAt(next.position()) == frame;
}

void TextControl::moveCursor(QTextCursor::MoveOperation op, bool select, int count)
{
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const int from = m_cursor.position();
    m_cursor.movePosition(op, mode, count);
    if (hiddenAfterTable(m_cursor.block())) {
        if (m_cursor.position() >= from) {
            m_cursor.movePosition(QTextCursor::NextBlock, mode);
        } else {
            m_cursor.movePosition(QTextCursor::PreviousBlock, mode);
            m_cursor.movePosition(QTextCursor::EndOfBlock, mode);
        }
    }
    notifyPos();
    ensureCaretVisible();
}

bool TextControl::continuesRun(int kind, bool wordStart) const
{
    const QTextDocument *doc = m_cursor.document();
    return m_run.doc == doc && m_run.kind == kind && !m_cursor.hasSelection() &&
           m_run.position == m_cursor.position() && m_run.steps == doc->availableUndoSteps() &&
           !doc->isRedoAvailable() && !(wordStart && m_run.afterSpace);
}

void TextControl::endRun(int kind)
{
    QTextDocument *doc = m_cursor.document();
    m_run = {doc, kind, m_cursor.position(), doc->availableUndoSteps(), false};
}

void TextControl::insertTextAtCursor(const QString &text)
{
    // A word begun after a space starts a new undo step; the word and the spaces after it make one.
    const bool wordStart = !text.isEmpty() && !text.at(0).isSpace();
    if (continuesRun(UndoInput, wordStart))
        m_cursor.joinPreviousEditBlock();
    else
        m_cursor.beginEditBlock();
    if (m_cursor.hasSelection()) {
        std::optional<QTextCharFormat> format = formatOverPrompt(m_cursor);
        m_cursor.removeSelectedText();
        if (!format)
            format = formatBesidePrompt(m_cursor);
        if (format)
            m_cursor.setCharFormat(*format);
    } else {
        if (!m_insertMode && !m_cursor.atBlockEnd()) {
            // Overwrite replaces the next character, never a paragraph end.
            m_cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(text.size()));
            if (m_cursor.selectedText().contains(QChar::ParagraphSeparator))
                m_cursor.clearSelection();
            else
                m_cursor.removeSelectedText();
        }
        std::optional<QTextCharFormat> format = formatAfterPrompt(m_cursor);
        if (!format)
            format = formatBesidePrompt(m_cursor);
        if (format)
            m_cursor.setCharFormat(*format);
    }
    const QTextCharFormat current = m_cursor.charFormat();
    const QTextCharFormat typed = formatForTypedText(current);
    if (typed != current)
        m_cursor.setCharFormat(typed);
    m_cursor.insertText(text);
    m_cursor.endEditBlock();
    noteEdit(UndoInput);
    endRun(UndoInput);
    m_run.afterSpace = !text.isEmpty() && text.back().isSpace();
    notifyPos();
    ensureCaretVisible();
}

void TextControl::deleteAtCursor(bool backwards, bool word)
{
    if (!m_cursor.hasSelection()) {
        // Table cell boundaries are not deleted across.
        QTextTable *t = m_cursor.currentTable();
        if (t) {
            const QTextTableCell cell = t->cellAt(m_cursor);
            if ((backwards && m_cursor.position() == cell.firstPosition()) ||
                (!backwards && m_cursor.position() == cell.lastPosition()))
                return;
        }
        if (word)
            m_cursor.movePosition(backwards ? QTextCursor::PreviousWord : QTextCursor::NextWord,
                                  QTextCursor::KeepAnchor);
        if (!m_cursor.hasSelection()) {
            // Characters deleted one after another are taken back together.
            const bool join = continuesRun(UndoDeletion, false);
            const int steps = m_cursor.document()->availableUndoSteps();
            if (join)
                m_cursor.joinPreviousEditBlock();
            else
                m_cursor.beginEditBlock();
            if (backwards)
                m_cursor.deletePreviousChar();
            else
                m_cursor.deleteChar();
            m_cursor.endEditBlock();
            if (!join && m_cursor.document()->availableUndoSteps() == steps)
                return; // nothing to delete at the start or end of the text
            noteEdit(UndoDeletion);
            endRun(UndoDeletion);
            notifyPos();
            ensureCaretVisible();
            return;
        }
        m_cursor.removeSelectedText();
    } else {
        m_cursor.removeSelectedText();
    }
    noteEdit(UndoDeletion);
    notifyPos();
    ensureCaretVisible();
}

void TextControl::listChanged()
{
    noteEdit(UndoFormatting);
    viewport()->update();
    notifyPos();
    ensureCaretVisible();
}

void TextControl::keyPressEvent(QKeyEvent *e)
{
    emit keyDown(vkOf(e), shiftOf(e->modifiers()));
    if (!e->text().isEmpty())
        emit keyPress(e->text().at(0).unicode());
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        moveCursor(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left, shift);
        return;
    case Qt::Key_Right:
        moveCursor(ctrl ? QTextCursor::NextWord : QTextCursor::Right, shift);
        return;
    case Qt::Key_Up:
        moveCursor(QTextCursor::Up, shift);
        return;
    case Qt::Key_Down:
        moveCursor(QTextCursor::Down, shift);
        return;
    case Qt::Key_Home:
        moveCursor(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, shift);
        return;
    case Qt::Key_End:
        moveCursor(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int lines = std::max(1, int(viewport()->height() / std::max<qreal>(1, 240 * scale())));
        moveCursor(e->key() == Qt::Key_PageUp ? QTextCursor::Up : QTextCursor::Down, shift, lines);
        return;
    }
    case Qt::Key_Escape:
        if (m_editing)
            headerFooterSelect(0);
        return;
    case Qt::Key_Insert:
        return; // the window decides about insert mode
    default:
        break;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        m_cursor.select(QTextCursor::Document);
        notifyPos();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        clip(ClipCopy);
        return;
    }
    if (!editable())
        return;
    if (e->matches(QKeySequence::Cut)) {
        clip(ClipCut);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        clip(ClipPaste);
        return;
    }
    if (e->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (e->matches(QKeySequence::Redo) || (ctrl && e->key() == Qt::Key_Y) || (ctrl && shift && e->key() == Qt::Key_Z)) {
        redo();
        return;
    }
    if (ctrl && (e->key() == Qt::Key_B || e->key() == Qt::Key_I || e->key() == Qt::Key_U)) {
        const QTextCharFormat cur = selectionFormat();
        QTextCharFormat f;
        if (e->key() == Qt::Key_B)
            wp::setBoldEverywhere(f, cur.fontWeight() < QFont::Bold);
        else if (e->key() == Qt::Key_I)
            wp::setItalicEverywhere(f, !cur.fontItalic());
        else
            f.setFontUnderline(!cur.fontUnderline());
        mergeSelectionFormat(f);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (!ctrl && removeListNumber(m_cursor)) {
            listChanged();
            return;
        }
        deleteAtCursor(true, ctrl);
        return;
    case Qt::Key_Delete:
        deleteAtCursor(false, ctrl);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!shift && !ctrl && endListAtEmptyItem(m_cursor)) {
            listChanged();
            return;
        }
        m_cursor.beginEditBlock();
        if (m_cursor.hasSelection())
            m_cursor.removeSelectedText();
        if (shift) {
            m_cursor.insertText(QString(QChar::LineSeparator));
        } else if (ctrl && m_cursor.document() == m_doc->body() && !m_cursor.currentTable()) {
            TextDocument::insertPlainText(m_cursor, QStringLiteral("\f")); // page break
        } else {
            const bool atEnd = m_cursor.atBlockEnd();
            const QTextBlockFormat before = m_cursor.blockFormat();
            TextDocument::insertPlainText(m_cursor, QStringLiteral("\n"));
            if (atEnd)
                startNextStyle(*m_doc, m_cursor, before);
        }
        m_cursor.endEditBlock();
        noteEdit(UndoInput);
        notifyPos();
        ensureCaretVisible();
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (QTextTable *t = m_cursor.currentTable()) {
            // Tab moves to the cell after this one (past the columns it spans), in a right-to-left
            // table to the one on its left; Shift+Tab back.
            const bool mirrored = t->format().boolProperty(TableRightToLeftProperty);
            const auto column = [&](int c) { return mirrored ? t->columns() - 1 - c : c; };
            const QTextTableCell cell = t->cellAt(m_cursor);
            const int ends[] = {column(cell.column()), column(cell.column() + cell.columnSpan() - 1)};
            const bool back = e->key() == Qt::Key_Backtab || shift;
            int index =
                cell.row() * t->columns() + (back ? std::min(ends[0], ends[1]) - 1 : std::max(ends[0], ends[1]) + 1);
            index = std::clamp(index, 0, t->rows() * t->columns() - 1);
            m_cursor = t->cellAt(index / t->columns(), column(index % t->columns())).firstCursorPosition();
            notifyPos();
            return;
        }
        if (tabChangesListLevel(m_cursor)) {
            // At a list item's start Tab moves the item a level down and Shift+Tab a level up.
            if (changeListLevel(m_cursor, e->key() == Qt::Key_Backtab || shift ? -1 : 1))
                listChanged();
            return;
        }
        if (e->key() == Qt::Key_Tab && !shift)
            insertTextAtCursor(QStringLiteral("\t"));
        return;
    default:
        break;
    }
    const QString t = e->text();
    if (!t.isEmpty() && !ctrl && t.at(0).isPrint())
        insertTextAtCursor(t);
}

} // namespace wp
