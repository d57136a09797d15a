#include "formulashapes.h"

#include <charconv>
#include <cstring>

namespace sheet {

namespace {

// Marks a reference in a shape key; written twice where the formula text holds it.
constexpr QChar kMark = QChar(1);

// Where an A1 address that starts at i ends, as the parser finds one: not followed by a name
// character or "(". 0 when none starts there.
qsizetype addressEnd(const QChar *d, qsizetype i, qsizetype n)
{
    qsizetype p = i;
    if (d[p] == QLatin1Char('$'))
        ++p;
    const qsizetype letters = p;
    while (p < n && d[p].isLetter() && d[p].unicode() < 128)
        ++p;
    if (p == letters)
        return 0;
    if (p < n && d[p] == QLatin1Char('$'))
        ++p;
    const qsizetype digits = p;
    while (p < n && d[p].isDigit())
        ++p;
    if (p == digits || (p < n && (isNameChar(d[p]) || d[p] == QLatin1Char('('))))
        return 0;
    return p;
}

// The shape of formula text standing in row/col: the text with every address replaced by its
// distance from the cell (absolute parts as written), and the addresses in the order written.
// Quoted texts, quoted sheet names and unquoted "Name!" prefixes are kept as they are. False when
// the text has no shape (an open quote); the parser then reports it.
bool shapeOf(const QString &s, int row, int col, QString &key, std::vector<FormulaShapes::Written> &refs)
{
    refs.clear();
    const QChar *d = s.constData();
    const qsizetype n = s.size();
    // Room for the longest key: every character doubled, or a reference of two characters
    // written as up to fourteen.
    key.resize(7 * n + 16);
    QChar *k = key.data();
    auto literal = [&](qsizetype from, qsizetype to) {
        for (qsizetype j = from; j < to; ++j) {
            if (d[j] == kMark)
                *k++ = kMark;
            *k++ = d[j];
        }
    };
    auto tagged = [&](char tag, int v) {
        char buf[16];
        buf[0] = tag;
        const char *end = std::to_chars(buf + 1, buf + sizeof buf, v).ptr;
        for (const char *p = buf; p != end; ++p)
            *k++ = QLatin1Char(*p);
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = d[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (d[j] == c) {
                    if (j + 1 < n && d[j + 1] == c)
                        ++j;
                    else
                        break;
                }
            }
            literal(i, j + 1);
            i = j + 1;
            continue;
        }
        if (isNameStart(c)) {
            qsizetype j = i;
            while (j < n && (isNameChar(d[j]) || d[j] == QLatin1Char(' ')))
                ++j;
            if (j < n && d[j] == QLatin1Char('!')) {
                literal(i, j + 1);
                i = j + 1;
                continue;
            }
        }
        if (isNameStart(c) || c == QLatin1Char('$')) {
            const qsizetype end = addressEnd(d, i, n);
            CellAddress a;
            if (end > i && parseCellAddress(QString::fromRawData(d + i, end - i), &a)) {
                refs.push_back({a, i, end});
                *k++ = kMark;
                tagged(a.colAbs ? 'C' : 'c', a.colAbs ? a.col : a.col - col);
                tagged(a.rowAbs ? 'R' : 'r', a.rowAbs ? a.row : a.row - row);
                *k++ = QLatin1Char(';');
                i = end;
                continue;
            }
        }
        // A word or a number is copied whole, so that no address is taken from inside it.
        qsizetype j = i + 1;
        if (isNameChar(c))
            while (j < n && isNameChar(d[j]))
                ++j;
        literal(i, j);
        i = j;
    }
    key.truncate(k - key.constData());
    return true;
}

// The corners of every reference of f in the order written; false when one is no plain address.
bool cornersOf(const std::vector<Token> &code, std::vector<CellAddress> &out)
{
    out.clear();
    for (const Token &t : code) {
        if (t.kind != Token::Ref && t.kind != Token::Area)
            continue;
        if (t.flags & (Token::WholeColumns | Token::WholeRows))
            return false;
        out.push_back({t.row1, t.col1, bool(t.flags & Token::RowAbs1), bool(t.flags & Token::ColAbs1)});
        if (t.kind == Token::Area)
            out.push_back({t.row2, t.col2, bool(t.flags & Token::RowAbs2), bool(t.flags & Token::ColAbs2)});
    }
    return true;
}

// Whether the addresses found in the text are exactly the references the parser made of it: only
// then do the shape's cells differ in nothing but their references.
bool sameCorners(const std::vector<FormulaShapes::Written> &refs, const std::vector<CellAddress> &corners)
{
    if (refs.size() != corners.size())
        return false;
    for (size_t k = 0; k < refs.size(); ++k) {
        const CellAddress &a = refs[k].address, &b = corners[k];
        if (a.row != b.row || a.col != b.col || a.rowAbs != b.rowAbs || a.colAbs != b.colAbs)
            return false;
    }
    return true;
}

template <typename T> char *putRaw(char *p, T v)
{
    memcpy(p, &v, sizeof v);
    return p + sizeof v;
}
// What putRaw writes of one token.
constexpr qsizetype kTokenKeySize = 4 + 7 * sizeof(qint32) + sizeof(double);

} // namespace

