#pragma once
// Turns the stories the RTF reader collected into Qt documents: paragraphs with their formats,
// lists, pictures and tables.
#include "rtfstory.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <utility>
#include <vector>

class QTextCursor;
class QTextList;
class QTextTable;

namespace wp::rtf {

class Emitter {
public:
    // Tables are numbered from the first number the document does not use yet.
    Emitter(TextDocument &doc, const Content &content)
        : m_doc(doc), m_content(content), m_nextTable(doc.nextTableNumber())
    {
    }

    // Writes a story at the cursor. With keepFirstBreak, a page break before the cursor's
    // paragraph stays when the story's first paragraph takes it over.
    void emitStory(const Story &story, QTextCursor &cursor, bool keepFirstBreak);
    // The file's paragraph styles in the document's terms, numbered by Content::styleNumbers.
    std::vector<ParagraphStyle> paragraphStyles() const;

private:
    TextDocument &m_doc;
    const Content &m_content;
    int m_nextTable;
    int m_section = 0;            // the body's section being written: 0 the first
    bool m_mirroredTable = false; // the rows emitTable is given are a right-to-left table's, mirrored
    int m_cellWidth = 0;          // the text width of the cell a nested table is written in; 0 outside
    QHash<int, int> m_listGroups; // the group of each list-table list, by override number
    bool m_pictureBeside = false; // a picture stands beside the text written
    bool m_wideWord = false;      // a word of the text written is wider than its column or cell
    int m_paraWidth = 0;          // the text width of the cell being written; 0 outside
    // Whether a word of `text` set in `format` is wider than `width` twips.
    bool hasWiderWord(const QString &text, const QTextCharFormat &format, int width) const;

    // The width the text of the section being written is set in: its page's, or a column's.
    const SectionFormat &sectionFormat() const;
    int textWidth() const;

    // The list the paragraphs being written belong to: the one just before for the old paragraph
    // numbering, and each list-table list (by override and level) wherever it continues.
    static constexpr int kListLevels = 9;
    struct ListRun {
        QTextList *list = nullptr;
        QHash<int, QTextList *> byOverride;
        void endRun() { list = nullptr; }
    };

    // The formats of the character states met so far, the latest first.
    static constexpr size_t kCharFormatCache = 16;
    std::vector<std::pair<CharState, QTextCharFormat>> m_charFormats;

    QTextCharFormat charFormat(const CharState &cs) const;
    const QTextCharFormat &cachedCharFormat(const CharState &cs);
    QTextBlockFormat blockFormat(const ParaState &ps) const;
    // The lines of a paragraph's or cell's sides as read, with their colours from the colour table.
    BorderLine borderLineOf(const SideLine &line) const;
    BorderLines borderLinesOf(const SideLines &lines) const;
    void emitPara(const Para &p, QTextCursor &c, bool newBlock, bool keepBreak, ListRun &list);
    void emitTable(const std::vector<Item> &items, size_t first, size_t end, QTextCursor &c);
    // A cell's paragraphs and the tables inside it, from the cell's first position.
    void emitCell(const std::vector<Para> &paras, QTextCursor &c, int textWidth, bool &firstPara, ListRun &list);
    // The widest character of the paragraphs as laid out, in twips.
    int widestCharacter(const std::vector<Para> &paras);
};

} // namespace wp::rtf
