#pragma once
// The text control: a page view and editor over a TextDocument, with the operations the document
// window, the print and output code and the archive preview use. Lengths are twips; positions
// are 0-based character positions into text(), where paragraph ends and table cells each count
// one character.
#include "platform/text/pagerenderer.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/tableediting.h"
#include "platform/text/textdocument.h"
#include "platform/text/undokinds.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextCursor>
#include <functional>

class QPaintDevice;
class QTimer;

namespace wp {

class TextRuler;

// A text column of a page, in twips from the page's left edge, and the page's width.
struct RulerColumn {
    int page = 1;
    int left = 0, width = 0, pageWidth = 0;
};
class TextStatusBar;
class TextButtonBar;

// Edit modes: the user may edit, or only read and select.
enum EditMode { EditNormal = 0, EditReadOnly = 1 };
// The control's own find dialogs.
enum FindDialogKind { FindDialogFind = 1, FindDialogReplace = 2 };
// Clipboard actions.
enum ClipAction { ClipCut = 1, ClipCopy = 2, ClipPaste = 3 };
// An object inserted from a file: embedded is the one kind the control takes.
enum ObjectKind { ObjectEmbedded = 3 };
// On the picture of an embedded object: the object's number, which objectGetData reports.
constexpr int ObjectNumberProperty = QTextFormat::UserProperty + 64;
// Key codes and shift bits of keyDown, and the buttons of mouseDown, as the document window
// tests them. Letters and digits have their upper-case character's code, F1 to F12 follow KeyF1.
enum KeyCode {
    KeyBack = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyEscape = 27,
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
    KeyF1 = 112,
};
enum ShiftBits { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
enum MouseButtonCode { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };

class TextControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextControl(QWidget *parent = nullptr);
    ~TextControl() override;

    TextDocument *document() const { return m_doc; }
    PageRenderer &renderer() { return m_renderer; }

    // Page, in twips.
    int pageWidth() const { return pageLayout(LayoutWidth); }
    void setPageWidth(int twips) { setPageLayout(LayoutWidth, twips); }
    int pageHeight() const { return pageLayout(LayoutHeight); }
    void setPageHeight(int twips) { setPageLayout(LayoutHeight, twips); }
    int pageMarginLeft() const { return pageLayout(LayoutLeft); }
    void setPageMarginLeft(int twips) { setPageLayout(LayoutLeft, twips); }
    int pageMarginTop() const { return pageLayout(LayoutTop); }
    void setPageMarginTop(int twips) { setPageLayout(LayoutTop, twips); }
    int pageMarginRight() const { return pageLayout(LayoutRight); }
    void setPageMarginRight(int twips) { setPageLayout(LayoutRight, twips); }
    int pageMarginBottom() const { return pageLayout(LayoutBottom); }
    void setPageMarginBottom(int twips) { setPageLayout(LayoutBottom, twips); }
    // The indexed page layout (PageLayoutIndex).
    void setPageLayout(int index, int twips);
    int pageLayout(int index) const { return m_doc->pageSetup().layoutValue(index); }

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
    int editMode() const { return m_editMode; } // EditMode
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

    // Printing: page n (1-based) is drawn on the print device at the print zoom. On a printer
    // whose job is open the device form draws through the job's painter, so a job of several
    // pages sets the device and prints page by page between its newPage() calls; otherwise it
    // opens a painter for the one page. False when nothing could be drawn.
    void setPrintDevice(QPaintDevice *device) { m_printDevice = device; }
    QPaintDevice *printDevice() const { return m_printDevice; }
    bool printPage(int page);
    bool printPage(QPainter *painter, int page);
    int pageCount() const;

    // Tab slots 1..kTabSlots of the paragraphs at the caret; a position of 0 clears the slot.
    int tabCurrent() const { return m_tabCurrent; }
    void setTabCurrent(int slot) { m_tabCurrent = std::clamp(slot, 1, kTabSlots); }
    int tabPos() const;
    void setTabPos(int twips);
    int tabType() const; // TabKind
    void setTabType(int type);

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

    // The control's own find or replace dialog (FindDialogKind).
    void findReplace(int which);
    // Finds text from the caret on; selects it and returns true when found.
    bool find(const QString &what, bool matchCase, bool wholeWord, bool backwards = false);
    int replaceAll(const QString &what, const QString &with, bool matchCase, bool wholeWord);
    // A ClipAction.
    void clip(int action);

