#pragma once
// The text control: a page view and editor over a TextDocument, with the operations the document
// window, the print and output code and the archive preview use. Lengths are twips; positions
// are 0-based character positions into text(), where paragraph ends and table cells each count
// one character.
#include "platform/text/pagerenderer.h"
#include "platform/text/textdocument.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextCursor>
#include <functional>

class QPaintDevice;
class QTimer;

namespace wp {

class TextRuler;
class TextStatusBar;
class TextButtonBar;

// Undo and redo kinds, as the Edit menu names them.
enum UndoKind { UndoNone = 0, UndoInput = 1, UndoDeletion = 2, UndoFormatting = 3, RedoOffset = 9 };

class TextControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextControl(QWidget *parent = nullptr);
    ~TextControl() override;

    TextDocument *document() const { return m_doc; }
    PageRenderer &renderer() { return m_renderer; }

    // Page, in twips.
    int pageWidth() const;
    void setPageWidth(int twips);
    int pageHeight() const;
    void setPageHeight(int twips);
    int pageMarginLeft() const;
    void setPageMarginLeft(int twips);
    int pageMarginTop() const;
    void setPageMarginTop(int twips);
    int pageMarginRight() const;
    void setPageMarginRight(int twips);
    int pageMarginBottom() const;
    void setPageMarginBottom(int twips);
    // The indexed page layout: 0 width, 1 height, 2 left, 3 top, 4 right, 5 bottom.
    void setPageLayout(int index, int twips);
    int pageLayout(int index) const;

    // Text and selection.
    QString text() const;
    void setText(const QString &text);
    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString &text);

    bool insertMode() const { return m_insertMode; }
    void setInsertMode(bool on) { m_insertMode = on; }
    int editMode() const { return m_editMode; }
    void setEditMode(int mode);
    bool formatSelection() const { return m_formatSelection; }
    void setFormatSelection(bool on) { m_formatSelection = on; }
    bool controlChars() const { return m_controlChars; }
    void setControlChars(bool on);
    int viewMode() const { return m_viewMode; }
    void setViewMode(int mode) { m_viewMode = mode; }

    // Zoom in percent: the view's 10-400, the print's 1-1000 of the natural size.
    int viewZoom() const { return m_viewZoom; }
    void setViewZoom(int percent);
    int printZoom() const { return m_printZoom; }
    void setPrintZoom(int percent) { m_printZoom = std::clamp(percent, 1, 1000); }

    // Printing: page n (1-based) is drawn on the print device at the print zoom. The device form
    // opens a painter for the one page; a printer job of several pages keeps one painter and uses
    // the painter form between its newPage() calls.
    void setPrintDevice(QPaintDevice *device) { m_printDevice = device; }
    QPaintDevice *printDevice() const { return m_printDevice; }
    bool printPage(int page);
    bool printPage(QPainter *painter, int page);
    int pageCount() const;

    // Tab slots 1..14 of the paragraphs at the caret; a position of 0 clears the slot.
    int tabCurrent() const { return m_tabCurrent; }
    void setTabCurrent(int slot) { m_tabCurrent = std::clamp(slot, 1, 14); }
    int tabPos() const;
    void setTabPos(int twips);
    int tabType() const;
    void setTabType(int type); // 1 left, 2 right, 3 centre, 4 decimal

    // Bars that follow the control.
    void setStatusBar(TextStatusBar *bar);
    void setRuler(TextRuler *ruler);
    void setButtonBar(TextButtonBar *bar);
    TextRuler *ruler() const;
    TextStatusBar *statusBar() const;
    TextButtonBar *buttonBar() const;

    // Undo and redo.
    int undoKind() const;
    int redoKind() const;
    void undo();
    void redo();

    // 1 find, 2 replace: the control's own dialogs.
    void findReplace(int which);
    // Finds text from the caret on; selects it and returns true when found.
    bool find(const QString &what, bool matchCase, bool wholeWord, bool backwards = false);
    int replaceAll(const QString &what, const QString &with, bool matchCase, bool wholeWord);
    // 1 cut, 2 copy, 3 paste.
    void clip(int action);

    // Files. Format 5 rich text; 9 (and 3) our general format: RTF content, read by content.
    // Returns 0 or the error number (20029 not rich text, 20033 unsupported data).
    int load(const QString &path, int offset = 0, int format = FormatRtf, bool append = false);
    int save(const QString &path, int offset = 0, int format = FormatOwn);
    int saveCopy(const QString &path, int offset = 0, int format = FormatOwn);
    QByteArray saveToMemory(int format = FormatRtf) const;
    QString lastError() const { return m_lastError; }

    // Headers and footers: flags 1 header, 2 first-page header, 4 footer, 8 first-page footer.
    int headerFooter() const;
    void setHeaderFooter(int flags);
    // Moves the caret into the header (1, 2) or footer (4, 8); 0 back to the body.
    void headerFooterSelect(int which);
    int headerFooterEditing() const { return m_editing; }

    // Paragraph frames of the selected paragraphs; -1 where they differ.
    int frameStyle() const;
    void setFrameStyle(int style);
    int frameLineWidth() const;
    void setFrameLineWidth(int twips);
    int frameDistance() const;
    void setFrameDistance(int twips);

    // Indents of the selected paragraphs in twips; -32768 where they differ.
    int indentLeft() const;
    void setIndentLeft(int twips);
    int indentRight() const;
    void setIndentRight(int twips);
    int indentFirstLine() const;
    void setIndentFirstLine(int twips);
    int indentTop() const;
    void setIndentTop(int twips);
    int indentBottom() const;
    void setIndentBottom(int twips);
    // 0 left, 1 right, 2 centred, 3 justified.
    int alignment() const;
    void setAlignment(int align);

    // Character format of the selection.
    QColor foreColor() const;
    void setForeColor(const QColor &color);
    QTextCharFormat selectionFormat() const;
    void mergeSelectionFormat(const QTextCharFormat &format);
    // Applies a list style to the selected paragraphs (0 none).
    void setListStyle(int style);
    int listStyle() const;

    // The control's own dialogs; true when the user applied them.
    bool fontDialog();
    bool paragraphDialog();
    bool bulletsDialog();
    bool tableAttrDialog();

    // Pictures and objects are placed inline, at the caret or at `position`, scaled in percent of
    // their natural size. The text flow and size mode that callers pass after the scales are
    // accepted for their sake; inline placement is the only one this control has.
    bool pictureInsert(int kind, const QString &path, int position = -1, int scaleX = 100, int scaleY = 100,
                       int textFlow = 0, int sizeMode = 1, const QString &name = QString());
    // Inserts an object from a file: kind 3 embeds it. A worksheet file becomes the picture of its
    // printed range through the hook the spreadsheet layer installs.
    bool objectInsertFile(int kind, const QString &path, int position = -1, int scaleX = 100, int scaleY = 100,
                          int textFlow = 0, int sizeMode = 0);
    using ObjectPictureHook = std::function<QImage(const QString &path)>;
    static void setObjectPictureHook(ObjectPictureHook hook);

    // Tables: numbers as the document gives them; rows, columns and cells 1-based.
    bool tableInsert(int rows, int columns, int position = -1, int number = 0);
    bool tableCanInsert() const;
    bool tableDeleteLines();
    bool tableDeleteColumns();
    bool tableInsertLines(int where, int count); // 1 above, 2 below
    bool tableInsertColumn(int where);           // 1 left, 2 right
    bool tableGridLines() const { return m_gridLines; }
    void setTableGridLines(bool on);
    int tableAtInputPos() const;
    int tableRowAtInputPos() const;
    int tableColAtInputPos() const;
    int tableRows(int number) const;
    int tableColumns(int number) const;
    int tableCellStart(int number, int row, int column) const;
    int tableCellLength(int number, int row, int column) const;

    // The cursor of the story being edited (the body or a header or footer).
    QTextCursor textCursor() const { return m_cursor; }
    void setTextCursor(const QTextCursor &cursor);
    QTextDocument *activeDocument() const;
    int currentPage() const;
    int currentLine() const;
    int currentColumn() const;

