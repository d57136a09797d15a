#pragma once
// The RTF reader's parser: it follows the groups of a file, hands each control word to the handler
// of its kind (see rtfcontrolwords.h) and collects the stories in the reader's own terms
// (rtfstory.h). It touches no document but the one that collects the pictures, so a damaged file
// changes nothing.
#include "rtfcontrolwords.h"
#include "rtfreader.h"
#include "rtfstory.h"
#include "rtftokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace wp::rtf {

// What a group's text means.
enum Dest {
    DestBody,
    DestStory, // a header or footer; the state's story index says which
    DestFontTable,
    DestColorTable,
    DestPict,
    DestSkip,
    DestNoteSeparator, // {\*\ftnsep}: skipped, but a \chftnsep inside asks for the line above the notes
    DestPn,
    DestObject,
    DestOwnFrame,
    DestListTable,
    DestListOverride,
    DestFieldInstruction,
    DestFootnote,
    DestLevelText, // a list level's number text (\leveltext)
    DestStyleSheet,
    DestShape,      // a drawing shape's properties (\shpinst): only its picture is read
    DestShapeName,  // a shape property's name (\sn)
    DestShapeValue, // the value of a shape's picture property (\sv of "pib")
};

// The character formats a paragraph's style gives text that has not set them itself since \plain,
// one bit each (State::charGiven).
enum CharGiven : quint32 {
    GivenBold = 1u << 0,
    GivenItalic = 1u << 1,
    GivenStrike = 1u << 2,
    GivenUnderline = 1u << 3,
    GivenStrikeDouble = 1u << 4,
    GivenCaps = 1u << 5,
    GivenSmallCaps = 1u << 6,
    GivenHidden = 1u << 7,
    GivenSpacing = 1u << 8,
    GivenSize = 1u << 9,
    GivenFont = 1u << 10,
    GivenColor = 1u << 11,
    GivenBackground = 1u << 12, // the colour and whether it is a highlighter's
    GivenVerticalAlign = 1u << 13,
    GivenDirection = 1u << 14,
    GivenAssocFont = 1u << 15,
    GivenAssocSize = 1u << 16,
    GivenAssocLang = 1u << 17,
    GivenRaise = 1u << 18,
    GivenScale = 1u << 19,
    GivenKerning = 1u << 20,
    GivenAssocBold = 1u << 21,
    GivenAssocItalic = 1u << 22,
};

// Which entry of a list table a group describes.
enum ListGroup { NoListGroup, ListEntryGroup, ListOverrideGroup };

// Number formats of list levels (\levelnfc), as the file writes them.
enum LevelNumberFormat {
    NfcDecimal = 0,
    NfcUpperRoman = 1,
    NfcLowerRoman = 2,
    NfcUpperLetter = 3,
    NfcLowerLetter = 4,
    NfcBullet = 23,
    NfcNone = 255,
};

// A level of a list-table list: its number format and the text before and after its number.
struct ListLevel {
    int nfc = NfcBullet;
    QString prefix;
    QString suffix = QStringLiteral(".");
    int start = 1;
    QString text;       // the whole number text: characters below 9 stand for the levels' numbers
    int li = 0, fi = 0; // the indents of the level's items
    int follow = 0;     // ListFollow: what stands between the number and the text
    int align = 0;      // ListAlign: the number left, centred or right at the first-line indent
    QString bullet;     // the whole text of a level without numbers: its bullet
    int font = -1;      // the font of its number or bullet, by font table index
    int halfPoints = 0; // the size of its number or bullet; 0 its text's
};

// The state a group starts with and restores when it ends.
struct State {
    Dest dest = DestBody;
    int story = BodyStory;
    int section = 0; // whose header or footer the story is: 0 the first section's, else Content::sections
    CharState cs;
    // The character formats the text has set since \plain (CharGiven bits, and the CharEffect
    // bits of its effects); the others are those of the paragraph's style.
    quint32 charGiven = 0;
    int effectsGiven = 0;
    ParaState ps;
    int uc = 1;
    ListGroup listGroup = NoListGroup;
    bool nestedRowProps = false;           // in \nesttableprops: the row being defined is a nested table's
    int styleBasedOn = -1, styleNext = -1; // of the stylesheet entry being read
    StyleKind styleKind = StyleKind::Paragraph;
    bool styleSizeGiven = false, styleFontGiven = false; // the entry being read names a size, a font
    bool otherScriptFont = false;                        // after \hich, \loch or \dbch: \af is not the associated font
    // After \rtlch: \f, \fs, \b and \i (and \af, \afs, \ab, \ai) are right-to-left and complex script text's.
    bool rightToLeftChars = false;
};

