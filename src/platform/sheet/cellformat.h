// The format of a cell: font, alignment, number format, borders, pattern, protection.
#pragma once

#include <QHashFunctions>
#include <QString>

namespace sheet {

enum HAlign {
    AlignGeneral = 1,
    AlignLeft = 2,
    AlignCenter = 3,
    AlignRight = 4,
    AlignFill = 5,
    AlignJustify = 6,
    AlignCenterAcross = 7
};
enum VAlign { VAlignTop = 1, VAlignCenter = 2, VAlignBottom = 3 };
enum FillPattern { PatternNone = 0, PatternSolid = 1 }; // further codes are hatchings
enum BorderSide { BorderTop = 0, BorderLeft = 1, BorderBottom = 2, BorderRight = 3 };
enum BorderStyle {
    BorderNone = 0,
    BorderThin = 1,
    BorderMedium = 2,
    BorderDashed = 3,
    BorderDotted = 4,
    BorderThick = 5,
    BorderDouble = 6,
    BorderHair = 7
};

struct CellFormat {
    QString fontName = QStringLiteral("Arial");
    int fontSize = 200; // twentieths of a point
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeout = false;
    quint32 fontColor = 0; // 0x00BBGGRR
    int alignHorizontal = AlignGeneral;
    int alignVertical = VAlignBottom;
    bool wordWrap = false;
    int orientation = 0;
    QString numberFormat = QStringLiteral("General");
    int border[4] = {0, 0, 0, 0}; // by BorderSide
    quint32 borderColor[4] = {0, 0, 0, 0};
    int pattern = PatternNone; // FillPattern
    quint32 patternFG = 0xFFFFFF;
    quint32 patternBG = 0xFFFFFF;
    bool mergeCells = false; // reported for the active cell; applying it merges the selection
    bool protectionLocked = true;
    bool protectionHidden = false;

    bool operator==(const CellFormat &o) const
    {
        for (int i = 0; i < 4; ++i)
            if (border[i] != o.border[i] || borderColor[i] != o.borderColor[i])
                return false;
        return fontName == o.fontName && fontSize == o.fontSize && fontBold == o.fontBold &&
               fontItalic == o.fontItalic && fontUnderline == o.fontUnderline && fontStrikeout == o.fontStrikeout &&
               fontColor == o.fontColor && alignHorizontal == o.alignHorizontal && alignVertical == o.alignVertical &&
               wordWrap == o.wordWrap && orientation == o.orientation && numberFormat == o.numberFormat &&
               pattern == o.pattern && patternFG == o.patternFG && patternBG == o.patternBG &&
               mergeCells == o.mergeCells && protectionLocked == o.protectionLocked &&
               protectionHidden == o.protectionHidden;
    }
};

inline size_t qHash(const CellFormat &f, size_t seed = 0)
{
    QtPrivate::QHashCombine h;
    seed = h(seed, f.fontName);
    seed = h(seed, f.fontSize);
    seed = h(seed, (f.fontBold ? 1 : 0) | (f.fontItalic ? 2 : 0) | (f.fontUnderline ? 4 : 0) |
                       (f.fontStrikeout ? 8 : 0) | (f.wordWrap ? 16 : 0) | (f.mergeCells ? 32 : 0) |
                       (f.protectionLocked ? 64 : 0) | (f.protectionHidden ? 128 : 0));
    seed = h(seed, f.fontColor);
    seed = h(seed, f.alignHorizontal * 16 + f.alignVertical);
    seed = h(seed, f.orientation);
    seed = h(seed, f.numberFormat);
    for (int i = 0; i < 4; ++i) {
        seed = h(seed, f.border[i]);
        seed = h(seed, f.borderColor[i]);
    }
    seed = h(seed, f.pattern);
    seed = h(seed, f.patternFG);
    seed = h(seed, f.patternBG);
    return seed;
}

} // namespace sheet
