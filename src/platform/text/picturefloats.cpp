#include "picturefloats.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <cmath>
#include <optional>

namespace wp {

namespace {

constexpr int kEmuPerTwip = 635;
constexpr qint64 kDefaultWrapGap = 114300; // in EMU: an eighth of an inch, as drawing shapes default
constexpr qint64 kFarOff = 31680 * 4;      // past any paper; keeps sums from overflowing

// The number after a control word `name` (which must not go on in letters) in the words.
std::optional<qint64> wordValue(const QByteArray &words, const QByteArray &name)
{
    for (qsizetype at = words.indexOf(name); at >= 0; at = words.indexOf(name, at + 1)) {
        qsizetype i = at + name.size();
        if (i < words.size() && (words[i] == '-' || (words[i] >= '0' && words[i] <= '9'))) {
            bool ok = false;
            qsizetype end = i + 1;
            while (end < words.size() && end - i < 12 && words[end] >= '0' && words[end] <= '9')
                ++end;
            const qint64 v = words.mid(i, end - i).toLongLong(&ok);
            if (ok)
                return v;
        }
    }
    return std::nullopt;
}

bool hasWord(const QByteArray &words, const QByteArray &name)
{
    for (qsizetype at = words.indexOf(name); at >= 0; at = words.indexOf(name, at + 1)) {
        const qsizetype i = at + name.size();
        if (i >= words.size() || !((words[i] >= 'a' && words[i] <= 'z') || (words[i] >= '0' && words[i] <= '9')))
            return true;
    }
    return false;
}

// The value of the shape property `name`: "{\sp{\sn name}{\sv value}}".
std::optional<qint64> propertyValue(const QByteArray &words, const QByteArray &name)
{
    const QByteArray key = "{\\sn " + name + "}";
    const qsizetype at = words.indexOf(key);
    if (at < 0)
        return std::nullopt;
    qsizetype i = at + key.size();
    while (i < words.size() && (words[i] == ' ' || words[i] == '\r' || words[i] == '\n'))
        ++i;
    if (!words.mid(i, 4).startsWith("{\\sv"))
        return std::nullopt;
    i += 4;
    while (i < words.size() && (words[i] == ' ' || words[i] == '\r' || words[i] == '\n'))
        ++i;
    qsizetype end = i;
    while (end < words.size() && end - i < 12 && (words[end] == '-' || (words[end] >= '0' && words[end] <= '9')))
        ++end;
    bool ok = false;
    const qint64 v = words.mid(i, end - i).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

int clampTwips(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, kFarOff));
}

} // namespace

