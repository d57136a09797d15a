#include "stepintro.h"

#include "platform/text/textdocument.h"
#include "platform/text/units.h"

#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wizard {

StepIntro::StepIntro(QWidget *parent) : WizardStep(parent)
{
    RichTextBox1 = new QTextBrowser(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    chkHide = new QCheckBox(QStringLiteral("Hi&de this screen in the future"), this);
    chkHide->setObjectName(QStringLiteral("chkHide"));
    body->addWidget(RichTextBox1, 1);
    body->addWidget(chkHide);
}

void StepIntro::loadIntro(const QString &path)
{
    QFile f(path);
    wp::TextDocument doc;
    if (f.open(QIODevice::ReadOnly) && doc.loadRtf(f.readAll()).ok()) {
        // A copy laid out for the screen (the document itself is laid out for the page); the text
        // shown before goes with its copy.
        QTextDocument *copy = doc.body()->clone(this);
        copy->setIndentWidth(24);
        copy->setDocumentMargin(6);
        copy->setDefaultFont(RichTextBox1->font());
        // Horizontal paragraph margins are kept in the page's device units (twips): on the screen
        // they are pixels. The text takes its colours from the palette on the screen (the heading
        // keeps its size and weight): a colour meant for paper is unreadable in a dark palette.
        struct Run {
            int position, length;
            QTextCharFormat format;
        };
        QList<Run> runs;
        for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
            QTextBlockFormat f = b.blockFormat();
            f.setLeftMargin(f.leftMargin() / wp::kTwipsPerPixel);
            f.setRightMargin(f.rightMargin() / wp::kTwipsPerPixel);
            f.setTextIndent(f.textIndent() / wp::kTwipsPerPixel);
            f.clearBackground();
            QTextCursor c(b);
            c.setBlockFormat(f);
            QTextCharFormat cf = b.charFormat();
            cf.clearForeground();
            cf.clearBackground();
            c.setBlockCharFormat(cf);
            for (auto it = b.begin(); !it.atEnd(); ++it)
                runs.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
        }
        // The text follows the application's font: the family is the window's, and every size
        // scales by the same factor, so that the body text has the application's size and the
        // heading stays as much larger as it was.
        QMap<double, qsizetype> sizeUse;
        for (const Run &r : std::as_const(runs))
            if (r.format.fontPointSize() > 0)
                sizeUse[r.format.fontPointSize()] += r.length;
        double bodySize = 0;
        qsizetype most = 0;
        for (auto it = sizeUse.cbegin(); it != sizeUse.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                bodySize = it.key();
            }
        const double appSize = RichTextBox1->font().pointSizeF();
        const double factor = bodySize > 0 && appSize > 0 ? appSize / bodySize : 1.0;
        const auto followFont = [factor](QTextCharFormat &format) {
            format.clearProperty(QTextFormat::FontFamilies);
            format.clearProperty(QTextFormat::OldFontFamily);
            if (format.fontPointSize() > 0)
                format.setFontPointSize(format.fontPointSize() * factor);
        };
        for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
            QTextCharFormat cf = b.charFormat();
            followFont(cf);
            QTextCursor(b).setBlockCharFormat(cf);
        }
        QTextCursor c(copy);
        for (Run &r : runs) {
            r.format.clearForeground();
            r.format.clearBackground();
            followFont(r.format);
            c.setPosition(r.position);
            c.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
            c.setCharFormat(r.format);
        }
        RichTextBox1->setDocument(copy);
        delete m_doc;
        m_doc = copy;
        return;
    }
    RichTextBox1->setPlainText(QStringLiteral("The introduction (") + path + QStringLiteral(") could not be read."));
}

} // namespace wizard
