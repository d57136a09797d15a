// Pictures: their kind and size words, hex or \bin data within the picture size bound, and the
// picture itself once its group ends. Pictures we cannot show are kept as they came, to be written
// back; only those past the size bound are dropped.
#include "rtfparser.h"

#include "units.h"

#include <QtEndian>

namespace wp::rtf {
namespace {

constexpr int kMaxSourceSize = 100000;
constexpr int kMaxGoalSize = 32767;
constexpr int kMaxScale = 1000;

// The kind words, by PictureFormat.
constexpr const char *kKindWords[] = {"",        "pngblip", "jpegblip", "dibitmap",  "wmetafile",
                                      "emfblip", "macpict", "wbitmap",  "pmmetafile"};

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A device-independent bitmap lacks the file header of a .bmp file; this gives it one, or an
// empty result when the bitmap header does not hold together.
QByteArray bmpFromDib(const QByteArray &dib)
{
    if (dib.size() < 40)
        return QByteArray();
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bitCount = qFromLittleEndian<quint16>(dib.constData() + 14);
    quint32 colors = qFromLittleEndian<quint32>(dib.constData() + 32);
    if (headerSize < 40 || headerSize > quint32(dib.size()))
        return QByteArray();
    if (colors == 0 && bitCount <= 8)
        colors = 1u << bitCount;
    if (colors > 256)
        return QByteArray();
    const quint32 offset = 14 + headerSize + colors * 4;
    QByteArray file("BM");
    const quint32 size = quint32(dib.size()) + 14;
    char buf[4];
    qToLittleEndian<quint32>(size, buf);
    file.append(buf, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(offset, buf);
    file.append(buf, 4);
    return file + dib;
}

} // namespace

void Parser::pictureWord(Word w, Param param, int value)
{
    Picture &p = m_pict;
    switch (w) {
    case Word::PictureKind:
        p.format = PictureFormat(value);
        p.kindParam = param;
        break;
    case Word::PictureWidth:
        p.picw = clampInt(param.value, 0, kMaxSourceSize);
        break;
    case Word::PictureHeight:
        p.pich = clampInt(param.value, 0, kMaxSourceSize);
        break;
    case Word::PictureGoalWidth:
        p.goalw = clampInt(param.value, 0, kMaxGoalSize);
        break;
    case Word::PictureGoalHeight:
        p.goalh = clampInt(param.value, 0, kMaxGoalSize);
        break;
    case Word::PictureScaleX:
        p.scalex = clampInt(param.value, 1, kMaxScale);
        break;
    case Word::PictureScaleY:
        p.scaley = clampInt(param.value, 1, kMaxScale);
        break;
    case Word::Binary: {
        // Raw bytes follow; take them as they are, within the input.
        QByteArrayView bytes;
        if (!m_tokens.takeBytes(param.value, &bytes)) {
            fail(ErrNotRichText, QStringLiteral("picture data runs past the end"));
            break;
        }
        if (p.data.size() + bytes.size() > m_limits.maxPictureBytes)
            p.overflow = true;
        else
            p.data.append(bytes);
        break;
    }
    default:
        break;
    }
}

void Parser::pictureHexDigit(uchar c)
{
    Picture &p = m_pict;
    const int v = hexValue(c);
    if (v < 0)
        return;
    if (p.nibble < 0) {
        p.nibble = v;
        return;
    }
    if (p.data.size() >= m_limits.maxPictureBytes)
        p.overflow = true;
    else
        p.data.append(char(p.nibble * 16 + v));
    p.nibble = -1;
}

void Parser::finishPicture()
{
    Picture &p = m_pict;
    if (p.nibble >= 0) // an odd hex digit left over
        p.nibble = -1;
    if (p.overflow || p.data.isEmpty() || p.format == PictureFormat::None)
        return;
    const bool bitmap =
        p.format == PictureFormat::Dib || p.format == PictureFormat::Png || p.format == PictureFormat::Jpeg;
    const QByteArray bytes = p.format == PictureFormat::Dib ? bmpFromDib(p.data) : p.data;
    QImage image;
    QSize size;
    if (bitmap && !bytes.isEmpty()) {
        // Decoded pictures of a file share one budget, counted from their headers before decoding.
        size = pictureSize(bytes);
        if (size.isValid()) {
            m_pictureMemory += qint64(size.width()) * size.height() * 4;
            if (m_pictureMemory > m_limits.maxPictureMemory) {
                fail(ErrUnsupportedData, QStringLiteral("its pictures need more than %1 MB of memory")
                                             .arg(m_limits.maxPictureMemory / (1024 * 1024)));
                return;
            }
        }
        image = readPicture(bytes);
    }
    if (image.isNull()) {
        // Kept as it came, with the words that describe it; its source size is in pixels for
        // bitmaps and in hundredths of a millimetre for metafiles.
        QByteArray kind = QByteArray("\\") + kKindWords[int(p.format)];
        if (p.kindParam.given)
            kind += QByteArray::number(p.kindParam.value);
        kind += "\\picw" + QByteArray::number(p.picw) + "\\pich" + QByteArray::number(p.pich);
        auto size = [&](int goal, int source) {
            if (goal > 0)
                return goal;
            if (source > 0)
                return bitmap ? source * kTwipsPer96DpiPixel : int(qint64(source) * 1440 / 2540);
            return 1440;
        };
        addPictureRun(m_pictures.addKeptPicture(p.data, kind), size(p.goalw, p.picw), size(p.goalh, p.pich));
        return;
    }
    // Bitmaps have no size of their own in twips but for a goal size; pixels are 96 dpi. A very
    // large picture is decoded at fewer pixels than it has, so its size is the header's.
    if (!size.isValid())
        size = image.size();
    addPictureRun(m_pictures.addPicture(bytes, image), p.goalw > 0 ? p.goalw : size.width() * kTwipsPer96DpiPixel,
                  p.goalh > 0 ? p.goalh : size.height() * kTwipsPer96DpiPixel);
}

void Parser::addPictureRun(const QString &name, int w, int h)
{
    if (name.isEmpty())
        return;
    const Picture &p = m_pict;
    w = clampInt(int(qint64(w) * p.scalex / 100), 1, kMaxGoalSize);
    h = clampInt(int(qint64(h) * p.scaley / 100), 1, kMaxGoalSize);
    Story &st = story();
    if (st.cur.runs.empty())
        st.cur.ps = m_st.ps;
    st.cur.runs.push_back(Run{QString(QChar::ObjectReplacementCharacter), m_st.cs, name, w, h});
}

} // namespace wp::rtf