CellFormula FormulaShapes::parse(const QString &text, int row, int col, QString *error)
{
    if (!shapeOf(text, row, col, m_key, m_refs))
        return parseFormula(text, m_names, error);
    const auto it = m_parsed.constFind(m_key);
    if (it != m_parsed.constEnd()) {
        if (it->formula)
            return CellFormula(it->formula, row - it->row, col - it->col);
        return parseFormula(text, m_names, error);
    }
    FormulaPtr f = parseFormula(text, m_names, error);
    Parsed p;
    p.row = row;
    p.col = col;
    if (f && cornersOf(f->code, m_corners) && sameCorners(m_refs, m_corners))
        p.formula = f;
    m_parsed.insert(m_key, p);
    return f;
}

QString FormulaShapes::print(const CellFormula &cf, int row, int col)
{
    const Formula &f = cf.shape();
    // Array constants are not part of the key: such formulas print one by one.
    if (!f.arrays.empty())
        return printFormula(*cf.get(), m_names);
    m_code.clear();
    for (const Token &t : f.code)
        m_code.push_back(offsetToken(t, cf.dRow(), cf.dCol()));
    // Every field of a token is part of the key: a field added to Token must be added here.
    static_assert(sizeof(Token) == 40, "Token changed: key every field that printing reads");
    qsizetype size = qsizetype(f.code.size()) * kTokenKeySize;
    for (const QString &s : f.strings)
        size += qsizetype(sizeof(qint32)) + s.size() * qsizetype(sizeof(QChar));
    QByteArray key(size, Qt::Uninitialized);
    char *p = key.data();
    for (Token t : m_code) {
        if (t.kind == Token::Ref || t.kind == Token::Area) {
            if (!(t.flags & Token::RowAbs1))
                t.row1 -= row;
            if (!(t.flags & Token::ColAbs1))
                t.col1 -= col;
            if (t.kind == Token::Area && !(t.flags & Token::RowAbs2))
                t.row2 -= row;
            if (t.kind == Token::Area && !(t.flags & Token::ColAbs2))
                t.col2 -= col;
        }
        p = putRaw(p, t.kind);
        p = putRaw(p, t.op);
        p = putRaw(p, t.flags);
        p = putRaw(p, t.argc);
        for (qint32 v : {t.sheet, t.row1, t.col1, t.row2, t.col2, t.index, t.lastSheet})
            p = putRaw(p, v);
        p = putRaw(p, t.number);
    }
    for (const QString &s : f.strings) {
        p = putRaw(p, qint32(s.size()));
        memcpy(p, s.constData(), size_t(s.size()) * sizeof(QChar));
        p += s.size() * qsizetype(sizeof(QChar));
    }
    const auto it = m_printed.constFind(key);
    if (it == m_printed.constEnd()) {
        const QString text = printFormula(*cf.get(), m_names);
        Printed p;
        if (cornersOf(m_code, m_corners) && shapeOf(text, row, col, m_key, m_refs) && sameCorners(m_refs, m_corners)) {
            bool same = true;
            for (const Written &w : m_refs)
                same = same && QStringView(text).sliced(w.start, w.end - w.start) ==
                                   cellName(w.address.row, w.address.col, w.address.rowAbs, w.address.colAbs);
            if (same) {
                p.text = text;
                p.refs = m_refs;
            }
        }
        m_printed.insert(key, p);
        return text;
    }
    if (it->text.isNull())
        return printFormula(*cf.get(), m_names);
    cornersOf(m_code, m_corners);
    const QStringView text(it->text);
    QString out;
    out.reserve(text.size() + 8);
    qsizetype from = 0;
    for (size_t k = 0; k < it->refs.size(); ++k) {
        const CellAddress &a = m_corners[k];
        out.append(text.sliced(from, it->refs[k].start - from));
        out.append(cellName(a.row, a.col, a.rowAbs, a.colAbs));
        from = it->refs[k].end;
    }
    out.append(text.sliced(from));
    return out;
}

} // namespace sheet
