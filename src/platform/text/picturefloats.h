#pragma once
// Pictures that stand beside the text: a drawing shape anchored to a paragraph with square wrap
// puts its picture at the left or right of the column, the paragraph's lines running beside it and
// the lines below it full width. The picture stays one character of its paragraph (it is typed
// around, selected and deleted as any picture); Qt's layout floats it as a frame of its own.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTextFrameFormat>
#include <QTextObjectInterface>

class QAbstractTextDocumentLayout;
class QTextCursor;
class QTextDocument;
class QTextFrame;

namespace wp {

// Where a shape's picture goes: beside the text at the left or the right of the column (InFlow:
// in its line, as a character), and the room in twips kept clear round it, the offset of its box
// from the column's edge included.
struct PictureFloat {
    QTextFrameFormat::Position side = QTextFrameFormat::InFlow;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PictureFloat &) const = default;
};

// The place of a picture whose drawing shape has `words` (the \shpinst words kept with it), in a
// column `columnWidth` twips wide whose page has a left margin of `pageLeft` on paper `paperWidth`
// wide (0: not known). Only a shape with square wrap placed from its paragraph, at the column,
// margin or page, stands beside the text. The room it keeps is never wider than the column: a
// picture wider than that room (its margins then less than nothing) is drawn at its box.
PictureFloat pictureFloat(const QByteArray &words, int columnWidth, int pageLeft, int paperWidth = 0);

// Whether a frame is one a picture beside the text floats in: it holds no text, no paragraph of
// the flow. A frame's frames list these among its tables and boxes.
bool isPictureFrame(const QTextFrame *frame);
// The first and the last of frames that are tables or boxes; null where there is none.
QTextFrame *firstFlowFrame(const QList<QTextFrame *> &frames);
QTextFrame *lastFlowFrame(const QList<QTextFrame *> &frames);

// The room below the foot of a paged story's pages, to the paper's edge, in twips (a property of
// the story's document): a picture beside the text whose paragraph begins near a page's foot hangs
// on into it, whole, rather than going to the next page. A story without it takes such a picture
// on with its paragraph.
inline constexpr char kPictureRoomBelowKey[] = "pictureRoomBelow";

// Inserts a picture of `format` at the cursor, beside the text as `place` says.
void insertFloatingPicture(QTextCursor &cursor, const QTextImageFormat &format, const PictureFloat &place);

// Lays out and draws a picture beside the text with the room kept clear round it: that room is
// part of the floating frame (Qt keeps text off the frame only), the picture drawn inside it by the
// layout's own picture handler. Pictures in their lines are left to that handler.
class FloatingPictureObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Put in front of the layout's picture handler, once.
    static void install(QAbstractTextDocumentLayout *layout);
    // Draws whole the pictures beside the text that stand on the layout's page from `top` to
    // `bottom` and hang on past its foot (the layout draws none of them): the painter is clipped
    // to the page by the caller.
    static void drawHanging(QPainter *painter, QTextDocument *doc, qreal top, qreal bottom);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

private:
    FloatingPictureObject(QObject *pictures, QObject *parent);
    // The layout keeps the room of a picture beside the text after its character is deleted
    // (typed over, cut, undone): that room is given back to the lines it held.
    void releaseDeletedFloats(QTextDocument *doc, int position, int removed);
    QList<QPointer<QTextFrame>> m_released; // deleted pictures' frames whose room is given back
    bool m_releasing = false;
    // The layout lays again only the paragraphs an edit touched, and moves the others as they
    // were: where a picture moved (on to the next page, or back), the lines beside where it stood
    // and where it stands now are laid out again.
    void followMovedFloats(QTextDocument *doc);
    struct Placed {
        QPointer<QTextFrame> frame;
        QRectF rect;
    };
    QList<Placed> m_placed; // where the layout last put each picture beside the text
    bool m_following = false;
    QPointer<QObject> m_pictures;
    QTextObjectInterface *pictures() const;
};

} // namespace wp