PictureFloat pictureFloat(const QByteArray &words, int columnWidth, int pageLeft, int paperWidth)
{
    PictureFloat none;
    if (wordValue(words, "\\shpwr").value_or(0) != 2)
        return none;
    // Placed from the paragraph it is anchored to.
    if (const auto v = propertyValue(words, "posrelv")) {
        if (*v != 2)
            return none;
    } else if (!hasWord(words, "\\shpbypara")) {
        return none;
    }
    // Across from the column, its margins or the page; not from a character in a line.
    bool fromPage = false;
    if (const auto h = propertyValue(words, "posrelh")) {
        if (*h != 0 && *h != 1 && *h != 2)
            return none;
        fromPage = *h == 1;
    } else if (hasWord(words, "\\shpbxpage")) {
        fromPage = true;
    } else if (!hasWord(words, "\\shpbxcolumn") && !hasWord(words, "\\shpbxmargin")) {
        return none;
    }
    const qint64 shift = fromPage ? pageLeft : 0;
    qint64 left = std::clamp<qint64>(wordValue(words, "\\shpleft").value_or(0) - shift, -kFarOff, kFarOff);
    qint64 right = std::clamp<qint64>(wordValue(words, "\\shpright").value_or(0) - shift, -kFarOff, kFarOff);
    const qint64 top = std::clamp<qint64>(wordValue(words, "\\shptop").value_or(0), -kFarOff, kFarOff);
    const qint64 bottom = std::clamp<qint64>(wordValue(words, "\\shpbottom").value_or(0), -kFarOff, kFarOff);
    if (right <= left || bottom <= top)
        return none;
    // A box that runs off the paper at the right is moved back on to it, as far as the paper's left edge.
    if (paperWidth > 0 && pageLeft + right > paperWidth) {
        const qint64 back = std::min(pageLeft + right - paperWidth, std::max<qint64>(0, pageLeft + left));
        left -= back;
        right -= back;
    }
    const qint64 width = right - left;
    const qint64 gapLeft = clampTwips(propertyValue(words, "dxWrapDistLeft").value_or(kDefaultWrapGap) / kEmuPerTwip);
    const qint64 gapRight = clampTwips(propertyValue(words, "dxWrapDistRight").value_or(kDefaultWrapGap) / kEmuPerTwip);
    PictureFloat place;
    // The room it keeps clear in the column, from `roomLeft` to `roomRight`: never wider than the
    // column. The picture is drawn at its box, which may reach out of that room (the margins round
    // it are then less than nothing), the column cutting it off at its edge.
    qint64 roomLeft = 0, roomRight = columnWidth;
    if (left >= columnWidth || right <= 0) {
        // A box wholly past the column's edge (in the next column, or the one before): no text
        // stands beside it in this column. It is set in the column at that edge, across it.
        place.side = right <= 0 ? QTextFrameFormat::FloatLeft : QTextFrameFormat::FloatRight;
        left = right <= 0 ? 0 : columnWidth - width;
        right = left + width;
    } else {
        // The box says where it stands, whatever alignment the shape names besides (posh): Writer
        // places it at its box. It floats at the side of the column the box is nearer, text
        // beside it at the other; one that leaves no room there takes the column's width.
        const bool atLeft = left <= qint64(columnWidth) - right;
        place.side = atLeft ? QTextFrameFormat::FloatLeft : QTextFrameFormat::FloatRight;
        if (atLeft) {
            left = std::max<qint64>(left, 0);
            right = left + width;
            roomRight = std::min<qint64>(columnWidth, right + gapRight);
        } else {
            roomLeft = std::max<qint64>(0, left - gapLeft);
        }
    }
    place.left = int(left - roomLeft);
    place.right = int(roomRight - right);
    place.top = clampTwips(top) + clampTwips(propertyValue(words, "dyWrapDistTop").value_or(0) / kEmuPerTwip);
    place.bottom = clampTwips(propertyValue(words, "dyWrapDistBottom").value_or(0) / kEmuPerTwip);
    return place;
}

bool isPictureFrame(const QTextFrame *frame)
{
    // Its character stands before it: it starts after the character and ends before.
    return frame->firstPosition() > frame->lastPosition();
}

QTextFrame *firstFlowFrame(const QList<QTextFrame *> &frames)
{
    const auto it = std::find_if_not(frames.begin(), frames.end(), isPictureFrame);
    return it != frames.end() ? *it : nullptr;
}

QTextFrame *lastFlowFrame(const QList<QTextFrame *> &frames)
{
    const auto it = std::find_if_not(frames.rbegin(), frames.rend(), isPictureFrame);
    return it != frames.rend() ? *it : nullptr;
}

void insertFloatingPicture(QTextCursor &cursor, const QTextImageFormat &format, const PictureFloat &place)
{
    if (place.side == QTextFrameFormat::InFlow) {
        cursor.insertImage(format);
        return;
    }
    cursor.insertImage(format, place.side);
    // The cursor's own format leaves out the object the picture is: its fragment's has it.
    const int at = cursor.position() - 1;
    QTextFrame *frame = nullptr;
    for (auto it = cursor.block().begin(); !it.atEnd() && !frame; ++it) {
        const QTextFragment piece = it.fragment();
        if (piece.position() <= at && at < piece.position() + piece.length())
            frame = qobject_cast<QTextFrame *>(cursor.document()->objectForFormat(piece.charFormat()));
    }
    if (!frame)
        return;
    QTextFrameFormat f = frame->frameFormat();
    f.setLeftMargin(place.left);
    f.setTopMargin(place.top);
    f.setRightMargin(place.right);
    f.setBottomMargin(place.bottom);
    frame->setFrameFormat(f);
}

