#include "rtfreader.h"

#include "linemetrics.h"
#include "listnumbers.h"

#include "rtfemitter.h"
#include "rtfparser.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace wp {
namespace {

// Pictures were collected in a scratch document while the input was read; they move to the real
// one under new names, decoded once.
void adoptPictures(rtf::Story &story, const TextDocument &from, TextDocument &to)
{
    auto adopt = [&](rtf::Para &para) {
        for (rtf::Run &run : para.runs)
            if (!run.picture.isEmpty())
                run.picture = to.copyPicture(from, run.picture);
    };
    for (rtf::Item &it : story.items) {
        if (it.isRow) {
            for (auto &cell : it.row.cells)
                for (rtf::Para &para : cell)
                    adopt(para);
        } else {
            adopt(it.para);
        }
    }
}

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

LoadResult RtfReader::read(TextDocument &doc, const QByteArray &bytes, const RtfLimits &limits, AbsentPage absent)
{
    TextDocument scratch; // pictures are collected here until the input proved sound
    rtf::Parser parser(scratch, bytes, limits);
    rtf::Content &content = parser.content;
    content.page = doc.pageSetup(); // what the file does not set stays as it was
    if (absent == DefaultPage)
        content.page = PageSetup();
    const LoadResult r = parser.parse();
    if (!r.ok())
        return r;
    useHeaderLineMetrics(QStringList(content.fonts.cbegin(), content.fonts.cend()));
    // Nothing of the document before carries over: the file's own headers and footers are all it has.
    doc.clear();
    // Other word processors mirror the margins of a first section that says \sbknone only where
    // no other section follows it; the later sections keep them mirrored.
    if (content.firstWithinPage && !content.sections.empty())
        content.page.mirrored = false;
    doc.setPageSetup(content.page);
    doc.setColumns(content.columns);
    doc.setPageNumberStyle(content.pageNumberStyle);
    doc.setDefaultTab(content.defaultTab);
    // A file that says nothing of the line keeps it, as our own files always had it.
    doc.setNoteSeparator(content.footnoteSeparator.value_or(true));
    doc.setLargerSpaceBetween(content.largerSpaceBetween);
    int flags = 0;
    for (int i = 0; i < rtf::StoryCount; ++i) {
        adoptPictures(content.stories[i], scratch, doc);
        if (i != rtf::BodyStory && content.stories[i].present)
            flags |= rtf::kStoryFlags[i];
    }
    flags |= content.ownHeaderFooters;
    // A title page shows its own header and footer, or none: never the running ones. Where it has
    // none of its own, it gets an empty one.
    if (content.titlePage) {
        if (flags & Header)
            flags |= FirstHeader;
        if (flags & Footer)
            flags |= FirstFooter;
    }
    for (const rtf::StyleRead &s : content.styles)
        content.styleNumbers.insert(s.number, s.number);
    rtf::Emitter emitter(doc, content);
    doc.setParagraphStyles(emitter.paragraphStyles());
    // Headers and footers first: their heights decide the body's page, while the body is empty.
    // Those our files keep only to be typed into stay stand-ins, taking no room while empty.
    doc.setStandInHeaderFooters(content.ownHeaderFooters);
    doc.setHeaderFooterFlags(flags);
    for (int i = rtf::HeaderStory; i < rtf::StoryCount; ++i) {
        if (!(flags & rtf::kStoryFlags[i]))
            continue;
        // Laid out once, when the story is complete, not after every piece of it.
        QTextCursor c(doc.headerFooter(rtf::kStoryFlags[i]));
        c.beginEditBlock();
        emitter.emitStory(content.stories[i], c, false);
        c.endEditBlock();
        addSpaceBetweenParagraphs(c.document());
        placeListText(c.document(), false);
        c.document()->clearUndoRedoStacks();
    }
    // Later sections take the numbers their paragraphs carry, in the file's order.
    for (rtf::SectionRead &section : content.sections) {
        Section own;
        static_cast<SectionFormat &>(own) = section;
        own.breakKind = section.breakKind;
        own.pageNumberStart = section.restart ? section.startNumber : 0;
        const int number = doc.addSection(own);
        for (int i = rtf::HeaderStory; i < rtf::StoryCount; ++i) {
            if (!section.stories[i].present)
                continue;
            adoptPictures(section.stories[i], scratch, doc);
            QTextCursor c(doc.sectionHeaderFooter(number, rtf::kStoryFlags[i]));
            c.beginEditBlock();
            emitter.emitStory(section.stories[i], c, false);
            c.endEditBlock();
            addSpaceBetweenParagraphs(c.document());
            c.document()->clearUndoRedoStacks();
        }
    }
    doc.body()->blockSignals(true);
    // Nothing is laid out while the body is built: the layout starts when a page is needed.
    doc.body()->setPageSize(QSizeF(0, 0));
    {
        QTextCursor c(doc.body());
        c.beginEditBlock();
        emitter.emitStory(content.stories[rtf::BodyStory], c, false);
        c.endEditBlock();
        addSpaceBetweenParagraphs(doc.body());
    }
    doc.body()->blockSignals(false);
    placeListText(doc.body(), false);
    doc.numberTables();
    doc.relayout();
    doc.body()->clearUndoRedoStacks();
    return r;
}

LoadResult RtfReader::insert(TextDocument &doc, QTextCursor &cursor, const QByteArray &bytes, const RtfLimits &limits)
{
    TextDocument scratch;
    rtf::Parser parser(scratch, bytes, limits);
    const LoadResult r = parser.parse();
    if (!r.ok())
        return r;
    rtf::Story &body = parser.content.stories[rtf::BodyStory];
    adoptPictures(body, scratch, doc);
    // Inserted text brings no sections of its own: its section breaks stay page breaks.
    parser.content.sections.clear();
    // The inserted text's styles join the document's: one of the same name and kind is taken for its own,
    // the others are added under numbers the document does not use.
    std::vector<ParagraphStyle> styles = doc.paragraphStyles();
    int nextNumber = 0;
    for (const ParagraphStyle &s : styles)
        nextNumber = std::max(nextNumber, s.number + 1);
    std::vector<size_t> added;
    for (size_t i = 0; i < parser.content.styles.size(); ++i) {
        const rtf::StyleRead &read = parser.content.styles[i];
        const auto same = std::find_if(styles.begin(), styles.end(), [&](const ParagraphStyle &s) {
            return s.name == read.name && s.kind == read.kind;
        });
        if (same != styles.end()) {
            parser.content.styleNumbers.insert(read.number, same->number);
        } else if (nextNumber <= 32767) {
            parser.content.styleNumbers.insert(read.number, nextNumber++);
            added.push_back(i);
        }
    }
    rtf::Emitter emitter(doc, parser.content);
    if (!added.empty()) {
        const std::vector<ParagraphStyle> inserted = emitter.paragraphStyles();
        for (size_t i : added)
            styles.push_back(inserted[i]);
        doc.setParagraphStyles(std::move(styles));
    }
    cursor.beginEditBlock();
    emitter.emitStory(body, cursor, true);
    cursor.endEditBlock();
    addSpaceBetweenParagraphs(cursor.document());
    placeListText(cursor.document(), true); // undone with the insertion
    doc.numberTables();
    return r;
}

} // namespace wp
