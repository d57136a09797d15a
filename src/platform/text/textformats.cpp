#include "textformats.h"

#include "paragraphformats.h"
#include "textdocument.h"
#include "units.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>

namespace wp {

void setUnderlineKind(QTextCharFormat &format, int kind)
{
    format.clearProperty(UnderlineKindProperty);
    switch (kind) {
    case UnderlineNone:
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        break;
    case UnderlineDotted:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case UnderlineDash:
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case UnderlineDashDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotLine);
        break;
    case UnderlineDashDotDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
        break;
    case UnderlineWave:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    default:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (kind > UnderlineSingle && kind < kUnderlineKinds)
            format.setProperty(UnderlineKindProperty, kind);
        break;
    }
}

int underlineKind(const QTextCharFormat &format)
{
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
        return UnderlineNone;
    case QTextCharFormat::DotLine:
        return UnderlineDotted;
    case QTextCharFormat::DashUnderline:
        return UnderlineDash;
    case QTextCharFormat::DashDotLine:
        return UnderlineDashDot;
    case QTextCharFormat::DashDotDotLine:
        return UnderlineDashDotDot;
    case QTextCharFormat::WaveUnderline:
        return UnderlineWave;
    case QTextCharFormat::SingleUnderline: {
        const int kind = format.intProperty(UnderlineKindProperty);
        return kind > UnderlineSingle && kind < kUnderlineKinds ? kind : UnderlineSingle;
    }
    default:
        return UnderlineSingle;
    }
}

namespace {
// Overlays the layout of paragraphs with small capitals, as a highlighter overlays colours: the
// document's formats stay as they are, so saving and undo never see it.
class SmallCapsLayout : public QObject {
public:
    explicit SmallCapsLayout(QTextDocument *doc) : QObject(doc), m_doc(doc)
    {
        setObjectName(QStringLiteral("wpSmallCapsLayout"));
        connect(doc, &QTextDocument::contentsChange, this, &SmallCapsLayout::changed);
        refresh();
    }
    // Every paragraph looked at again, as after a change made with the story's signals blocked.
    void refresh() { changed(0, 0, m_doc->characterCount()); }

private:
    QTextDocument *m_doc;
    bool m_busy = false;

    void changed(int from, int removed, int added)
    {
        (void)removed;
        if (m_busy)
            return;
        const QList<QTextFormat> formats = m_doc->allFormats();
        if (std::none_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
                return f.isCharFormat() && f.toCharFormat().fontCapitalization() == QFont::SmallCaps;
            }))
            return;
        m_busy = true;
        for (QTextBlock b = m_doc->findBlock(from); b.isValid() && b.position() <= from + added; b = b.next())
            apply(b);
        m_busy = false;
    }

    void apply(const QTextBlock &b)
    {
        QList<QTextLayout::FormatRange> ranges;
        const QString text = b.text();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.charFormat().fontCapitalization() != QFont::SmallCaps)
                continue;
            qreal points = f.charFormat().fontPointSize();
            if (points <= 0)
                points = m_doc->defaultFont().pointSizeF();
            QTextCharFormat lower;
            lower.setFontCapitalization(QFont::AllUppercase);
            if (points > 0)
                lower.setFontPointSize(points * 0.8);
            QTextCharFormat other;
            other.setFontCapitalization(QFont::MixedCase);
            const int from = f.position() - b.position();
            const int to = std::min(int(text.size()), from + f.length());
            for (int i = from; i < to;) {
                const bool isLower = text.at(i).isLower();
                int end = i + 1;
                while (end < to && text.at(end).isLower() == isLower)
                    ++end;
                ranges.append({i, end - i, isLower ? lower : other});
                i = end;
            }
        }
        QTextLayout *layout = b.layout();
        if (!layout || layout->formats() == ranges)
            return;
        layout->setFormats(ranges);
        m_doc->markContentsDirty(b.position(), b.length());
    }
};
} // namespace

