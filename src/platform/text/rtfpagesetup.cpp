// Page setup: paper size and margins, and where headers and footers stand. What a file does not
// set keeps the document's value; what a later section sets is that section's own.
#include "rtfparser.h"

namespace wp::rtf {
namespace {

// Pairs a page control word with the PageSetup field it sets and the least value that field may
// take. The loop at the end of pageSetupWord uses these entries to set any of the listed lengths
// without a branch per word.
struct PageField {
    Word word;
    int PageSetup::*field;
    int min;
};

constexpr int kMinPaper = 567; // one centimetre
constexpr int kMaxLength = 32767;
constexpr int kMaxColumns = 99;

// Paper sizes are floored at kMinPaper, and margins, header and footer positions and the gutter at
// zero; every value is capped at kMaxLength. For example, a paper width of 100 is stored as 567.
constexpr PageField kFields[] = {
    {Word::PaperWidth, &PageSetup::width, kMinPaper},
    {Word::PaperHeight, &PageSetup::height, kMinPaper},
    {Word::MarginLeft, &PageSetup::left, 0},
    {Word::MarginRight, &PageSetup::right, 0},
    {Word::MarginTop, &PageSetup::top, 0},
    {Word::MarginBottom, &PageSetup::bottom, 0},
    {Word::HeaderY, &PageSetup::headerY, 0},
    {Word::FooterY, &PageSetup::footerY, 0},
    {Word::Gutter, &PageSetup::gutter, 0},
};

} // namespace

void Parser::pageSetupWord(Word w, Param param)
{
    // The first section's page is the document's; a later section keeps its own.
    SectionRead *later = m_section > 0 ? &content.sections[size_t(m_section - 1)] : nullptr;
    if (w == Word::TitlePage) {
        (later ? later->titlePage : content.titlePage) = param.on();
        return;
    }
    if (w == Word::Landscape || w == Word::PageNumberRestart || w == Word::PageNumberContinue ||
        w == Word::PageNumberStart) {
        // These words are kept only for a later section. In the first section they are dropped:
        // the document itself keeps no orientation, numbering restart or start number.
        if (!later)
            return;
        if (w == Word::Landscape)
            later->landscape = param.on();
        else if (w == Word::PageNumberRestart)
            later->restart = true;
        else if (w == Word::PageNumberContinue)
            later->restart = false;
        else
            later->startNumber = clampInt(param.value, 1, kMaxLength);
        return;
    }
    if (w == Word::PageNumberStyle) {
        (later ? later->pageNumberStyle : content.pageNumberStyle) = param.value;
        return;
    }
    if (w == Word::Columns || w == Word::ColumnSpace || w == Word::ColumnLine) {
        Columns &columns = later ? later->columns : content.columns;
        if (w == Word::Columns)
            columns.count = clampInt(param.value, 1, kMaxColumns);
        else if (w == Word::ColumnSpace)
            columns.space = clampInt(param.value, 0, kMaxLength);
        else
            columns.line = param.on();
        return;
    }
    // The column number word only chooses which column the width and right-space words that follow
    // will set, and that choice persists across words. Given column 3 and an empty own list, a
    // width of 2000 resizes own to three {0, 0} pairs and sets the width of entry 2.
    if (w == Word::ColumnNumber || w == Word::ColumnWidth || w == Word::ColumnRight) {
        Columns &columns = later ? later->columns : content.columns;
        if (w == Word::ColumnNumber) {
            m_columnNumber = clampInt(param.value, 1, kMaxColumns);
            return;
        }
        if (columns.own.size() < size_t(m_columnNumber))
            columns.own.resize(size_t(m_columnNumber), {0, 0});
        auto &[width, right] = columns.own[size_t(m_columnNumber - 1)];
        (w == Word::ColumnWidth ? width : right) = clampInt(param.value, 0, kMaxLength);
        return;
    }
    // Every word not handled above lands here. If it matches no kFields entry, the loop leaves the
    // page unchanged.
    PageSetup &page = later ? later->page : content.page;
    if (w == Word::MirrorMargins || w == Word::GutterRight) {
        (w == Word::MirrorMargins ? page.mirrored : page.gutterRight) = param.on();
        return;
    }
    for (const PageField &f : kFields)
        if (f.word == w)
            page.*f.field = clampInt(param.value, f.min, kMaxLength);
}

} // namespace wp::rtf