signals:
    void changed();
    void posChanged();
    // Key codes and shift bits as the document window tests them (45 Insert; 1 Shift, 2 Ctrl, 4 Alt).
    void keyDown(int keyCode, int shift);
    void mouseDown(int button, int shift, int x, int y);
    void objectGetData(int object);
    void headerFooterActivated(int which);
    void headerFooterDeactivated(int which);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    TextDocument *m_doc;
    PageRenderer m_renderer;
    QTextCursor m_cursor;
    int m_editing = 0;
    int m_editMode = 0;
    bool m_insertMode = true;
    bool m_formatSelection = false;
    bool m_controlChars = false;
    bool m_gridLines = true;
    int m_viewMode = 0;
    int m_viewZoom = 100;
    int m_printZoom = 100;
    int m_tabCurrent = 1;
    QPaintDevice *m_printDevice = nullptr;
    QPointer<TextStatusBar> m_status;
    QPointer<TextRuler> m_ruler;
    QPointer<TextButtonBar> m_buttons;
    QString m_lastError;
    QTimer *m_blink;
    bool m_caretOn = true;
    int m_lastPos = -1, m_lastAnchor = -1;
    int m_bodyPos = 0; // the body caret while a header or footer is edited
    QTextDocument *m_lastDoc = nullptr;
    // Undo kinds per story, parallel to each document's undo stack.
    struct Kinds {
        QList<int> undo, redo;
    };
    QHash<QTextDocument *, Kinds> m_kinds;

    friend class TextStatusBar;
    friend class TextRuler;

    qreal scale() const;
    int pageGap() const { return 16; }
    qreal pageTop(int page) const; // in content pixels
    qreal pageLeft() const;
    void updateScrollBars();
    QPointF pagePoint(const QPoint &widgetPos, int *page) const;
    int hitTest(const QPoint &widgetPos, int *story = nullptr) const;
    QRectF caretRect() const; // widget coordinates
    void ensureCaretVisible();
    bool editable() const;
    void noteEdit(int kind);
    void resetUndo();
    void notifyPos();
    void refreshBars();
    QList<QTextBlock> selectedBlocks() const;
    void forSelectedBlocks(const std::function<void(QTextBlockFormat &)> &change, int kind = UndoFormatting);
    int commonBlockInt(const std::function<int(const QTextBlockFormat &)> &get, int mixed) const;
    void insertTextAtCursor(const QString &text);
    void deleteAtCursor(bool backwards, bool word);
    void moveCursor(QTextCursor::MoveOperation op, bool select, int count = 1);
    void connectStory(QTextDocument *doc);
    QTextTable *tableFor(int number) const;
};

} // namespace wp