void layOutSmallCapsAsWriter(QTextDocument *doc)
{
    if (auto *own = static_cast<SmallCapsLayout *>(
            doc->findChild<QObject *>(QStringLiteral("wpSmallCapsLayout"), Qt::FindDirectChildrenOnly)))
        own->refresh();
    else
        new SmallCapsLayout(doc);
}

int tabLeader(const QTextFormat &format, int twips)
{
    const QList<int> leaders = qvariant_cast<QList<int>>(format.property(TabLeadersProperty));
    for (qsizetype i = 0; i + 1 < leaders.size(); i += 2)
        if (qAbs(leaders[i] - twips) <= 1)
            return std::clamp(leaders[i + 1], int(LeaderNone), int(LeaderEquals));
    return LeaderNone;
}

void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom)
{
    const QTextBlockFormat format = block.blockFormat();
    const QTextLayout *layout = block.layout();
    if (!format.hasProperty(TabLeadersProperty) || !layout)
        return;
    static const char16_t fill[] = {0, u'.', 0x00B7, u'-', u'_', u'_', u'='};
    QList<QTextOption::Tab> stops = format.tabPositions();
    const int origin = tabOrigin(format);
    std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
    const QString text = block.text();
    for (qsizetype i = text.indexOf(QLatin1Char('\t')); i >= 0; i = text.indexOf(QLatin1Char('\t'), i + 1)) {
        const QTextLine line = layout->lineForTextPosition(int(i));
        if (!line.isValid())
            continue;
        const qreal middle = offset.y() + line.y() + line.height() / 2;
        if (middle < top || middle >= bottom)
            continue;
        // The stop the tab goes to is the first one right of where it starts.
        const qreal from = line.cursorToX(int(i));
        const qreal to = line.cursorToX(int(i) + 1);
        // The stops are kept from where the first line starts (tabOrigin); `from` is from the margin.
        const auto stop = std::find_if(stops.begin(), stops.end(), [&](const QTextOption::Tab &t) {
            return pxToTwips(t.position) + origin > from + 1;
        });
        if (stop == stops.end())
            continue;
        const int leader = tabLeader(format, pxToTwips(stop->position));
        if (leader == LeaderNone)
            continue;
        // The leader's characters in the tab's own font, as many as fill the room, ending at
        // the text after the tab.
        QTextCharFormat cf;
        for (const QTextLayout::FormatRange &r : block.textFormats())
            if (r.start <= i && i < r.start + r.length)
                cf = r.format;
        const QFont font = cf.font().resolve(block.document()->defaultFont());
        QTextLayout one(QString(1, QChar(fill[leader])), font, TextDocument::twipDevice());
        one.beginLayout();
        const QTextLine probe = one.createLine();
        one.endLayout();
        const qreal width = probe.naturalTextWidth();
        const int count = width > 0 ? int((to - from) / width) : 0;
        if (count <= 0)
            continue;
        // Spread evenly over the room, as other word processors fill it.
        const qreal step = (to - from) / count;
        painter->save();
        painter->setPen(cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black));
        for (int k = 0; k < count; ++k)
            one.draw(painter, offset + QPointF(from + k * step, line.y() + line.ascent() - probe.ascent()));
        painter->restore();
    }
}

QString listNumberText(int number, int style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        if (number <= 0)
            return QString::number(number);
        QString letters;
        const char16_t a = style == QTextListFormat::ListLowerAlpha ? u'a' : u'A';
        for (int n = number; n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(char16_t(a + (n - 1) % 26)));
        return letters;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (number <= 0 || number > 3999)
            return QString::number(number);
        static const struct {
            int value;
            const char *digits;
        } numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        int n = number;
        for (const auto &numeral : numerals)
            for (; n >= numeral.value; n -= numeral.value)
                roman += QLatin1String(numeral.digits);
        return style == QTextListFormat::ListUpperRoman ? roman.toUpper() : roman;
    }
    default:
        return QString::number(number);
    }
}

} // namespace wp
