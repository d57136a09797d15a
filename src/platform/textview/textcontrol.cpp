/*
 * Edits a TextDocument made of a body story and optional header and footer stories, with one
 * QTextCursor, m_cursor, pointing into whichever story is active; nearly every getter and setter
 * works on that cursor's selection. Edits finish in noteEdit, which tidies decimal tabs, paragraph
 * spacing and footnote numbers, records the undo kind and refreshes the attached status bar, ruler
 * and button bar. Caret moves finish in notifyPos, which restarts the blink and emits posChanged
 * only when something moved. Each story is hooked once by connectStory, so text changes update
 * list text and scroll bars and emit changed. Page counts, columns and printing come from
 * m_renderer, built over the same document.
 */
#include "textcontrol.h"

#include "bulletsdialog.h"
#include "finddialog.h"
#include "fontdialog.h"
#include "paragraphdialog.h"
#include "platform/text/documentfile.h"
#include "platform/text/listnumbers.h"
#include "platform/text/pagefields.h"
#include "platform/text/textclipboard.h"
#include "platform/text/textformats.h"
#include "platform/text/textsearch.h"
#include "tableattributesdialog.h"
#include "textbuttonbar.h"
#include "textruler.h"
#include "textstatusbar.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <memory>
#include <utility>

namespace wp {

namespace {

// Largest picture file pictureInsert reads, 64 MiB; the size is checked before any bytes are read.
constexpr qint64 kMaxPictureFileSize = 64LL * 1024 * 1024;

// One hook for every TextControl in the process, held in a function-local static.
// setObjectPictureHook sets it and objectInsertFile calls it. It starts empty, so inserting an xls
// or vts object fails until a hook is set.
TextControl::ObjectPictureHook &objectHook()
{
    static TextControl::ObjectPictureHook hook;
    return hook;
}

} // namespace

// m_renderer's initializer reads *m_doc, so m_doc must be declared before m_renderer in the class
// for this order to work.
TextControl::TextControl(QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(new TextDocument(this)), m_renderer(*m_doc), m_blink(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // The caret starts at the body's start. Only the body is hooked here; header and footer
    // stories are hooked when they are enabled or selected.
    m_cursor = QTextCursor(m_doc->body());
    connectStory(m_doc->body());
    // A new page setup changes page sizes and the page count, so scroll ranges, the painted pages
    // and the bars are all redone.
    connect(m_doc, &TextDocument::pageSetupChanged, this, [this] {
        updateScrollBars();
        viewport()->update();
        refreshBars();
    });
    // Each 500 ms timeout flips m_caretOn and repaints; notifyPos turns the caret back on and
    // restarts the timer, so the caret stays visible while it moves.
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        viewport()->update();
    });
    updateScrollBars();
    // The control starts with empty undo stacks and no recorded undo kinds.
    resetUndo();
}

TextControl::~TextControl() = default;

void TextControl::connectStory(QTextDocument *doc)
{
    // Each story is connected once; the mark dies with the story.
    if (doc->property("wpControlConnected").toBool())
        return;
    // The mark is a property of the QTextDocument itself, so later calls for the same story from
    // setHeaderFooter or headerFooterSelect return early and connections never pile up.
    doc->setProperty("wpControlConnected", true);
    // The document's layout takes a change in only after contentsChange: pages counted there read a
    // stale layout (and can crash on it). The change is noted, and acted on at contentsChanged,
    // which comes once the layout is up to date.
    auto pending = std::make_shared<bool>(false);
    // The flag is shared through a shared_ptr by both lambdas. A change that removes and adds
    // nothing leaves it unset, so the contentsChanged that follows does nothing.
    connect(doc, &QTextDocument::contentsChange, this, [pending](int, int removed, int added) {
        if (removed != 0 || added != 0)
            *pending = true;
    });
    connect(doc, &QTextDocument::contentsChanged, this, [this, doc, pending] {
        // exchange reads and clears the flag in one step, so a second contentsChanged with no new
        // change in between returns here.
        if (!std::exchange(*pending, false))
            return;
        // A list item's text follows its number, which an edit may have widened or renumbered;
        // one undo takes both back.
        placeListText(doc, true);
        updateScrollBars();
        viewport()->update();
        emit changed();
    });
}

// ---- page -------------------------------------------------------------------------------------