    // Files in a LoadFormat: rich text, or our general format (RTF content, read by content).
    // Returns 0 or the LoadError number.
    int load(const QString &path, int offset = 0, int format = FormatRtf, bool append = false);
    int save(const QString &path, int offset = 0, int format = FormatOwn);
    int saveCopy(const QString &path, int offset = 0, int format = FormatOwn);
    QByteArray saveToMemory(int format = FormatRtf) const;
    QString lastError() const { return m_lastError; }

    // Headers and footers present, as HeaderFooterFlag bits.
    int headerFooter() const;
    void setHeaderFooter(int flags);
    // Moves the caret into a header or footer by its flag; 0 back to the body.
    void headerFooterSelect(int which);
    int headerFooterEditing() const { return m_editing; }

    // Paragraph frames of the selected paragraphs (FrameBits; a request as applyFrameRequest
    // takes it); kMixedFrameValue where they differ.
    int frameStyle() const;
    void setFrameStyle(int style);
    int frameLineWidth() const;
    void setFrameLineWidth(int twips);
    int frameDistance() const;
    void setFrameDistance(int twips);

    // Indents of the selected paragraphs in twips; kMixedLength where they differ.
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
    int alignment() const; // AlignmentCode

    void setAlignment(int align);

    // Character format of the selection.
    // The font of text that carries none of its own: what setText and typing bring in.
    QFont textFont() const { return m_doc->defaultFont(); }
    void setTextFont(const QFont &font);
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
    // Inserts an object from a file: ObjectEmbedded embeds it. A worksheet file becomes the
    // picture of its printed range through the hook the spreadsheet layer installs.
    bool objectInsertFile(int kind, const QString &path, int position = -1, int scaleX = 100, int scaleY = 100,
                          int textFlow = 0, int sizeMode = 0);
    using ObjectPictureHook = std::function<QImage(const QString &path)>;
    static void setObjectPictureHook(ObjectPictureHook hook);

    // Tables: numbers as the document gives them; rows, columns and cells 1-based.
    bool tableInsert(int rows, int columns, int position = -1, int number = 0);
    bool tableCanInsert() const;
    bool tableDeleteLines();
    bool tableDeleteColumns();
    bool tableInsertLines(int where, int count); // TableInsertSide
    bool tableInsertColumn(int where);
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
    // The page and text column the ruler measures: the caret's.
    RulerColumn rulerColumn() const;
    int currentLine() const;
    int currentColumn() const;

signals:
    void changed();
    void posChanged();
    // The key pressed, by KeyCode (0 for a key without one), and ShiftBits; then the character
    // it types, by its code, for a key that types one. MouseButtonCode.
    void keyDown(int keyCode, int shift);
    void keyPress(int character);
    void mouseDown(int button, int shift, int x, int y);
    // A save asks each embedded object for its data, by its number.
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
    int m_editMode = EditNormal;
    bool m_insertMode = true;
    bool m_formatSelection = false;
    bool m_controlChars = false;
    bool m_gridLines = true;
    int m_viewMode = 0;
    int m_viewZoom = 100;
    int m_printZoom = 100;
    int m_tabCurrent = 1;
    int m_objectSerial = 0;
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
    UndoKinds m_undoKinds;
    // The typing or deleting run the next key may join, so that one undo step takes back a typed
    // word (with the spaces after it) or a run of deleted characters, not one character.
    struct EditRun {
        QTextDocument *doc = nullptr;
        int kind = UndoNone;
        int position = -1; // the caret after the run's last key
        int steps = -1;    // the document's undo steps after it
        bool afterSpace = false;
    } m_run;

    friend class TextStatusBar;
    friend class TextRuler;

    qreal scale() const;
    int pageGap() const { return 16; }
    qreal pageTop(int page) const;  // in content pixels
    qreal pageLeft() const;         // of the widest page
    qreal pageLeft(int page) const; // of page n, centred under the widest
    int widestPage() const;         // twips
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
    void forSelectedBlocks(const std::function<void(QTextBlockFormat &)> &change, int kind = UndoFormatting);
    int commonBlockInt(const std::function<int(const QTextBlockFormat &)> &get, int mixed) const;
    bool insertPictureAt(int position, const QByteArray &bytes, QSize pixels, int scaleX, int scaleY);
    void tableEdited(int kind);
    void requestObjectData();
    void insertTextAtCursor(const QString &text);
    bool continuesRun(int kind, bool wordStart) const;
    void endRun(int kind);
    void deleteAtCursor(bool backwards, bool word);
    void listChanged(); // after a key changed list items' levels or numbers
    void moveCursor(QTextCursor::MoveOperation op, bool select, int count = 1);
    void connectStory(QTextDocument *doc);
    QTextTable *tableFor(int number) const;
};

} // namespace wp