// A control word's number: 0 when the word has none.
struct Param {
    bool given = false;
    int value = 0;
    // Toggles such as \b and \b0: on without a number.
    bool on() const { return (given ? value : 1) != 0; }
};

struct Picture {
    QByteArray data;
    int nibble = -1;
    PictureFormat format = PictureFormat::None;
    Param kindParam; // the kind word's number: \wmetafile8
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    bool overflow = false;
};

class Parser {
public:
    // Pictures are added to `pictures` under the names the stories use.
    Parser(TextDocument &pictures, const QByteArray &in, const RtfLimits &limits)
        : m_pictures(pictures), m_tokens(in), m_limits(limits)
    {
    }

    LoadResult parse();

    Content content;

private:
    TextDocument &m_pictures;
    Tokenizer m_tokens;
    RtfLimits m_limits;
    std::vector<State> m_stack;
    State m_st;
    bool m_started = false;
    QString m_textRun; // text read since the last control word or group boundary
    int m_skipChars = 0;
    int m_defaultFont = 0;
    bool m_defaultFontGiven = false; // \deff: text takes that font, not its paragraph style's
    int m_codePage = 1252;           // \ansicpg: the code page of 8-bit text
    QHash<int, int> m_fontCodePages; // fonts whose character set has a code page of its own
    LoadResult m_error;
    // Font and colour tables.
    QString m_fontName;
    int m_fontIndex = -1;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    // Borders: the side bit of the last \brdrX, or kCellBorders or kRowBorders after a cell or row
    // border word, whose side is m_tableBorderSide.
    static constexpr int kCellBorders = -1;
    static constexpr int kRowBorders = -2;
    int m_borderTarget = 0;
    int m_tableBorderSide = 0;
    int m_rowSides = 0;        // of \trbrdrX
    int m_nextCellSides = 0;   // of \clbrdrX before the next \cellx
    int m_paraBorderSides = 0; // the paragraph sides the last \brdrX or \box names
    // The lines of the row's sides by rowLineIndex, of the next cell's and of each cell's.
    RowSideLines m_rowLines{};
    SideLines m_nextCellLines{};
    std::vector<SideLines> m_cellLines;
    std::vector<int> m_cellx;
    std::vector<int> m_cellSides;
    // Cell padding: the row's (\trgaph, \trpaddX) and that of the cell the next \cellx ends, each
    // side with its unit word; then each cell's own, -1 where it has none. Vertical merges alike.
    int m_rowGap = -1;
    int m_rowLeft = 0;  // \trleft
    int m_rowAlign = 0; // \trql 0, \trqc 1, \trqr 2
    bool m_rowHeader = false, m_rowKeep = false, m_rowRightToLeft = false;
    int m_rowHeight = 0; // \trrh: twips, at least where more than 0, exactly where less
    int m_rowStyle = -1; // \tsN
    std::array<int, PadSides> m_rowPad{-1, -1, -1, -1}, m_nextCellPad{-1, -1, -1, -1};
    std::array<int, PadSides> m_rowPadUnit{}, m_nextCellPadUnit{};
    std::vector<std::array<int, PadSides>> m_cellPads;
    int m_nextCellMerge = 0;
    std::vector<int> m_cellMerges;
    int m_nextCellJoin = 0; // horizontal merges alike
    std::vector<int> m_cellJoins;
    int m_nextCellAlign = 0;
    int m_nextCellShade = 0; // \clcbpat's colour table index; 0 none
    std::vector<int> m_cellShades;
    bool m_sectionNewPage = true; // the section being read starts on a new page
    int m_section = 0;            // the section being read: 0 the first, else its number in content.sections
    int m_columnNumber = 1;       // the column \colw and \colsr set
    std::vector<int> m_cellAligns;
    // The row properties being read, kept while a nested table's row defines its own (everything
    // \trowd sets back).
    struct RowDefinition {
        std::vector<int> cellx, cellSides, cellMerges, cellJoins, cellAligns;
        std::vector<std::array<int, PadSides>> cellPads;
        int rowSides, nextCellSides, borderTarget, tableBorderSide, rowGap, rowLeft;
        bool rowHeader, rowKeep, rowRightToLeft;
        int rowHeight;
        int rowStyle;
        std::array<int, PadSides> rowPad, nextCellPad, rowPadUnit, nextCellPadUnit;
        int nextCellMerge, nextCellJoin, nextCellAlign;
        std::vector<int> cellShades;
        int nextCellShade;
        RowSideLines rowLines;
        SideLines nextCellLines;
        std::vector<SideLines> cellLines;
        int rowAlign;
    };
    std::vector<RowDefinition> m_outerRows;
    RowDefinition rowDefinition() const;
    void setRowDefinition(const RowDefinition &d);
    // The picture being read.
    Picture m_pict;
    // The list table: the levels of each list, and which list each override names.
    QHash<int, std::vector<ListLevel>> m_listLevels;
    QHash<int, int> m_overrides;
    std::vector<ListLevel> m_curLevels;
    QString m_levelText; // the \leveltext being read
    int m_curListId = 0, m_ovListId = 0, m_ovLs = 0;
    // The start numbers overrides give their levels (\lfolevel … \levelstartat), by override.
    QHash<int, QHash<int, int>> m_overrideStarts;
    QHash<int, int> m_ovStarts;
    int m_ovLevel = -1;
    // What the file has made so far, against the limits of a whole file.
    int m_paragraphs = 0;
    int m_cells = 0;
    qint64 m_pictureMemory = 0;
    // The field instruction and footnote being read, and whether the field's result had text.
    QString m_fieldInstruction;
    static constexpr int kMaxFieldInstruction = 4096; // long enough for a web address
    QString m_footnote;
    std::vector<FootnoteRun> m_footnoteRuns;
    std::vector<ParaState> m_footnoteParas; // the formats of the note's paragraphs ended so far
    bool m_endnote = false;
    int m_noteCounts[2] = {0, 0}; // footnotes and endnotes read so far
    bool m_fieldHasText = false;
    // The drawing shape being read: its extent in twips as \shpleft … \shpbottom give it, the
    // property whose name is being read, and whether its picture was taken (then its fallback
    // result, \shprslt, is the same picture again and is skipped).
    int m_shapeLeft = 0, m_shapeTop = 0, m_shapeRight = 0, m_shapeBottom = 0;
    QString m_shapeProperty;
    bool m_shapeTookPicture = false;
    // The shape's own words, kept with its picture: where they start in the input (after
    // \shpinst), how deep its group stands, where the property group being read started, where
    // the property that held the picture starts and ends, and the picture's run in the paragraph.
    static constexpr qsizetype kMaxShapeWords = 32768;
    qsizetype m_shapeWordsFrom = -1, m_shapePropertyFrom = -1, m_pictureWordsFrom = -1, m_pictureWordsTo = -1;
    size_t m_shapeDepth = 0;
    qsizetype m_shapeRun = -1;
    void finishShape();
    QString m_styleName;           // the stylesheet entry being read
    QList<StyleWord> m_styleWords; // the table style entry's row, cell and border words
    static constexpr int kMaxStyleWords = 512;
    int m_styleSheetDepth = 0; // how deep the stylesheet's group stands: its entries one deeper
    static constexpr int kMaxStyles = 4096;
    void styleSheetWord(QByteArrayView name, Word w, Param param, int value, const ControlWord *cw);
    void closeStyleEntry(const State &closing);
    // How a footnote whose first paragraph has `style` (-1 none) draws its number (NoteNumber).
    NoteNumber noteNumber(int style, const QString &lead, bool endnote) const;
    // The paragraph a note ends in, where no \par ends it: Writer gives it the notes' paragraph
    // style in place of its own style and paragraph formats (`ps`), and of its characters' formats
    // (the runs from `from` in the note's text) those the text does not set apart from its style.
    void restyleNoteEnd(ParaState &ps, std::vector<FootnoteRun> &runs, int from, bool endnote) const;
    // The notes' paragraph style, by the names word processors give it: its number, -1 none.
    int noteStyle(bool endnote) const;