void TextControl::setPageLayout(int index, int twips)
{
    // The setup is copied, one value is changed, and the copy is written back only when
    // setLayoutValue returns true.
    PageSetup p = m_doc->pageSetup();
    if (p.setLayoutValue(index, twips))
        m_doc->setPageSetup(p);
}

int TextControl::pageCount() const
{
    // Counted by the renderer from the laid-out body.
    return m_renderer.pageCount();
}

// ---- text and selection -----------------------------------------------------------------------

QTextDocument *TextControl::activeDocument() const
{
    // The body, or the header or footer story being edited.
    return m_cursor.document();
}

QString TextControl::text() const
{
    // Always the body's text, even while a header or footer is being edited; selText reads the
    // active story instead.
    return TextDocument::plainText(m_doc->body());
}

void TextControl::setText(const QString &text)
{
    // Editing of a header or footer ends first, emitting headerFooterDeactivated, because the
    // caret is put back into the body below.
    if (m_editing)
        headerFooterSelect(0);
    QTextCursor c(m_doc->body());
    // Deleting, resetting formats and inserting form one edit block. Resetting the block and char
    // formats keeps the new text from inheriting the first paragraph's old formats.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    TextDocument::insertPlainText(c, text);
    c.endEditBlock();
    // The caret goes to the start of the body, and the undo history is cleared, so setText itself
    // cannot be undone.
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
    // characterCount includes the final paragraph separator, so the last valid position is count
    // minus one: with "abc" the count is 4, and setSelStart(10) puts the caret at 3.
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
    // The selection is rebuilt from its start: the anchor goes to start and the position moves
    // length further, clamped. A negative length selects backwards: start 5 and length -2 give
    // anchor 5 and position 3.
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.document()->characterCount() - 1;
    m_cursor.setPosition(start);
    m_cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    notifyPos();
}

QString TextControl::selText() const
{
    // The selection is cut out of the whole active story's plain text by its start and its length.
    const QString all = TextDocument::plainText(m_cursor.document());
    return all.mid(m_cursor.selectionStart(), selLength());
}

void TextControl::setSelText(const QString &text)
{
    m_cursor.beginEditBlock();
    if (m_cursor.hasSelection()) {
        // The new text takes the place of the old inside the formatted text: it gets the format
        // of the first character it replaces, not that of the character before.
        QTextCursor first(m_cursor.document());
        // A cursor's char format is that of the character before it, so start + 1 reads the first
        // selected character: when "bc" of "abc" is replaced, position 2 gives the format of 'b'.
        first.setPosition(m_cursor.selectionStart() + 1);
        const QTextCharFormat format = first.charFormat();
        m_cursor.removeSelectedText();
        // After removal the cursor would take the format of the character before the gap; setting
        // the saved format here makes the inserted text use it instead.
        m_cursor.setCharFormat(format);
    }
    TextDocument::insertPlainText(m_cursor, text);
    m_cursor.endEditBlock();
    noteEdit(UndoInput);
    notifyPos();
}