void FloatingPictureObject::install(QAbstractTextDocumentLayout *layout)
{
    QTextObjectInterface *now = layout->handlerForObject(QTextFormat::ImageObject);
    if (dynamic_cast<FloatingPictureObject *>(now))
        return;
    auto *pictures = dynamic_cast<QObject *>(now);
    if (!pictures)
        return;
    auto *handler = new FloatingPictureObject(pictures, layout);
    layout->registerHandler(QTextFormat::ImageObject, handler);
    if (QTextDocument *doc = layout->document()) {
        QObject::connect(doc, &QTextDocument::contentsChange, handler, [handler, doc](int position, int removed, int) {
            handler->releaseDeletedFloats(doc, position, removed);
        });
        QObject::connect(layout, &QAbstractTextDocumentLayout::update, handler,
                         [handler, doc](const QRectF &) { handler->followMovedFloats(doc); });
    }
}

void FloatingPictureObject::followMovedFloats(QTextDocument *doc)
{
    if (m_following || m_releasing)
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    m_placed.removeIf([](const Placed &p) { return !p.frame; });
    int from = -1, to = -1;
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (!isPictureFrame(frame) || frame->frameFormat().position() == QTextFrameFormat::InFlow ||
            !frame->layoutData())
            continue;
        const QRectF rect = layout->frameBoundingRect(frame);
        const auto it =
            std::find_if(m_placed.begin(), m_placed.end(), [&](const Placed &p) { return p.frame.data() == frame; });
        if (it == m_placed.end()) {
            m_placed.append({frame, rect});
            continue;
        }
        if (it->rect == rect)
            continue;
        // From its paragraph down to the lower of its feet, the old one and the new.
        const QTextBlock first = doc->findBlock(frame->firstPosition() - 1);
        int end = layout->hitTest(QPointF(0, std::max(it->rect.bottom(), rect.bottom())), Qt::FuzzyHit);
        if (end < 0)
            end = doc->characterCount() - 1;
        const QTextBlock last = doc->findBlock(std::max(end, first.position()));
        if (!first.isValid() || !last.isValid())
            continue;
        from = from < 0 ? first.position() : std::min(from, first.position());
        to = std::max(to, last.position() + last.length());
        it->rect = rect;
    }
    if (from < 0)
        return;
    m_following = true;
    doc->markContentsDirty(from, std::max(1, std::min(to, doc->characterCount()) - from));
    m_following = false;
    // Where the layout has put them now.
    for (Placed &p : m_placed)
        if (p.frame && p.frame->layoutData())
            p.rect = layout->frameBoundingRect(p.frame);
}

void FloatingPictureObject::releaseDeletedFloats(QTextDocument *doc, int position, int removed)
{
    if (m_releasing || (removed <= 0 && m_released.isEmpty()))
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QList<QTextFrame *> flowing = doc->rootFrame()->childFrames();
    // A picture put back (undo) is laid out afresh and can be deleted again.
    m_released.removeIf([&](const QPointer<QTextFrame> &f) { return !f || flowing.contains(f.data()); });
    if (removed <= 0)
        return;
    qreal bottom = -1;
    for (QTextFrame *frame : doc->findChildren<QTextFrame *>(Qt::FindDirectChildrenOnly)) {
        if (frame->frameFormat().position() == QTextFrameFormat::InFlow || !frame->layoutData() ||
            flowing.contains(frame) || m_released.contains(frame))
            continue;
        // A picture's frame leaves the document's frames with its character but stays among the
        // layout's floats, lines keeping clear of it, until its layout data is dropped (fresh
        // data counts as not laid out, and the lines pass it by). Undo lays it out again.
        bottom = std::max(bottom, layout->frameBoundingRect(frame).bottom());
        frame->setLayoutData(nullptr);
        m_released.append(frame);
    }
    if (bottom < 0)
        return;
    // Lay the lines it held out again: from the change down to the picture's foot.
    const QTextBlock first = doc->findBlock(position);
    int end = layout->hitTest(QPointF(0, bottom), Qt::FuzzyHit);
    if (end < 0)
        end = doc->characterCount() - 1;
    const QTextBlock last = doc->findBlock(std::max(end, position));
    const int from = first.isValid() ? first.position() : 0;
    const int to = last.isValid() ? last.position() + last.length() : doc->characterCount();
    m_releasing = true;
    doc->markContentsDirty(from, std::max(1, to - from));
    m_releasing = false;
}

