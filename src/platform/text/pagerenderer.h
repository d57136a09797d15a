#pragma once
// The one paginator and page renderer: the editor view, the page count, the print preview,
// printing and PDF output all draw pages through renderPage, so they agree page for page.
#include "pagefields.h"
#include "textdocument.h"
#include <QAbstractTextDocumentLayout>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>
#include <functional>
#include <memory>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace wp {

struct RenderOptions {
    bool background = true;    // white page
    bool gridLines = false;    // dotted guides for tables without borders (screen only)
    bool controlChars = false; // paragraph marks and tab arrows (screen only)
    int cursorPosition = -1;   // body caret, or -1
    QList<QAbstractTextDocumentLayout::Selection> selections;
    int editing = 0; // HeaderFooterFlag being edited, 0 the body; its caret and selections go there
};

struct PageIndex;
struct NotePlan;
struct SectionPlan;
struct RunPlan;
struct KeepCheck;

class PageRenderer {
public:
    explicit PageRenderer(TextDocument &doc);
    ~PageRenderer();
    PageRenderer(const PageRenderer &) = delete;
    PageRenderer &operator=(const PageRenderer &) = delete;

    int pageCount() const;
    // Page (1-based) whose body holds the document position.
    int pageOfPosition(int position) const;
    // The body's document coordinates of page n: its top in the laid-out body.
    qreal bodyTop(int page) const;
    // The header or footer flag shown on page n for a kind (Header or Footer), or 0. Only the
    // document's own headers and footers have a flag: 0 where a later section shows one of its own.
    int headerFooterOnPage(int page, int kind) const;
    // The header or footer story drawn on page n for a kind (Header or Footer), or null: that of
    // the section the page starts in, the first-page one on the first page of a section with a
    // title page; a section without one of its own shows the one of the section before it.
    QTextDocument *headerFooterStory(int page, int kind, int *flag = nullptr) const;
    // The number page n shows in its header and footer: the page itself, or counted from the
    // start of a section that numbers its pages anew.
    int pageNumber(int page) const;
    // What the page fields of page n show: its number, the pages, its section's pages.
    FieldNumbers fieldNumbers(int page) const;
    // The number style (PageNumberStyle) of the section page n starts in.
    int pageNumberStyle(int page) const;
    // The number of a page (1 up) as its section writes it: 4, iv, D…
    QString pageNumberText(int page) const;
    // Where a header or footer sits on its page, in twips from the page's top-left corner.
    QRectF headerFooterRect(int page, int flag) const;

    // Whether sections lay their pages out on pages or in columns of their own; without them all
    // pages have the document's page setup and the body is one run of equal pages (bodyTop).
    bool sectionPages() const;
    // The page setup page n is drawn with: that of the section it belongs to, as that page has it
    // (PageSetup::onPage: its gutter joined to a margin, its margins swapped where mirrored).
    PageSetup pageSetupOf(int page) const;
    // The body position under a point of page n, in twips from the page's top-left corner.
    int bodyHitTest(int page, const QPointF &point) const;
    // The page of a body position and its text column there: left edge and width, in twips from
    // the page's left edge (the body's, on a page of one column).
    int columnOf(int position, qreal *left, qreal *width) const;
    // Where the caret stands at a body position: its page, and its line on that page in twips from
    // the page's top-left corner (no width); false when the position has no line.
    bool caretPlace(int position, int *page, QRectF *line) const;

