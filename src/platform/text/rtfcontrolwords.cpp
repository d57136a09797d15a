/*
 * Maps each RTF control word's name to the Word it stands for, the WordKind that groups it, a
 * fourth number and, for some destinations, a fifth field set to true. Several names share one
 * Word and are told apart by that fourth number: \scaps and \caps are both Word::Caps, with 1 and
 * 2, and the \sbk words are all Word::SectionBreak. Other names are plain synonyms, such as \cb
 * and \chcbpat, or the section's \pgwsxn beside the document's \paperw. findControlWord builds its
 * index on the first call and searches it by name on every call; the underline and border line
 * words are generated there rather than listed in the table.
 */
#include "rtfcontrolwords.h"

#include "textdocument.h"
#include "textformats.h"

#include <QTextListFormat>
#include <QTextOption>
#include <algorithm>
#include <utility>
#include <vector>

namespace wp::rtf {
namespace {

using K = WordKind;
using W = Word;

// clang-format off
const ControlWord kWords[] = {
    // Destinations.
    {"fonttbl", W::FontTable, K::Destination},
    {"colortbl", W::ColorTable, K::Destination},
    {"listtable", W::ListTable, K::Destination, 0, true},
    {"listoverridetable", W::ListOverrideTable, K::Destination, 0, true},
    {"stylesheet", W::StyleSheet, K::Destination},
    {"info", W::Skipped, K::Destination},
    {"listtext", W::Skipped, K::Destination},
    {"pntext", W::Skipped, K::Destination},
    {"fldinst", W::FieldInstruction, K::Destination, 0, true},
    {"objdata", W::Skipped, K::Destination},
    {"nonshppict", W::Skipped, K::Destination},
    {"nonesttables", W::Skipped, K::Destination},
    {"nesttableprops", W::NestedTableProps, K::Destination, 0, true},
    {"xmlnstbl", W::Skipped, K::Destination},
    {"rsidtbl", W::Skipped, K::Destination},
    {"generator", W::Skipped, K::Destination},
    {"themedata", W::Skipped, K::Destination},
    {"colorschememapping", W::Skipped, K::Destination},
    {"latentstyles", W::Skipped, K::Destination},
    {"datastore", W::Skipped, K::Destination},
    {"pgdsctbl", W::Skipped, K::Destination},
    {"revtbl", W::Skipped, K::Destination},
    {"filetbl", W::Skipped, K::Destination},
    // Footnotes are kept apart from the text; index and contents entries are not text at all.
    {"footnote", W::Footnote, K::Destination, 0, true},
    {"ftnsep", W::FootnoteSeparator, K::Destination, 0, true},
    {"xe", W::Skipped, K::Destination},
    {"tc", W::Skipped, K::Destination},
    {"tcn", W::Skipped, K::Destination},
    {"header", W::Header, K::Destination},
    {"headerl", W::HeaderLeft, K::Destination},
    {"headerr", W::HeaderRight, K::Destination},
    {"headerf", W::HeaderFirst, K::Destination},
    {"footer", W::Footer, K::Destination},
    {"footerl", W::FooterLeft, K::Destination},
    {"footerr", W::FooterRight, K::Destination},
    {"footerf", W::FooterFirst, K::Destination},
    {"pict", W::Picture, K::Destination},
    {"pn", W::Numbering, K::Destination, 0, true},
    {"object", W::Object, K::Destination},
    {"result", W::Result, K::Destination},
    {"wpfrm", W::OwnFrame, K::Destination, 0, true},
    {"wphf", W::OwnHeaderFooters, K::Destination, 0, true},
    {"shppict", W::ShapePicture, K::Wrapper, 0, true},
    {"shpinst", W::ShapeInstance, K::Destination, 0, true},
    {"sn", W::ShapeName, K::Destination},
    {"sv", W::ShapeValue, K::Destination},
    {"shprslt", W::ShapeResult, K::Destination},
    // Document and page.
    {"deff", W::DefaultFont, K::Document},
    {"deftab", W::DefaultTab, K::Document},
    {"htmautsp", W::LargerSpaceBetween, K::Document},
    {"uc", W::UnicodeSkip, K::Document},
    {"widowctrl", W::WidowControlDefault, K::Document},
    {"ansicpg", W::AnsiCodePage, K::Document},
    {"paperw", W::PaperWidth, K::PageSetup},
    {"paperh", W::PaperHeight, K::PageSetup},
    {"margl", W::MarginLeft, K::PageSetup},
    {"margr", W::MarginRight, K::PageSetup},
    {"margt", W::MarginTop, K::PageSetup},
    {"margb", W::MarginBottom, K::PageSetup},
    // The section's own page, as other word processors write it after \sectd: the first
    // section's wins over the document's.
    {"pgwsxn", W::PaperWidth, K::PageSetup},
    {"pghsxn", W::PaperHeight, K::PageSetup},
    {"marglsxn", W::MarginLeft, K::PageSetup},
    {"margrsxn", W::MarginRight, K::PageSetup},
    {"margtsxn", W::MarginTop, K::PageSetup},
    {"margbsxn", W::MarginBottom, K::PageSetup},
    {"headery", W::HeaderY, K::PageSetup},
    {"footery", W::FooterY, K::PageSetup},
    {"titlepg", W::TitlePage, K::PageSetup},
    {"lndscpsxn", W::Landscape, K::PageSetup},
    {"pgnrestart", W::PageNumberRestart, K::PageSetup},
    {"pgncont", W::PageNumberContinue, K::PageSetup},
    {"pgnstarts", W::PageNumberStart, K::PageSetup},
    {"pgndec", W::PageNumberStyle, K::PageSetup, PageNumberDecimal},
    {"pgnucrm", W::PageNumberStyle, K::PageSetup, PageNumberUpperRoman},
    {"pgnlcrm", W::PageNumberStyle, K::PageSetup, PageNumberLowerRoman},
    {"pgnucltr", W::PageNumberStyle, K::PageSetup, PageNumberUpperLetter},
    {"pgnlcltr", W::PageNumberStyle, K::PageSetup, PageNumberLowerLetter},
    {"cols", W::Columns, K::PageSetup},
    {"colsx", W::ColumnSpace, K::PageSetup},
    {"linebetcol", W::ColumnLine, K::PageSetup},
    {"colno", W::ColumnNumber, K::PageSetup},
    {"colw", W::ColumnWidth, K::PageSetup},
    {"colsr", W::ColumnRight, K::PageSetup},
    // Special characters.
    {"par", W::Paragraph, K::SpecialCharacter},
    {"chpgn", W::PageNumber, K::SpecialCharacter},
    {"ftnalt", W::Endnote, K::SpecialCharacter},
    {"sect", W::Section, K::SpecialCharacter},
    {"sectd", W::SectionDefault, K::SpecialCharacter},
    {"sbknone", W::SectionBreak, K::SpecialCharacter, 0},
    {"sbkpage", W::SectionBreak, K::SpecialCharacter, 1},
    {"sbkcol", W::SectionBreak, K::SpecialCharacter, SectionBreakColumn},
    {"sbkeven", W::SectionBreak, K::SpecialCharacter, SectionBreakEven},
    {"sbkodd", W::SectionBreak, K::SpecialCharacter, SectionBreakOdd},
    {"page", W::Page, K::SpecialCharacter},
    {"line", W::Symbol, K::SpecialCharacter, QChar::LineSeparator},
    {"column", W::Column, K::SpecialCharacter},
    {"tab", W::Symbol, K::SpecialCharacter, '\t'},
    {"emdash", W::Symbol, K::SpecialCharacter, 0x2014},
    {"endash", W::Symbol, K::SpecialCharacter, 0x2013},
    {"bullet", W::Symbol, K::SpecialCharacter, 0x2022},
    {"lquote", W::Symbol, K::SpecialCharacter, 0x2018},
    {"rquote", W::Symbol, K::SpecialCharacter, 0x2019},
    {"ldblquote", W::Symbol, K::SpecialCharacter, 0x201C},
    {"rdblquote", W::Symbol, K::SpecialCharacter, 0x201D},
    {"u", W::Unicode, K::SpecialCharacter},
    // Characters.
    {"plain", W::Plain, K::CharacterFormat},
    {"cs", W::CharacterStyle, K::CharacterFormat, 0, true},
    {"b", W::Bold, K::CharacterFormat},
    {"i", W::Italic, K::CharacterFormat},
    {"ulnone", W::UnderlineNone, K::CharacterFormat},
    {"strike", W::Strike, K::CharacterFormat},
    {"striked", W::StrikeDouble, K::CharacterFormat},
    {"scaps", W::Caps, K::CharacterFormat, 1},
    {"caps", W::Caps, K::CharacterFormat, 2},
    {"expndtw", W::Spacing, K::CharacterFormat},
    {"expnd", W::SpacingQuarterPoints, K::CharacterFormat},
    {"v", W::Hidden, K::CharacterFormat},
    {"fs", W::FontSize, K::CharacterFormat},
    {"f", W::Font, K::CharacterFormat},
    {"cf", W::Foreground, K::CharacterFormat},
    {"cb", W::Background, K::CharacterFormat},
    {"highlight", W::Highlight, K::CharacterFormat},
    {"chcbpat", W::Background, K::CharacterFormat},
    {"super", W::Superscript, K::CharacterFormat},
    {"sub", W::Subscript, K::CharacterFormat},
    {"nosupersub", W::NoSuperSub, K::CharacterFormat},
    {"outl", W::Effect, K::CharacterFormat, EffectOutline},
    {"shad", W::Effect, K::CharacterFormat, EffectShadow},
    {"embo", W::Effect, K::CharacterFormat, EffectEmboss},
    {"impr", W::Effect, K::CharacterFormat, EffectEngrave},
    {"rtlch", W::CharDirection, K::CharacterFormat, 1},
    {"ltrch", W::CharDirection, K::CharacterFormat, 2},
    {"af", W::AssociatedFont, K::CharacterFormat},
    {"afs", W::AssociatedSize, K::CharacterFormat},
    {"alang", W::AssociatedLanguage, K::CharacterFormat},
    {"hich", W::FontSlot, K::CharacterFormat},
    {"loch", W::FontSlot, K::CharacterFormat},
    {"dbch", W::FontSlot, K::CharacterFormat},
    // Paragraphs.
    {"pard", W::ParagraphDefault, K::ParagraphFormat},
    {"ql", W::Align, K::ParagraphFormat, Qt::AlignLeft},
    {"qc", W::Align, K::ParagraphFormat, Qt::AlignHCenter},
    {"qr", W::Align, K::ParagraphFormat, Qt::AlignRight},
    {"qj", W::Align, K::ParagraphFormat, Qt::AlignJustify},
    {"li", W::LeftIndent, K::ParagraphFormat},
    {"ri", W::RightIndent, K::ParagraphFormat},
    {"fi", W::FirstIndent, K::ParagraphFormat},
    {"sb", W::SpaceBefore, K::ParagraphFormat},
    {"sa", W::SpaceAfter, K::ParagraphFormat},
    {"sl", W::LineSpacing, K::ParagraphFormat},
    {"slmult", W::LineMultiple, K::ParagraphFormat},
    {"tqr", W::TabKind, K::ParagraphFormat, QTextOption::RightTab},
    {"tqc", W::TabKind, K::ParagraphFormat, QTextOption::CenterTab},
    {"tqdec", W::TabKind, K::ParagraphFormat, QTextOption::DelimiterTab},
    {"tx", W::TabStop, K::ParagraphFormat},
    {"tb", W::TabStop, K::ParagraphFormat},
    {"intbl", W::InTable, K::ParagraphFormat},
    {"itap", W::TableDepth, K::ParagraphFormat},
    {"ls", W::ListOverrideIndex, K::ParagraphFormat},
    {"ilvl", W::ListLevel, K::ParagraphFormat},
    {"pagebb", W::PageBreakBefore, K::ParagraphFormat},
    {"cbpat", W::Shading, K::ParagraphFormat},
    {"rtlpar", W::Direction, K::ParagraphFormat, 1},
    {"ltrpar", W::Direction, K::ParagraphFormat, 0},
    {"keepn", W::KeepNext, K::ParagraphFormat},
    {"s", W::Style, K::ParagraphFormat},
    {"sbasedon", W::StyleBasedOn, K::ParagraphFormat},
    {"snext", W::StyleNext, K::ParagraphFormat},
    {"outlinelevel", W::OutlineLevel, K::ParagraphFormat},
    {"keep", W::KeepTogether, K::ParagraphFormat},
    {"widctlpar", W::WidowControl, K::ParagraphFormat, 1},
    {"nowidctlpar", W::WidowControl, K::ParagraphFormat, 0},
    {"tldot", W::TabLeader, K::ParagraphFormat, LeaderDots},
    {"tlmdot", W::TabLeader, K::ParagraphFormat, LeaderMiddleDots},
    {"tlhyph", W::TabLeader, K::ParagraphFormat, LeaderHyphens},
    {"tlul", W::TabLeader, K::ParagraphFormat, LeaderUnderline},
    {"tlth", W::TabLeader, K::ParagraphFormat, LeaderThick},
    {"tleq", W::TabLeader, K::ParagraphFormat, LeaderEquals},
    // Borders.
    {"brdrt", W::BorderSide, K::Border, FrameTop},
    {"brdrb", W::BorderSide, K::Border, FrameBottom},
    {"brdrl", W::BorderSide, K::Border, FrameLeft},
    {"brdrr", W::BorderSide, K::Border, FrameRight},
    {"box", W::BorderBox, K::Border},
    {"clbrdrt", W::CellBorder, K::Border, FrameTop},
    {"clbrdrb", W::CellBorder, K::Border, FrameBottom},
    {"clbrdrl", W::CellBorder, K::Border, FrameLeft},
    {"clbrdrr", W::CellBorder, K::Border, FrameRight},
    {"trbrdrt", W::RowBorder, K::Border, FrameTop},
    {"trbrdrb", W::RowBorder, K::Border, FrameBottom},
    {"trbrdrl", W::RowBorder, K::Border, FrameLeft},
    {"trbrdrr", W::RowBorder, K::Border, FrameRight},
    {"trbrdrh", W::RowBorder, K::Border, FrameTop | FrameBottom},
    {"trbrdrv", W::RowBorder, K::Border, kInnerVertical},
    {"brdrcf", W::BorderColor, K::Border},
    {"brdrnone", W::BorderNone, K::Border},
    {"brdrw", W::BorderWidth, K::Border},
    {"brsp", W::BorderSpace, K::Border},
    // Tables.
    {"cell", W::Cell, K::Table},
    {"nestcell", W::NestedCell, K::Table},
    {"row", W::Row, K::Table},
    {"nestrow", W::NestedRow, K::Table},
    {"trowd", W::RowDefault, K::Table},
    {"cellx", W::CellRight, K::Table},
    {"trgaph", W::RowGap, K::Table},
    {"trleft", W::RowLeft, K::Table},
    {"trhdr", W::RowHeader, K::Table},
    {"trkeep", W::RowKeep, K::Table},
    {"ts", W::TableStyle, K::Table, 0, true},
    {"trpaddl", W::RowPadding, K::Table, PadLeft},
    {"trpaddt", W::RowPadding, K::Table, PadTop},
    {"trpaddr", W::RowPadding, K::Table, PadRight},
    {"trpaddb", W::RowPadding, K::Table, PadBottom},
    {"trpaddfl", W::RowPaddingUnit, K::Table, PadLeft},
    {"trpaddft", W::RowPaddingUnit, K::Table, PadTop},
    {"trpaddfr", W::RowPaddingUnit, K::Table, PadRight},
    {"trpaddfb", W::RowPaddingUnit, K::Table, PadBottom},
    // Word processors write a cell's top padding as \clpadl and its left as \clpadt.
    {"clpadl", W::CellPadding, K::Table, PadTop},
    {"clpadt", W::CellPadding, K::Table, PadLeft},
    {"clpadr", W::CellPadding, K::Table, PadRight},
    {"clpadb", W::CellPadding, K::Table, PadBottom},
    {"clpadfl", W::CellPaddingUnit, K::Table, PadTop},
    {"clpadft", W::CellPaddingUnit, K::Table, PadLeft},
    {"clpadfr", W::CellPaddingUnit, K::Table, PadRight},
    {"clpadfb", W::CellPaddingUnit, K::Table, PadBottom},
    {"clvmgf", W::VerticalMerge, K::Table, 1},
    {"clvmrg", W::VerticalMerge, K::Table, 2},
    {"clmgf", W::HorizontalMerge, K::Table, 1},
    {"clmrg", W::HorizontalMerge, K::Table, 2},
    {"clvertalt", W::CellAlign, K::Table, 0},
    {"clvertalc", W::CellAlign, K::Table, 1},
    {"clvertalb", W::CellAlign, K::Table, 2},
    {"clcbpat", W::CellShading, K::Table},
    // Pictures.
    {"pngblip", W::PictureKind, K::Picture, int(PictureFormat::Png)},
    {"jpegblip", W::PictureKind, K::Picture, int(PictureFormat::Jpeg)},
    {"dibitmap", W::PictureKind, K::Picture, int(PictureFormat::Dib)},
    {"wmetafile", W::PictureKind, K::Picture, int(PictureFormat::Wmf)},
    {"emfblip", W::PictureKind, K::Picture, int(PictureFormat::Emf)},
    {"macpict", W::PictureKind, K::Picture, int(PictureFormat::MacPict)},
    {"wbitmap", W::PictureKind, K::Picture, int(PictureFormat::WBitmap)},
    {"pmmetafile", W::PictureKind, K::Picture, int(PictureFormat::OsMetafile)},
    {"picw", W::PictureWidth, K::Picture},
    {"pich", W::PictureHeight, K::Picture},
    {"picwgoal", W::PictureGoalWidth, K::Picture},
    {"pichgoal", W::PictureGoalHeight, K::Picture},
    {"picscalex", W::PictureScaleX, K::Picture},
    {"picscaley", W::PictureScaleY, K::Picture},
    {"bin", W::Binary, K::Picture},
    {"shpleft", W::ShapeLeft, K::Picture},
    {"shptop", W::ShapeTop, K::Picture},
    {"shpright", W::ShapeRight, K::Picture},
    {"shpbottom", W::ShapeBottom, K::Picture},
    // Paragraph numbering.
    {"pnlvlblt", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListDisc},
    {"pndec", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListDecimal},
    {"pnlcltr", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListLowerAlpha},
    {"pnucltr", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListUpperAlpha},
    {"pnlcrm", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListLowerRoman},
    {"pnucrm", W::NumberingStyle, K::ParagraphNumbering, QTextListFormat::ListUpperRoman},
    {"pnlvlbody", W::NumberingBody, K::ParagraphNumbering, QTextListFormat::ListDecimal},
    // Font table.
    {"fcharset", W::FontCharset, K::FontTable},
    {"cpg", W::FontCodePage, K::FontTable},
    // Colour table.
    {"red", W::Red, K::ColorTable},
    {"green", W::Green, K::ColorTable},
    {"blue", W::Blue, K::ColorTable},
    // List tables.
    {"list", W::List, K::ListTable},
    {"listlevel", W::ListLevelEntry, K::ListTable},
    {"levelnfc", W::LevelNumberFormat, K::ListTable},
    {"levelnfcn", W::LevelNumberFormat, K::ListTable},
    {"listid", W::ListId, K::ListTable},
    {"levelstartat", W::LevelStartAt, K::ListTable},
    {"lfolevel", W::OverrideLevel, K::ListTable},
    {"levelfollow", W::LevelFollow, K::ListTable},
    {"leveljc", W::LevelAlign, K::ListTable},
    {"leveljcn", W::LevelAlign, K::ListTable},
    {"leveltext", W::LevelText, K::Destination},

    {"listoverride", W::ListOverride, K::ListOverride},
};
// clang-format on

} // namespace

// Looks up a name by binary search over every known word, sorted byte by byte, and returns the
// entry only on an exact match. A name that is merely the beginning of a longer one, as "brdr" is
// of "brdrt", lands on the longer name and gets null unless it is listed itself. An empty or
// unknown name also gets null. The returned pointer refers to static storage and stays valid for
// the rest of the program.
const ControlWord *findControlWord(QByteArrayView name)
{
    // By name, with each name's length measured once.
    static const std::vector<std::pair<QByteArrayView, const ControlWord *>> sorted = [] {
        // Each pair holds a view of a name together with the entry it belongs to. The view
        // measures the C string's length once here, so later comparisons need no strlen. The
        // table's entries have static storage, so pointers into it stay valid after this lambda
        // returns.
        std::vector<std::pair<QByteArrayView, const ControlWord *>> v;
        // Every listed word goes in first; the generated underline and border words follow below,
        // and the sort puts them all in one order.
        for (const ControlWord &w : kWords)
            v.push_back({QByteArrayView(w.name), &w});
        // The underline words, each with its kind.
        static std::vector<ControlWord> underlines;
        // The vector is static because the index keeps pointers to its elements and views of their
        // names after the lambda ends. It holds one entry per underline kind, from UnderlineSingle
        // up to but not including kUnderlineKinds, named by kUnderlineWords. The kind itself goes
        // in the entry's fourth number, so every underline word shares Word::Underline.
        for (int kind = UnderlineSingle; kind < kUnderlineKinds; ++kind)
            underlines.push_back({kUnderlineWords[kind], W::Underline, K::CharacterFormat, kind});
        // Pointers are taken only in this separate loop, after every push_back above has finished.
        // A push_back can reallocate and move the earlier elements, so a pointer taken while the
        // vector was still growing could be left dangling.
        for (const ControlWord &w : underlines)
            v.push_back({QByteArrayView(w.name), &w});
        // The border line words, each with its kind.
        static std::vector<ControlWord> borders;
        // Same pattern for border line styles: one entry per BorderKind from 0 to Count minus 1.
        // Each is named by borderKindWord and carries its kind as the fourth number under
        // Word::BorderLine. This vector is static too, because the index points into it.
        for (int kind = 0; kind < int(BorderKind::Count); ++kind)
            borders.push_back({borderKindWord(BorderKind(kind)), W::BorderLine, K::Border, kind});
        // As with the underlines, pointers are taken only once the borders vector has stopped
        // growing.
        for (const ControlWord &w : borders)
            v.push_back({QByteArrayView(w.name), &w});
        // The order is QByteArrayView's byte-wise comparison, the same one the lower_bound below
        // uses; the search is only correct if both use that order. If a name appeared twice, both
        // copies would end up side by side, but std::sort does not fix which of them comes first.
        std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // The finished index is moved into the function's static. Its initialisation runs once and
        // is thread-safe under C++11 rules, so concurrent first calls all see a complete, sorted
        // index.
        return v;
    }();
    // The comparator compares an index entry with the bare name, so the search needs no dummy pair
    // to look for. It returns the first entry whose name is not less than the one sought, or the
    // end when every name is smaller.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const auto &w, QByteArrayView n) { return w.first < n; });
    // An end iterator or an inequality both mean the name is not known; for example "bo" would
    // stop on some later name such as "box" and get null.
    return it != sorted.end() && it->first == name ? it->second : nullptr;
}

} // namespace wp::rtf