FloatingPictureObject::FloatingPictureObject(QObject *pictures, QObject *parent) : QObject(parent), m_pictures(pictures)
{
}

QTextObjectInterface *FloatingPictureObject::pictures() const
{
    return m_pictures ? qobject_cast<QTextObjectInterface *>(m_pictures.data()) : nullptr;
}

namespace {

// The frame a picture beside the text floats in; none for a picture in its line.
const QTextFrame *floatOf(QTextDocument *doc, const QTextFormat &format)
{
    const auto *frame = qobject_cast<const QTextFrame *>(doc->objectForFormat(format));
    return frame && frame->frameFormat().position() != QTextFrameFormat::InFlow ? frame : nullptr;
}

// The paper's edge below the page of a paged story that `y` is on, in the layout's terms: the
// page's foot and the room below it; 0 where the story keeps no room below its pages.
qreal paperEdgeBelow(QTextDocument *doc, qreal y)
{
    const qreal page = doc->pageSize().height();
    const qreal below = doc->property(kPictureRoomBelowKey).toReal();
    if (!(page > 0) || below <= 0)
        return 0;
    return (std::floor(y / page) + 1) * page + below;
}

// The height a picture beside the text `height` high (its room round it included) takes in the
// layout. One whose paragraph begins near a page's foot and that would cross it stays on that page
// where its paragraph's first line fits above the foot, as Writer keeps it: it takes the layout's
// room down to the last line that page holds, the lines beside it on that page and those of the
// next page full width, and is drawn whole, into the bottom margin; one too tall for the room
// below is drawn moved up, ending at the paper's edge, where that leaves the lines above its
// paragraph clear (the layout cannot take them beside it: they would be drawn under it). Else it
// takes all of it, the layout taking one that crosses the foot on to the next page. `picture` is
// the picture's own height.
qreal heightOnPage(QTextDocument *doc, int position, qreal height, qreal picture)
{
    const qreal page = doc->pageSize().height();
    const QTextBlock block = doc->findBlock(position);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    if (!block.isValid() || !block.layout() || !layout->paintDevice())
        return height;
    // Laid out from its paragraph's top: where the layout has just put the paragraph.
    const qreal top = block.layout()->position().y();
    const qreal edge = paperEdgeBelow(doc, top);
    const qreal foot = edge - doc->property(kPictureRoomBelowKey).toReal();
    // One taller than the page and the room below it goes on as the layout takes it.
    if (!(edge > 0) || top + height <= foot || height > page + edge - foot)
        return height;
    // The page takes a line where `need` is left above its foot: the picture keeps clear every
    // line that stays on its page, and no line that goes on to the next, which is laid out there
    // full width.
    const QTextBlockFormat f = block.blockFormat();
    const qreal spacing = QFontMetricsF(block.charFormat().font(), layout->paintDevice()).lineSpacing();
    const bool set =
        f.lineHeightType() == QTextBlockFormat::FixedHeight || f.lineHeightType() == QTextBlockFormat::MinimumHeight;
    const qreal need = set ? f.lineHeight(spacing, layout->paintDevice()->logicalDpiY() / 96.0) : spacing;
    if (!(need > 0) || foot - top < need)
        return height;
    const QTextBlock above = block.previous();
    if (top + picture > edge && above.isValid() && above.layout() && above.layout()->lineCount() > 0) {
        const QTextLine last = above.layout()->lineAt(above.layout()->lineCount() - 1);
        const qreal lineFoot = above.layout()->position().y() + last.y() + last.height();
        if (lineFoot > edge - picture && lineFoot > foot - doc->pageSize().height())
            return height;
    }
    return std::min(height, foot - need - top + 0.5);
}

} // namespace