    // Draws page n (1-based) with the page's top-left corner at the painter's origin, `scale` device
    // units per twip.
    void renderPage(QPainter *painter, int page, qreal scale, const RenderOptions &options = {}) const;
    // Why a document too long to lay out is not printed or written as PDF.
    static QString tooLongMessage();
    // Writes all pages to a PDF file through a temporary file renamed into place; false with a
    // message when the file cannot be written or the document is too long to lay out
    // (TextDocument::layoutFits), the old file then left as it was.
    bool writePdf(const QString &path, QString *error = nullptr) const;

private:
    TextDocument &m_doc;
    // Where the body's paragraphs and tables lie, so that each page visits only its own; made
    // again when the body's text or layout changed.
    mutable std::unique_ptr<PageIndex> m_index;
    // Which footnotes each page draws; made again when the body changed.
    mutable std::unique_ptr<NotePlan> m_notes;
    PageIndex *indexOf(QTextDocument *doc) const;
    // The pages on which the later sections' headers and footers begin; made again when the body
    // changed.
    mutable std::unique_ptr<SectionPlan> m_sections;
    const SectionPlan &sectionPlan() const;
    // The page setup of the section page n belongs to, as its file gave it.
    PageSetup ownPageSetup(int page) const;
    // How far right of its own left margin page n draws its body (twips; negative for left).
    qreal bodyShift(int page) const;
    // The number by which a page of `own` is mirrored: its page number.
    int mirrorNumber(const PageSetup &own, int page) const;
    // Sections with pages or columns of their own, each run of them laid out apart; null where the
    // whole body is laid out on the document's page.
    mutable std::unique_ptr<RunPlan> m_runs;
    const RunPlan *runPlan() const;
    mutable std::unique_ptr<KeepCheck> m_keeps;
    mutable std::unique_ptr<KeepCheck> m_cuts; // when the body's page tops were last looked at
    // Draws the slice of a laid-out story from `top` down `height` at the painter's origin; a
    // table row the layout leaves across the slice's bottom edge goes to the next slice whole.
    // `left` and `width` bound the room drawn in, from the slice's left edge.
    void drawSlice(QPainter *p, QTextDocument *doc, qreal top, qreal height, qreal left, qreal width, bool editing,
                   const RenderOptions &o) const;
    // Draws the body of page n where sections lay out their own pages: its run's columns.
    void drawRunPage(QPainter *p, int page, const RenderOptions &o) const;
    // The index in sectionPlan().entries of the section page n starts in; -1 for the first section.
    int sectionEntryOfPage(int page) const;
    static QRectF storyRect(const PageSetup &page, QTextDocument *story, bool header);
    // Draws a story with the painter at its origin: its text, frames and guides within `clip`,
    // and the caret and selections when it is the one being edited.
    // The document's pages as a PDF, as Qt's writer writes them.
    bool writePdfTo(QIODevice *device, QString *reason) const;
    void drawStory(QPainter *p, QTextDocument *doc, const QRectF &clip, bool editing, const RenderOptions &o) const;
    // Shadows and reliefs of characters, over what the layout drew.
    void drawEffects(QPainter *p, QTextDocument *doc, const QRectF &clip,
                     const QList<QAbstractTextDocumentLayout::Selection> &selections) const;
    void drawFrames(QPainter *p, QTextDocument *doc, const QRectF &clip) const;
    // The framed paragraphs that may reach into the clip: those of this page only, where the
    // story has an index.
    std::vector<QTextBlock> framedBlocks(QTextDocument *doc, const QRectF &clip) const;
    // The shading of framed paragraphs over their whole boxes, lines and room included, under the
    // text the layout draws.
    void drawBoxShading(QPainter *p, QTextDocument *doc, const QRectF &clip) const;
    // The leaders of the tabs that have them.
    void drawLeaders(QPainter *p, QTextDocument *doc, const QRectF &clip) const;
    // The second line of double underlines and double strikes, which the layout draws single.
    void drawDoubleLines(QPainter *p, QTextDocument *doc, const QRectF &clip) const;
    // The numbers of numbered list items whose first line is in the clip (listnumbers.h).
    void drawListNumbers(QPainter *p, QTextDocument *doc, const QRectF &clip) const;
    // Visits the paragraphs of a story that may have lines within `clip` (all, where it has no
    // index), those in tables too.
    void forBlocksIn(QTextDocument *doc, const QRectF &clip,
                     const std::function<void(const QTextBlock &)> &visit) const;
    void drawGuides(QPainter *p, QTextDocument *doc, const QRectF &clip, const RenderOptions &o) const;
    // Gives the footnotes room: the notes of a page are drawn under its body, above its footer;
    // where some page's notes need more room than that, every page's body gives up what that page
    // lacks (up to half the body), and notes that still do not fit go on at the foot of the next
    // pages (pages added at the end where the body has none left). Decides which notes each page
    // draws. Lays the body out; does nothing while the body is unchanged.
    void fitFootnotes() const;
    void fitNotesOnBody() const; // fitFootnotes on the body's own layout, whatever runPlan says
    // Whether some pages have footnotes and others none, on the body's own layout (the notes all
    // fitting their pages): each page then gives up only its own notes' room.
    bool notesByPage() const;
    mutable bool m_noteCheck = false; // the body is fitted with one room for its notes
    // fitNotesOnBody is looking for the notes' room: the body is not mended at each height it tries,
    // only once the room is settled.
    mutable bool m_fitting = false;
    // The lowest a page's footnotes may reach, in twips from the page's top.
    qreal footnoteFloor(int page) const;
    void drawFootnotes(QPainter *p, int page) const;
};

} // namespace wp
