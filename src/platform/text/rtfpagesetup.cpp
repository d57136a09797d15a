// Page setup: paper size and margins, and where headers and footers stand. What a file does not
// set keeps the document's value.
#include "rtfparser.h"

namespace wp::rtf {
namespace {

struct PageField {
    Word word;
    int PageSetup::*field;
    int min;
};

constexpr int kMinPaper = 567; // one centimetre
constexpr int kMaxLength = 32767;

constexpr PageField kFields[] = {
    {Word::PaperWidth, &PageSetup::width, kMinPaper},
    {Word::PaperHeight, &PageSetup::height, kMinPaper},
    {Word::MarginLeft, &PageSetup::left, 0},
    {Word::MarginRight, &PageSetup::right, 0},
    {Word::MarginTop, &PageSetup::top, 0},
    {Word::MarginBottom, &PageSetup::bottom, 0},
    {Word::HeaderY, &PageSetup::headerY, 0},
    {Word::FooterY, &PageSetup::footerY, 0},
};

} // namespace

void Parser::pageSetupWord(Word w, Param param)
{
    if (w == Word::TitlePage) {
        content.titlePage = param.on();
        return;
    }
    for (const PageField &f : kFields)
        if (f.word == w)
            content.page.*f.field = clampInt(param.value, f.min, kMaxLength);
}

} // namespace wp::rtf