QSizeF FloatingPictureObject::intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    QTextObjectInterface *inner = pictures();
    if (!inner)
        return QSizeF();
    const QSizeF size = inner->intrinsicSize(doc, posInDocument, format);
    const QTextFrame *frame = floatOf(doc, format);
    if (!frame)
        return size;
    const QTextFrameFormat f = frame->frameFormat();
    QSizeF whole = size + QSizeF(f.leftMargin() + f.rightMargin(), f.topMargin() + f.bottomMargin());
    // Its room is never wider than the column (the picture's size is in whole pixels, its room
    // in twips): a wider one would be put below the line its paragraph begins with.
    if (const qreal column = doc->pageSize().width(); column > 0)
        whole.setWidth(std::min(whole.width(), column));
    return QSizeF(whole.width(), heightOnPage(doc, posInDocument, whole.height(), size.height()));
}

namespace {

// The picture of a floating frame laid out at `rect`, whole, in a story whose page ends at the
// paper's `edge`: moved up to end there where it would run past it. Null where it does not hang
// past the frame (the page's foot).
QRectF hangingPicture(const QRectF &rect, const QSizeF &picture, const QTextFrameFormat &f, qreal edge)
{
    if (f.topMargin() + picture.height() + f.bottomMargin() <= rect.height() + 0.5)
        return QRectF();
    const qreal top = std::min(rect.top() + f.topMargin(), edge - picture.height());
    return QRectF(rect.left() + f.leftMargin(), top, picture.width(), picture.height());
}

} // namespace

void FloatingPictureObject::drawHanging(QPainter *painter, QTextDocument *doc, qreal top, qreal bottom)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    auto *self = dynamic_cast<FloatingPictureObject *>(layout->handlerForObject(QTextFormat::ImageObject));
    QTextObjectInterface *inner = self ? self->pictures() : nullptr;
    if (!inner || doc->property(kPictureRoomBelowKey).toReal() <= 0)
        return;
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (!isPictureFrame(frame) || frame->frameFormat().position() == QTextFrameFormat::InFlow)
            continue;
        const QRectF rect = layout->frameBoundingRect(frame);
        if (rect.top() < top || rect.top() >= bottom)
            continue;
        // Its character's format: the one the layout draws it with.
        const int at = frame->firstPosition() - 1;
        const QTextBlock block = doc->findBlock(at);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            if (piece.position() > at || at >= piece.position() + piece.length())
                continue;
            const QTextCharFormat format = piece.charFormat();
            const QRectF picture = hangingPicture(rect, inner->intrinsicSize(doc, at, format), frame->frameFormat(),
                                                  paperEdgeBelow(doc, rect.top()));
            if (!picture.isNull())
                inner->drawObject(painter, picture, doc, at, format);
            break;
        }
    }
}

void FloatingPictureObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                                       const QTextFormat &format)
{
    QTextObjectInterface *inner = pictures();
    if (!inner)
        return;
    const QTextFrame *frame = floatOf(doc, format);
    if (!frame) {
        inner->drawObject(painter, rect, doc, posInDocument, format);
        return;
    }
    const QTextFrameFormat f = frame->frameFormat();
    // One that hangs past its page's foot is drawn whole by the page (drawHanging).
    if (!hangingPicture(rect, inner->intrinsicSize(doc, posInDocument, format), f, paperEdgeBelow(doc, rect.top()))
             .isNull())
        return;
    const QRectF picture = rect.adjusted(f.leftMargin(), f.topMargin(), -f.rightMargin(), -f.bottomMargin());
    // The layout draws its floating pictures on every page; each is drawn only on the page it is on.
    if (picture.width() <= 0 || picture.height() <= 0 ||
        (painter->hasClipping() && !painter->clipBoundingRect().intersects(picture)))
        return;
    inner->drawObject(painter, picture, doc, posInDocument, format);
}

} // namespace wp
