// A cell's key in the dependency index and in recalculation: sheet id, row and column in one
// 64-bit number, so that keys hash and compare as integers.
#pragma once

#include <QHash>
#include <QtGlobal>

namespace sheet {

class CellKey {
public:
    constexpr CellKey() = default;
    constexpr CellKey(int sheetId, int row, int col)
        : m_bits((quint64(quint32(sheetId)) << 32) | (quint64(quint32(row)) << 9) | quint64(quint32(col)))
    {
    }
    constexpr int sheetId() const { return int(m_bits >> 32); }
    constexpr int row() const { return int((m_bits >> 9) & 0x7FFFFF); }
    constexpr int col() const { return int(m_bits & 0x1FF); }
    constexpr quint64 bits() const { return m_bits; }
    constexpr bool operator==(const CellKey &) const = default;

private:
    quint64 m_bits = 0; // sheet id in the high half; row in 23 bits; column in 9 bits
};

inline size_t qHash(CellKey key, size_t seed = 0)
{
    return ::qHash(key.bits(), seed);
}

} // namespace sheet