void TextControl::setEditMode(int mode)
{
    // Any value other than EditReadOnly gives EditNormal.
    m_editMode = mode == EditReadOnly ? EditReadOnly : EditNormal;
    viewport()->setCursor(m_editMode == EditReadOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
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
    // Zoom is kept within 10 to 400 percent. An unchanged value returns without repainting or
    // emitting zoomChanged.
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
    return m_editMode == EditNormal;
}

void TextControl::setTextCursor(const QTextCursor &cursor)
{
    m_cursor = cursor;
    notifyPos();
}

// ---- printing -----------------------------------------------------------------------------------

bool TextControl::printPage(int page)
{
    // Page numbers are 1-based; any page outside 1 to pageCount, or no print device, returns
    // false.
    if (!m_printDevice || page < 1 || page > pageCount())
        return false;
    // A printer whose job is open is painted by the job's painter: the page goes there, as onto
    // the device context of the page being printed.
    if (m_printDevice->paintingActive()) {
        // A device that is already being painted cannot take a second active QPainter, so the
        // engine's current painter is used instead.
        QPaintEngine *engine = m_printDevice->paintEngine();
        return engine && printPage(engine->painter(), page);
    }
    QPainter painter(m_printDevice);
    return printPage(&painter, page);
}

bool TextControl::printPage(QPainter *painter, int page)
{
    if (!painter || !painter->isActive() || page < 1 || page > pageCount())
        return false;
    // Twips become device pixels at logicalDpiX / 1440, scaled by the print zoom: at 600 dpi and
    // zoom 100, s is about 0.4167, so 1440 twips (one inch) become 600 pixels.
    const qreal s = painter->device()->logicalDpiX() / 1440.0 * m_printZoom / 100.0;
    RenderOptions o;
    // Pages are painted without their background.
    o.background = false;
    m_renderer.renderPage(painter, page, s, o);
    return true;
}

// ---- tabs ---------------------------------------------------------------------------------------

int TextControl::tabPos() const
{
    // The stop of the current slot in the caret's paragraph only.
    return tabSlotPosition(m_cursor.blockFormat(), m_tabCurrent);
}

void TextControl::setTabPos(int twips)
{
    const int slot = m_tabCurrent;
    // The caret paragraph's format is copied before the change, so this copy's stops match the
    // ones forSelectedBlocks is about to change, and the slot index returned for it is that stop's
    // new place.
    QTextBlockFormat caret = m_cursor.blockFormat();
    forSelectedBlocks([&](QTextBlockFormat &f) { setTabSlotPosition(f, slot, twips); });
    // Stops are kept in order of position: the current slot follows the caret paragraph's stop just
    // set, so that a kind set next is that stop's.
    setTabCurrent(setTabSlotPosition(caret, slot, twips));
}

int TextControl::tabType() const
{
    return tabSlotKind(m_cursor.blockFormat(), m_tabCurrent);
}

void TextControl::setTabType(int type)
{
    const int slot = m_tabCurrent;
    // The same slot gets the new kind in every selected paragraph.
    forSelectedBlocks([&](QTextBlockFormat &f) { setTabSlotKind(f, slot, type); });
}

// ---- bars ---------------------------------------------------------------------------------------

void TextControl::setStatusBar(TextStatusBar *bar)
{
    // A null bar only clears the pointer. Because it is a QPointer, a destroyed bar reads as null
    // and refreshBars skips it.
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
    // Runs after every edit: decimal tabs at the caret are fitted, paragraph spacing of the active
    // story is set, footnotes are renumbered only when the body is edited, and then the kind is
    // recorded for the active story against m_cursor.
    fitDecimalTabsAt(m_cursor);
    addSpaceBetweenParagraphs(m_cursor.document());
    if (m_cursor.document() == m_doc->body())
        numberFootnotes(m_doc->body());
    m_undoKinds.note(m_cursor.document(), kind, &m_cursor);
    refreshBars();
}

void TextControl::resetUndo()
{
    // Only the body's stacks are cleared, but every recorded undo kind is dropped.
    m_doc->body()->clearUndoRedoStacks();
    m_undoKinds.clear();
}

int TextControl::undoKind() const
{
    return m_undoKinds.undoKind(m_cursor.document());
}

int TextControl::redoKind() const
{
    return m_undoKinds.redoKind(m_cursor.document());
}

void TextControl::undo()
{
    // A read-only control neither undoes nor redoes; the caret is reported only when a step was
    // actually taken.
    if (editable() && m_undoKinds.undo(m_cursor.document(), &m_cursor))
        notifyPos();
}

void TextControl::redo()
{
    if (editable() && m_undoKinds.redo(m_cursor.document(), &m_cursor))
        notifyPos();
}

// ---- find and clipboard -------------------------------------------------------------------------

void TextControl::findReplace(int which)
{
    // The dialog runs modally on this control; FindDialogReplace opens it in replace mode.
    FindDialog dialog(this, which == FindDialogReplace);
    dialog.run();
}

bool TextControl::find(const QString &what, bool matchCase, bool wholeWord, bool backwards)
{
    // An empty search returns false and the caret stays where it is.
    if (what.isEmpty())
        return false;
    // The search starts from m_cursor, after its selection when searching forwards. A match
    // becomes the new selection; no match leaves the caret unchanged.
    const QTextCursor found = m_cursor.document()->find(what, m_cursor, findFlags(matchCase, wholeWord, backwards));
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
    // When nothing is replaced, no edit is noted.
    const int count = wp::replaceAll(m_cursor.document(), what, with, findFlags(matchCase, wholeWord));
    if (count)
        noteEdit(UndoInput);
    return count;
}

void TextControl::clip(int action)
{
    QClipboard *cb = QApplication::clipboard();
    // Cut and copy do nothing without a selection. Cut on a read-only control still copies but
    // removes nothing.
    if ((action == ClipCut || action == ClipCopy) && m_cursor.hasSelection()) {
        cb->setMimeData(selectionMimeData(m_cursor, selText(), m_doc));
        if (action == ClipCut && editable()) {
            m_cursor.removeSelectedText();
            noteEdit(UndoDeletion);
        }
    } else if (action == ClipPaste && editable()) {
        const QMimeData *mime = cb->mimeData();
        // When the clipboard has no data, this returns before notifyPos.
        if (!mime)
            return;
        pasteMimeData(*m_doc, m_cursor, *mime);
        noteEdit(UndoInput);
    }
    notifyPos();
}

// ---- files ------------------------------------------------------------------------------------

int TextControl::load(const QString &path, int offset, int format, bool append)
{
    m_lastError.clear();
    QByteArray bytes;
    // On a read failure the document is left untouched. Either failure stores its message in
    // m_lastError and returns its error code; success returns 0.
    LoadResult r = readDocumentFile(path, offset, &bytes);
    if (r.ok()) {
        // Appending inserts at m_cursor and keeps header or footer editing. Replacing goes back to
        // the body first.
        if (m_editing && !append)
            headerFooterSelect(0);
        r = m_doc->load(bytes, format, append ? &m_cursor : nullptr);
    }
    if (!r.ok()) {
        m_lastError = r.message;
        return r.error;
    }
    // An append is an undoable edit. A replacement clears the undo history and emits changed
    // itself.
    if (append) {
        noteEdit(UndoInput);
    } else {
        m_cursor = QTextCursor(m_doc->body());
        resetUndo();
        emit changed();
    }
    updateScrollBars();
    if (!append) {
        // Another document opens at its start, not where the last one was scrolled to.
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
    notifyPos();
    return 0;
}

QByteArray TextControl::saveToMemory(int format) const
{
    (void)format; // every format of ours is rich text content
    // Every format is saved as RTF.
    return m_doc->toRtf();
}

int TextControl::saveCopy(const QString &path, int offset, int format)
{
    (void)offset;
    m_lastError.clear();
    // Each numbered object is asked for its data, through objectGetData, before the bytes are
    // built.
    requestObjectData();
    // 0 on success, ErrFile on failure with the message in m_lastError.
    return writeDocumentFile(path, saveToMemory(format), &m_lastError) ? 0 : ErrFile;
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
    // Only the header and footer bits are compared; when they match, this returns without
    // repainting or emitting changed.
    if ((flags & AllHeadersFooters) == m_doc->headerFooterFlags())
        return;
    // When the story being edited is switched off, editing goes back to the body before the flags
    // change.
    if (m_editing && !(flags & m_editing))
        headerFooterSelect(0);
    m_doc->setHeaderFooterFlags(flags);
    // Each enabled story is hooked; those already hooked are skipped through connectStory's mark.
    for (int f : {Header, FirstHeader, Footer, FirstFooter})
        if (flags & f)
            connectStory(m_doc->headerFooter(f));
    viewport()->update();
    emit changed();
}

void TextControl::headerFooterSelect(int which)
{
    // Header and Footer mean the one of the caret's page: the first-page one on page one.
    if (which == Header || which == Footer) {
        // headerFooterOnPage returns 0 when the page has no particular story, and then which is
        // kept as given.
        const int onPage = m_renderer.headerFooterOnPage(currentPage(), which);
        if (onPage)
            which = onPage;
    }
    // Selecting a disabled story is ignored, while 0 (the body) always passes. Selecting the
    // current story emits nothing.
    if (which && !(m_doc->headerFooterFlags() & which))
        return;
    if (which == m_editing)
        return;
    // headerFooterDeactivated comes before the switch, and headerFooterActivated after m_cursor is
    // already in the new story.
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

void TextControl::forSelectedBlocks(const std::function<void(QTextBlockFormat &)> &change, int kind)
{
    // The change is applied to each paragraph the selection touches, then the whole change is
    // noted once with the given kind.
    changeSelectedBlocks(m_cursor, change);
    noteEdit(kind);
    viewport()->update();
    refreshBars();
}

int TextControl::commonBlockInt(const std::function<int(const QTextBlockFormat &)> &get, int mixed) const
{
    return commonBlockValue(m_cursor, get, mixed);
}

int TextControl::frameStyle() const
{
    return selectedFrameStyle(m_cursor);
}

void TextControl::setFrameStyle(int style)
{
    forSelectedBlocks([style](QTextBlockFormat &f) { applyFrameRequest(f, style); });
}

int TextControl::frameLineWidth() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return f.intProperty(FrameLineWidthProperty); },
                          kMixedFrameValue);
}

