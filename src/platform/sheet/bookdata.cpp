#include "bookdata.h"

#include <algorithm>

namespace sheet {

BookData BookData::blank()
{
    BookData book;
    book.formats.intern(CellFormat());
    book.appendSheet(QStringLiteral("Sheet1")).selected = true;
    return book;
}

SheetData &BookData::appendSheet(const QString &name)
{
    SheetData sd;
    sd.id = nextSheetId++;
    sd.name = name;
    sheets.push_back(std::move(sd));
    sheetNamesChanged();
    return sheets.back();
}

int BookData::sheetIndexOfId(int id) const
{
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].id == id)
            return int(i);
    return -1;
}

int BookData::sheetIndexOfName(const QString &name) const
{
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

SheetNames BookData::sheetNames() const
{
    SheetNames n;
    n.idOf = [this](const QString &name) {
        const int i = sheetIndexOfName(name);
        return i >= 0 ? sheets[size_t(i)].id : 0;
    };
    n.nameOf = [this](int id) {
        const int i = sheetIndexOfId(id);
        return i >= 0 ? sheets[size_t(i)].name : QStringLiteral("#REF");
    };
    n.all = [this]() {
        if (m_sortedSheetNames.isEmpty()) {
            for (const SheetData &sd : sheets)
                m_sortedSheetNames << sd.name;
            std::stable_sort(m_sortedSheetNames.begin(), m_sortedSheetNames.end(),
                             [](const QString &a, const QString &b) { return a.size() > b.size(); });
        }
        return m_sortedSheetNames;
    };
    return n;
}

void BookData::applyImpliedFormat(SheetData &sd, int r, int c, const QString &numberFormat)
{
    if (numberFormat.isEmpty())
        return;
    CellFormat f = formats.effective(sd, r, c);
    if (f.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
        return;
    f.numberFormat = numberFormat;
    sd.ensure(r, c).format = formats.intern(f);
}

} // namespace sheet