    // rtfstyles.cpp: the formats a paragraph takes from its style. A paragraph style's entry
    // keeps its format words, replayed over the formats of the style it builds on.
    struct StyleFormatWord {
        Word w;
        Param param;
        int value = 0;
        bool character = false;
    };
    static constexpr int kMaxStyleFormatWords = 256;
    std::vector<StyleFormatWord> m_entryFormatWords;                // of the entry being read
    QHash<int, std::vector<StyleFormatWord>> m_paragraphStyleWords; // by style number
    QHash<int, size_t> m_appliedStyles;                             // style number to its index in content.styles
    ParaState m_pardState;                                          // what \pard starts a paragraph with
    // The character formats (Given bits) a style's entry sets but Writer leaves to the style it
    // builds on, and the entry's own formats, by style number.
    QHash<int, std::pair<quint32, CharState>> m_leftFormats;
    // The character formats (Given bits) each paragraph style's entry sets itself, and those
    // formats over the defaults, by style number.
    QHash<int, std::pair<quint32, CharState>> m_ownFormats;
    void resolveStyles();
    // What \plain gives characters in a paragraph of the style (-1: of none).
    CharState plainState(int style) const;
    // A paragraph names its style: the paragraph formats it has not set since \pard are the style's.
    void applyParagraphStyle(int to);
    // The character formats the text has not set since \plain follow the paragraph's style, as
    // it is after \pard or \sN: those of the style before it do not carry on.
    void restyleCharacters();
    // Text in a paragraph of a style that sets a format as the style's entry left it: the
    // format is the style's. `givenBefore`: State::charGiven before the word.
    void leaveToStyle(quint32 givenBefore);