void TextControl::setFrameLineWidth(int twips)
{
    // Line width stays within 0 to 1020 twips (255 * 4).
    const int v = std::clamp(twips, 0, 255 * 4);
    forSelectedBlocks([v](QTextBlockFormat &f) {
        f.setProperty(FrameLineWidthProperty, v);
        f.clearProperty(BorderLinesProperty); // one width for every side, in the frame's kind
        applyFrameSpacing(f);
    });
}

int TextControl::frameDistance() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return f.intProperty(FrameDistanceProperty); },
                          kMixedFrameValue);
}

void TextControl::setFrameDistance(int twips)
{
    // Distance stays within 0 to 31680 twips, 22 inches at 1440 twips per inch.
    const int v = std::clamp(twips, 0, 31680);
    forSelectedBlocks([v](QTextBlockFormat &f) {
        f.setProperty(FrameDistanceProperty, v);
        f.clearProperty(FrameDistancesProperty); // one distance for every side
        applyFrameSpacing(f);
    });
}

// Indents may be negative: a hanging first line, or text reaching into a margin.
static int clamp16(int v)
{
    // The signed 16-bit range without -32768.
    return std::clamp(v, -32767, 32767);
}

int TextControl::indentLeft() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return leftIndent(f); }, kMixedLength);
}
void TextControl::setIndentLeft(int twips)
{
    // The tab stops stay where they are on the page.
    const int grid = m_doc->defaultTab();
    forSelectedBlocks([twips, grid](QTextBlockFormat &f) {
        const QList<QTextOption::Tab> tabs = marginTabs(f);
        setLeftIndent(f, clamp16(twips));
        setMarginTabs(f, tabs, grid);
    });
}
int TextControl::indentRight() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return rightIndent(f); }, kMixedLength);
}
void TextControl::setIndentRight(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { setRightIndent(f, clamp16(twips)); });
}
int TextControl::indentFirstLine() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return firstIndent(f); }, kMixedLength);
}
void TextControl::setIndentFirstLine(int twips)
{
    const int grid = m_doc->defaultTab();
    forSelectedBlocks([twips, grid](QTextBlockFormat &f) {
        const QList<QTextOption::Tab> tabs = marginTabs(f);
        setFirstIndent(f, clamp16(twips));
        setMarginTabs(f, tabs, grid);
    });
}
int TextControl::indentTop() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return spaceBefore(f); }, kMixedLength);
}
void TextControl::setIndentTop(int twips)
{
    // Negative spacing becomes 0; spacing stays within 0 to 31680 twips.
    forSelectedBlocks([twips](QTextBlockFormat &f) { setSpaceBefore(f, std::clamp(twips, 0, 31680)); });
}
int TextControl::indentBottom() const
{
    return commonBlockInt([](const QTextBlockFormat &f) { return spaceAfter(f); }, kMixedLength);
}
void TextControl::setIndentBottom(int twips)
{
    forSelectedBlocks([twips](QTextBlockFormat &f) { setSpaceAfter(f, std::clamp(twips, 0, 31680)); });
}

