#include "compoundfile.h"

#include "sheeterror.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace sheet {

namespace {

const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kMaxRegSect = 0xFFFFFFFA;
constexpr int kHeaderDifat = 109;
constexpr int kDirEntrySize = 128;
constexpr quint32 kMiniCutoff = 4096;

[[noreturn]] void damaged(const QString &why)
{
    throw SheetError(ErrFileFormat, why);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

struct DirEntry {
    QString name;
    int type = 0;
    quint32 start = 0;
    quint64 size = 0;
};

class Reader {
public:
    explicit Reader(const QByteArray &file) : m_file(file)
    {
        if (!looks())
            damaged(QStringLiteral("not a compound file"));
        const char *h = file.constData();
        const int sectorShift = u16(h + 30);
        const int miniShift = u16(h + 32);
        if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
            damaged(QStringLiteral("unknown sector size"));
        m_sectorSize = 1 << sectorShift;
        const quint32 fatSectors = u32(h + 44);
        const quint32 dirStart = u32(h + 48);
        m_miniCutoff = u32(h + 56);
        const quint32 miniFatStart = u32(h + 60);
        const quint32 miniFatSectors = u32(h + 64);
        quint32 difatSector = u32(h + 68);
        const quint32 difatSectors = u32(h + 72);
        if (fatSectors > sectorCount() || difatSectors > sectorCount() || miniFatSectors > sectorCount())
            damaged(QStringLiteral("sector counts beyond the file"));

        // The FAT's own sectors: 109 listed in the header, the rest in a chain of DIFAT sectors.
        std::vector<quint32> fatList;
        for (int i = 0; i < kHeaderDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(h + 76 + 4 * i));
        const int perSector = m_sectorSize / 4;
        quint32 seen = 0;
        while (fatList.size() < fatSectors) {
            if (difatSector > kMaxRegSect || difatSector >= sectorCount() || ++seen > difatSectors)
                damaged(QStringLiteral("broken DIFAT chain"));
            const char *s = sector(difatSector);
            for (int i = 0; i < perSector - 1 && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32(s + 4 * i));
            difatSector = u32(s + 4 * (perSector - 1));
        }
        m_fat.reserve(fatList.size() * size_t(perSector));
        for (quint32 fs : fatList) {
            if (fs >= sectorCount())
                damaged(QStringLiteral("FAT sector beyond the file"));
            const char *s = sector(fs);
            for (int i = 0; i < perSector; ++i)
                m_fat.push_back(u32(s + 4 * i));
        }

        const QByteArray dir = chain(dirStart, m_fat, 0, false);
        for (qsizetype at = 0; at + kDirEntrySize <= dir.size(); at += kDirEntrySize) {
            const char *e = dir.constData() + at;
            DirEntry d;
            const int nameBytes = std::min<int>(u16(e + 64), 64);
            for (int i = 0; i + 1 < nameBytes; i += 2) {
                const char16_t ch = u16(e + i);
                if (ch == 0)
                    break;
                d.name += QChar(ch);
            }
            d.type = quint8(e[66]);
            d.start = u32(e + 116);
            d.size = u32(e + 120);
            if (m_sectorSize == 4096)
                d.size |= quint64(u32(e + 124)) << 32;
            m_entries.push_back(d);
        }
        if (m_entries.empty() || m_entries[0].type != 5)
            damaged(QStringLiteral("no root storage"));
        if (miniFatSectors > 0)
            m_miniFatBytes = chain(miniFatStart, m_fat, 0, false);
        for (qsizetype i = 0; i + 4 <= m_miniFatBytes.size(); i += 4)
            m_miniFat.push_back(u32(m_miniFatBytes.constData() + i));
    }

    const DirEntry *find(const QString &name) const
    {
        for (const DirEntry &d : m_entries)
            if (d.type == 2 && d.name.compare(name, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    }

    QByteArray stream(const DirEntry &d)
    {
        if (d.size >= m_miniCutoff)
            return chain(d.start, m_fat, d.size, true);
        // Small streams live in the mini stream, which is the root entry's chain.
        if (m_miniStream.isNull())
            m_miniStream = chain(m_entries[0].start, m_fat, m_entries[0].size, true);
        return miniChain(d.start, d.size);
    }

private:
    const QByteArray &m_file;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = kMiniCutoff;
    std::vector<quint32> m_fat, m_miniFat;
    QByteArray m_miniFatBytes, m_miniStream;
    std::vector<DirEntry> m_entries;

    bool looks() const { return CompoundFile::looksLikeCompoundFile(m_file) && m_file.size() >= 512; }
    quint32 sectorCount() const { return quint32((m_file.size() - 512) / m_sectorSize); }
    const char *sector(quint32 n) const { return m_file.constData() + 512 + qsizetype(n) * m_sectorSize; }

    // Follows a chain of sectors; a chain longer than the table has a loop. With exact, the
    // stream must hold size bytes.
    QByteArray chain(quint32 start, const std::vector<quint32> &fat, quint64 size, bool exact) const
    {
        QByteArray out;
        if (exact) {
            if (size > quint64(m_file.size()))
                damaged(QStringLiteral("stream longer than the file"));
            out.reserve(qsizetype(size));
        }
        quint32 n = start;
        size_t steps = 0;
        while (n != kEndOfChain) {
            if (n >= fat.size() || n >= sectorCount())
                damaged(QStringLiteral("sector chain leaves the file"));
            if (++steps > fat.size())
                damaged(QStringLiteral("sector chain runs in a loop"));
            out.append(sector(n), m_sectorSize);
            if (exact && quint64(out.size()) >= size)
                break;
            n = fat[n];
        }
        if (exact) {
            if (quint64(out.size()) < size)
                damaged(QStringLiteral("stream shorter than its size"));
            out.truncate(qsizetype(size));
        }
        return out;
    }

    QByteArray miniChain(quint32 start, quint64 size) const
    {
        constexpr int kMini = 64;
        QByteArray out;
        quint32 n = start;
        size_t steps = 0;
        while (quint64(out.size()) < size) {
            if (n >= m_miniFat.size() || (qsizetype(n) + 1) * kMini > m_miniStream.size())
                damaged(QStringLiteral("mini sector chain leaves the stream"));
            if (++steps > m_miniFat.size())
                damaged(QStringLiteral("mini sector chain runs in a loop"));
            out.append(m_miniStream.constData() + qsizetype(n) * kMini, kMini);
            n = m_miniFat[n];
        }
        out.truncate(qsizetype(size));
        return out;
    }
};

void putU32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

void putU16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

} // namespace

bool CompoundFile::looksLikeCompoundFile(const QByteArray &head)
{
    return head.startsWith(QByteArray(kSignature, 8));
}

QByteArray CompoundFile::readStream(const QByteArray &file, const QString &name)
{
    Reader reader(file);
    const DirEntry *d = reader.find(name);
    if (!d)
        damaged(QStringLiteral("no \"%1\" stream").arg(name));
    return reader.stream(*d);
}

bool CompoundFile::hasStream(const QByteArray &file, const QString &name)
{
    try {
        return Reader(file).find(name) != nullptr;
    } catch (const SheetError &) {
        return false;
    }
}

QByteArray CompoundFile::writeStream(const QString &name, const QByteArray &content)
{
    return writeStreams({{name, content}});
}

QByteArray CompoundFile::writeStreams(const std::vector<std::pair<QString, QByteArray>> &streams)
{
    constexpr int kSector = 512;
    constexpr int kPerSector = kSector / 4;
    if (streams.empty() || streams.size() > 3)
        damaged(QStringLiteral("one to three streams"));
    // Streams under the cutoff would go to the mini stream; padding keeps them in plain sectors.
    std::vector<QByteArray> padded;
    std::vector<quint32> firstSector;
    quint32 streamSectors = 0;
    for (const auto &[name, content] : streams) {
        QByteArray stream = content;
        if (stream.size() < qsizetype(kMiniCutoff))
            stream.append(QByteArray(kMiniCutoff - stream.size(), '\0'));
        firstSector.push_back(streamSectors);
        streamSectors += quint32((stream.size() + kSector - 1) / kSector);
        padded.push_back(stream);
    }
    const quint32 dirSectors = 1;
    // FAT and DIFAT sectors count themselves: grow until they cover everything.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needFat = (total + kPerSector - 1) / kPerSector;
        const quint32 needDifat =
            needFat > quint32(kHeaderDifat) ? (needFat - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Layout: streams, directory, FAT, DIFAT.
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 total = difatStart + difatSectors;

    QByteArray out(512 + qsizetype(total) * kSector, '\0');
    out.replace(0, 8, QByteArray(kSignature, 8));
    putU16(out, 24, 0x003E); // minor version
    putU16(out, 26, 0x0003); // major version: 512-byte sectors
    putU16(out, 28, 0xFFFE); // little-endian
    putU16(out, 30, 9);
    putU16(out, 32, 6);
    putU32(out, 44, fatSectors);
    putU32(out, 48, dirStart);
    putU32(out, 56, kMiniCutoff);
    putU32(out, 60, kEndOfChain);
    putU32(out, 64, 0);
    putU32(out, 68, difatSectors ? difatStart : kEndOfChain);
    putU32(out, 72, difatSectors);
    for (int i = 0; i < kHeaderDifat; ++i)
        putU32(out, 76 + 4 * i, quint32(i) < fatSectors ? fatStart + quint32(i) : kFreeSect);
    auto sectorAt = [](quint32 n) { return 512 + qsizetype(n) * kSector; };

    std::vector<quint32> fat(size_t(fatSectors) * kPerSector, kFreeSect);
    for (size_t k = 0; k < padded.size(); ++k) {
        out.replace(sectorAt(firstSector[k]), padded[k].size(), padded[k]);
        const quint32 first = firstSector[k];
        const quint32 end = first + quint32((padded[k].size() + kSector - 1) / kSector);
        for (quint32 i = first; i < end; ++i)
            fat[i] = i + 1 < end ? i + 1 : kEndOfChain;
    }
    fat[dirStart] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifSect;
    for (size_t i = 0; i < fat.size(); ++i)
        putU32(out, sectorAt(fatStart) + qsizetype(i) * 4, fat[i]);
    // DIFAT sectors: FAT sector numbers past the first 109, the last slot chaining on.
    quint32 listed = kHeaderDifat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        const qsizetype base = sectorAt(difatStart + d);
        for (int i = 0; i < kPerSector - 1; ++i, ++listed)
            putU32(out, base + 4 * i, listed < fatSectors ? fatStart + listed : kFreeSect);
        putU32(out, base + 4 * (kPerSector - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }

    // Directory: the root storage and the streams as its children, a tree ordered by name length
    // and then by upper-case name: the middle one on top, black, the others red beside it.
    const qsizetype dir = sectorAt(dirStart);
    auto entry = [&](int slot, const QString &entryName, int type, bool black, quint32 left, quint32 right,
                     quint32 child, quint32 start, quint32 size) {
        const qsizetype e = dir + slot * kDirEntrySize;
        const QString n = entryName.left(31);
        for (int i = 0; i < n.size(); ++i)
            putU16(out, e + 2 * i, n.at(i).unicode());
        putU16(out, e + 64, quint16((n.size() + 1) * 2));
        out[e + 66] = char(type);
        out[e + 67] = black ? 1 : 0;
        putU32(out, e + 68, left);
        putU32(out, e + 72, right);
        putU32(out, e + 76, child);
        putU32(out, e + 116, start);
        putU32(out, e + 120, size);
    };
    for (int slot = 0; slot < 4; ++slot) {
        const qsizetype e = dir + slot * kDirEntrySize;
        putU32(out, e + 68, kFreeSect);
        putU32(out, e + 72, kFreeSect);
        putU32(out, e + 76, kFreeSect);
    }
    std::vector<int> order(streams.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::sort(order.begin(), order.end(), [&streams](int a, int b) {
        const QString x = streams[size_t(a)].first.left(31).toUpper(), y = streams[size_t(b)].first.left(31).toUpper();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    const int top = order[order.size() / 2];
    entry(0, QStringLiteral("Root Entry"), 5, true, kFreeSect, kFreeSect, quint32(top + 1), kEndOfChain, 0);
    for (size_t k = 0; k < streams.size(); ++k) {
        quint32 left = kFreeSect, right = kFreeSect;
        if (int(k) == top) {
            const size_t at = order.size() / 2;
            if (at > 0)
                left = quint32(order[at - 1] + 1);
            if (at + 1 < order.size())
                right = quint32(order[at + 1] + 1);
        }
        entry(int(k) + 1, streams[k].first, 2, int(k) == top, left, right, kFreeSect, firstSector[k],
              quint32(padded[k].size()));
    }
    return out;
}

} // namespace sheet
