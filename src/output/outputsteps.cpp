#include "outputsteps.h"

#include "core/globals.h"
#include "platform/textview/textcontrol.h"

#include <QDir>
#include <QTemporaryDir>

namespace output {

std::unique_ptr<QTemporaryDir> scratchFolder(const QString &prefix)
{
    const QString base = core::dirs.tempDir;
    if (!base.isEmpty() && QDir(base).exists()) {
        auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(prefix + QStringLiteral("-XXXXXX")));
        if (dir->isValid())
            return dir;
    }
    return std::make_unique<QTemporaryDir>();
}

void zeroIndents(wp::TextControl &text)
{
    text.setIndentFirstLine(0);
    text.setIndentBottom(0);
    text.setIndentLeft(0);
    text.setIndentRight(0);
    text.setIndentTop(0);
}

void startLetterDocument(wp::TextControl &text)
{
    zeroIndents(text);
    text.setPageHeight(15840);
    text.setPageWidth(12240);
    text.setPageMarginBottom(720);
    text.setPageMarginTop(720);
    text.setPageMarginLeft(1440);
    text.setPageMarginRight(1440);
    text.setText(QString());
    // Emptying the text leaves the headers and footers of what the control held before (the last
    // document printed): the new document starts without any.
    text.setHeaderFooter(0);
}

} // namespace output