int TextControl::alignment() const
{
    // Read from the caret's paragraph only, not checked across the selection.
    return alignmentCode(m_cursor.blockFormat().alignment());
}

void TextControl::setAlignment(int align)
{
    // The code is turned into a Qt alignment once, outside the per-paragraph loop.
    const Qt::Alignment a = alignmentOfCode(align);
    forSelectedBlocks([a](QTextBlockFormat &f) { f.setAlignment(a); });
}

// ---- character formats --------------------------------------------------------------------------

QTextCharFormat TextControl::selectionFormat() const
{
    // Without a selection this is the format at the caret, the one typing would use. With a
    // selection it is the first selected character's format, read at start + 1 as in setSelText.
    if (!m_cursor.hasSelection())
        return m_cursor.charFormat();
    QTextCursor c(m_cursor.document());
    c.setPosition(m_cursor.selectionStart() + 1);
    return c.charFormat();
}

void TextControl::mergeSelectionFormat(const QTextCharFormat &format)
{
    // A new size or font keeps superscript and subscript drawn smaller than their size.
    mergeKeepingScripts(m_cursor, format, m_cursor.document()->defaultFont());
    noteEdit(UndoFormatting);
    viewport()->update();
    refreshBars();
}

void TextControl::setTextFont(const QFont &font)
{
    // The font goes to the body and to each header or footer story that already exists; a null
    // result is skipped, so stories created later are not set here.
    m_doc->body()->setDefaultFont(font);
    for (int f : {Header, FirstHeader, Footer, FirstFooter})
        if (QTextDocument *d = m_doc->existingHeaderFooter(f))
            d->setDefaultFont(font);
    updateScrollBars();
    viewport()->update();
}