    bool fail(int code, const QString &msg);
    Story &story() { return storyAt(m_st.section, m_st.story); }
    Story &storyAt(int section, int index)
    {
        return section > 0 && index != BodyStory ? content.sections[size_t(section - 1)].stories[index]
                                                 : content.stories[index];
    }
    bool inText() const
    {
        return m_st.dest == DestBody || m_st.dest == DestStory || m_st.dest == DestObject ||
               m_st.dest == DestFieldInstruction || m_st.dest == DestFootnote;
    }
    bool emitsText() const { return m_st.dest == DestBody || m_st.dest == DestStory; }

    // rtfparser.cpp: groups, text and dispatch.
    bool openGroup();
    bool closeGroup();
    void flushText();
    void addText(const QString &s);
    void addChar(QChar c);
    void textByte(uchar c);
    void textBytes(QByteArrayView bytes);
    // The character an 8-bit byte of text stands for, in the code page of the font it is in.
    QChar decodeByte(uchar c) const;
    void controlWord(QByteArrayView name, Param param);

    // rtfdestinations.cpp
    void destinationWord(Word w, Param param);
    void fontTableWord(Word w, Param param);
    void fontTableByte(uchar c);
    void closeFontEntry();
    void colorTableWord(Word w, Param param);
    void colorTableByte(uchar c);
    void numberingWord(Word w, int style);
    void listTableWord(Word w, Param param);
    void listOverrideWord(Word w, Param param);
    void finishLevelText();
    void shapeWord(Word w, Param param);
    void endDestination(const State &closing);

    // rtfspecialchars.cpp
    void documentWord(Word w, Param param);
    void specialCharacterWord(Word w, Param param, int character);
    void controlSymbol(uchar symbol);
    void hexEscape(const Token &t);

    // rtfpagesetup.cpp
    void pageSetupWord(Word w, Param param);

    // rtfcharformat.cpp
    void characterFormatWord(Word w, Param param, int value);

    // rtfparaformat.cpp
    void paragraphFormatWord(Word w, Param param, int value);
    void borderWord(Word w, Param param, int value);
    void resolveList(ParaState &ps) const;

    // rtftables.cpp: paragraphs, cells, rows and stories.
    void tableWord(Word w, Param param, int value);
    CellPadding cellPadding(int cell) const;
    int rowGap() const;
    void endParagraph(bool inCell, int depth = -1);
    void endCell();
    void endRow();
    // Ends the story's row; `wrapping`: the file's row goes on in the next.
    void closeRow(Story &st, bool wrapping = false);
    // A cell of the story's table; past a row's last column, the cell starts a row of its own.
    void addStoryCell(Story &st, std::vector<Para> &&paras);
    // Gives a row the cell edges, borders, padding and merges of the row properties read last.
    void defineRow(Row &row);
    // How deep in tables a paragraph of this format is: 0 outside, 1 in a table of the story.
    static int tableDepth(const ParaState &ps);
    // Nested tables: a cell's end, a row's end, and the tables deeper than `depth` ended, each
    // put in the cell that holds it.
    void endNestedCell(int depth);
    void endNestedRow();
    void closeNestedTables(Story &st, int depth);
    void joinMergedAcross(Row &row) const;
    bool countParagraph();
    bool checkRow(const Row &row);
    void addRow(Story &st, Row &&row);
    void finishStory(Story &s);
    // Ends the paragraph being read; the next starts a page, or a column with `column`.
    void pageBreak(bool column = false);

    // rtfpictures.cpp
    void pictureWord(Word w, Param param, int value);
    void pictureHexDigit(uchar c);
    void finishPicture();
    void addPictureRun(const QString &name, int w, int h);
};

int clampInt(int v, int lo, int hi);

} // namespace wp::rtf