QColor TextControl::foreColor() const
{
    const QTextCharFormat f = selectionFormat();
    // Text with no explicit foreground reports black.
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
    // 0 outside a list, otherwise the QTextListFormat::Style value, which is negative for Qt's
    // list styles.
    return l ? int(l->format().style()) : 0;
}

void TextControl::setListStyle(int style)
{
    applyListStyle(m_cursor, style);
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
    // Opens only with the caret in a body table of an editable control.
    if (!tableAtInputPos() || !editable())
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
    // A file that cannot be opened, or is larger than kMaxPictureFileSize, is refused before it is
    // read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPictureFileSize)
        return false;
    const QByteArray bytes = f.readAll();
    // The header's size: a very large picture is decoded at fewer pixels when it is added.
    const QSize pixels = pictureSize(bytes);
    // Bytes whose header gives no valid size are refused.
    if (!pixels.isValid())
        return false;
    return insertPictureAt(position, bytes, pixels, scaleX, scaleY);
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
    // Only embedded objects from existing files are taken. The extension is lowercased, so "XLS"
    // counts, and any other extension is inserted as a plain picture.
    if (kind != ObjectEmbedded || !QFileInfo::exists(path))
        return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("xls") && ext != QLatin1String("vts"))
        return pictureInsert(0, path, position, scaleX, scaleY);
    // Without a hook set, xls and vts objects cannot be inserted.
    if (!objectHook())
        return false;
    const QImage img = objectHook()(path);
    if (img.isNull())
        return false;
    // The hook's picture is at 96 dpi, as picture files are taken.
    if (!insertPictureAt(position, pngBytes(img), img.size(), scaleX, scaleY))
        return false;
    // The picture stands for an object of its own, numbered for the save that asks for its data.
    QTextCursor object = m_cursor;
    // After insertion the caret sits just past the picture, so one character back covers exactly
    // the picture. It gets the next serial number, 1 for the first object of this control.
    object.clearSelection();
    object.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(ObjectNumberProperty, ++m_objectSerial);
    object.mergeCharFormat(f);
    return true;
}

void TextControl::requestObjectData()
{
    // Only the body is scanned. objectGetData is emitted once per character of each numbered
    // fragment, so neighbouring object characters merged into one fragment still give one signal
    // each.
    for (QTextBlock b = m_doc->body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const int n = it.fragment().charFormat().intProperty(ObjectNumberProperty))
                for (int i = 0; i < it.fragment().length(); ++i)
                    emit objectGetData(n);
}

bool TextControl::insertPictureAt(int position, const QByteArray &bytes, QSize pixels, int scaleX, int scaleY)
{
    // A negative position keeps the current selection, and the picture goes in at the caret.
    if (position >= 0)
        setSelStart(position);
    if (!m_doc->insertScaledPicture(m_cursor, bytes, pixels, scaleX, scaleY))
        return false;
    noteEdit(UndoInput);
    notifyPos();
    return true;
}

// ---- tables -------------------------------------------------------------------------------------

QTextTable *TextControl::tableFor(int number) const
{
    // A number of 0 or less means the caret's table, in any story; otherwise the table with that
    // number.
    if (number <= 0)
        return m_cursor.currentTable();
    return m_doc->tableByNumber(number);
}

bool TextControl::tableCanInsert() const
{
    // Tables go only into the body of an editable control, and never inside another table.
    return editable() && m_cursor.document() == m_doc->body() && !m_cursor.currentTable();
}

bool TextControl::tableInsert(int rows, int columns, int position, int number)
{
    // Row and column counts must be between 1 and kMaxTableRows or kMaxTableColumns.
    if (rows < 1 || columns < 1 || rows > kMaxTableRows || columns > kMaxTableColumns)
        return false;
    if (position >= 0)
        setSelStart(position);
    if (!tableCanInsert())
        return false;
    // A number already used by another table is refused.
    if (number > 0 && m_doc->tableByNumber(number))
        return false;
    m_cursor.beginEditBlock();
    if (m_cursor.hasSelection())
        m_cursor.removeSelectedText();
    QTextTable *t = m_doc->insertTable(m_cursor, rows, columns, number);
    m_cursor.endEditBlock();
    // The caret goes into the first cell of the new table.
    m_cursor = t->cellAt(0, 0).firstCursorPosition();
    tableEdited(UndoInput);
    return true;
}

void TextControl::tableEdited(int kind)
{
    noteEdit(kind);
    notifyPos();
}

bool TextControl::tableDeleteLines()
{
    if (!editable() || !deleteSelectedRows(m_cursor))
        return false;
    tableEdited(UndoDeletion);
    return true;
}

bool TextControl::tableDeleteColumns()
{
    if (!m_cursor.currentTable() || !editable() || !deleteSelectedColumns(m_cursor))
        return false;
    tableEdited(UndoDeletion);
    return true;
}

bool TextControl::tableInsertLines(int where, int count)
{
    QTextTable *t = m_cursor.currentTable();
    if (!t || !editable() || count < 1 || count > kMaxTableRows)
        return false;
    insertRows(t, m_cursor, where, count);
    tableEdited(UndoInput);
    return true;
}

bool TextControl::tableInsertColumn(int where)
{
    QTextTable *t = m_cursor.currentTable();
    if (!t || !editable() || t->columns() >= kMaxTableColumns)
        return false;
    insertColumn(t, m_cursor, where);
    tableEdited(UndoInput);
    return true;
}

int TextControl::tableAtInputPos() const
{
    // 0 while a header or footer is being edited.
    if (m_cursor.document() != m_doc->body())
        return 0;
    return m_doc->tableNumber(m_cursor.currentTable());
}

int TextControl::tableRowAtInputPos() const
{
    QTextTable *t = m_cursor.currentTable();
    // 1-based row; 0 outside a table.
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
    return cellStart(tableFor(number), row, column);
}

int TextControl::tableCellLength(int number, int row, int column) const
{
    return cellLength(tableFor(number), row, column);
}

// ---- caret, lines and pages ---------------------------------------------------------------------

int TextControl::currentPage() const
{
    // While a header or footer is edited, the page comes from the last body caret position,
    // m_bodyPos, clamped to 1 through pageCount.
    if (m_cursor.document() != m_doc->body())
        return std::clamp(m_renderer.pageOfPosition(m_bodyPos), 1, pageCount());
    return m_renderer.pageOfPosition(m_cursor.position());
}

RulerColumn TextControl::rulerColumn() const
{
    RulerColumn at;
    qreal left = 0, width = 0;
    if (m_cursor.document() == m_doc->body()) {
        // In the body the renderer gives the caret's page and the left edge and width of its
        // column. A header or footer spans the page's body width from its left margin.
        at.page = m_renderer.columnOf(m_cursor.position(), &left, &width);
    } else {
        at.page = currentPage();
        const PageSetup ps = m_renderer.pageSetupOf(at.page);
        left = ps.left;
        width = ps.bodyWidth();
    }
    at.left = qRound(left);
    at.width = qRound(width);
    at.pageWidth = m_renderer.pageSetupOf(at.page).width;
    return at;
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
    // Column within the visual line, 1-based: a line starting at block offset 20 with the caret at
    // 23 gives column 4.
    return m_cursor.positionInBlock() - (line.isValid() ? line.textStart() : 0) + 1;
}

void TextControl::notifyPos()
{
    // The caret is shown at once; the blink restarts only when the control has focus.
    m_caretOn = true;
    if (hasFocus())
        m_blink->start();
    viewport()->update();
    refreshBars();
    // posChanged is emitted only when the position, anchor or story differs from the last call.
    // m_bodyPos keeps the last body position for currentPage while a header or footer is edited.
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
