/*
 * Shows one reused modal dialog whose four check boxes stand for the header and footer bits of a
 * document window's text control. run creates the dialog on first use and loads the boxes from the
 * control's flags through setCaller. It then runs the dialog modally and hides it. The bits built
 * by flags() are written back only when OK was pressed. Cancel, the close box and every other way
 * out leave cancelled set, so the document stays as it was.
 */
#include "frmformatheader.h"

#include "editor/dialogs/editordialog.h"
#include "editor/frmeditor.h"
#include "platform/runtime/dialogs.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textcontrol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A guarded pointer: if the dialog is ever destroyed it reads null, and run builds a new one.
QPointer<frmFormatHeader> g_instance;
// One bit per check box, in box order. setCaller and flags() both index this array, so its order
// must match the captions.
const int kBits[4] = {wp::Header, wp::Footer, wp::FirstHeader, wp::FirstFooter};
} // namespace

frmFormatHeader::frmFormatHeader()
{
    setWindowTitle(QStringLiteral("Format Header and Footer"));
    fraHeaders = new QGroupBox(QStringLiteral("Document Headers"), this);
    auto *boxes = new QVBoxLayout(fraHeaders);
    const char *captions[] = {"Document Has Headers", "Document Has Footers", "Document Has Special First Header",
                              "Document Has Special First Footer"};
    for (int i = 0; i < 4; ++i) {
        chkHFTOptions[i] = new QCheckBox(QLatin1String(captions[i]), fraHeaders);
        boxes->addWidget(chkHFTOptions[i]);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOK->setDefault(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraHeaders);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    editor::dialogFrame(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        cancelled = true;
        reject();
    });
}

frmFormatHeader *frmFormatHeader::instance()
{
    return g_instance;
}

void frmFormatHeader::setCaller(frmEditor *w)
{
    m_caller = w;
    const int f = w->TextControl1->headerFooter();
    for (int i = 0; i < 4; ++i)
        chkHFTOptions[i]->setChecked(f & kBits[i]);
}

int frmFormatHeader::flags() const
{
    int f = 0;
    for (int i = 0; i < 4; ++i)
        if (chkHFTOptions[i]->isChecked())
            f |= kBits[i];
    return f;
}

void frmFormatHeader::closeEvent(QCloseEvent *event)
{
    // The close box cancels and hides; the form stays loaded.
    cancelled = true;
    QDialog::closeEvent(event);
}

void frmFormatHeader::run(frmEditor *w)
{
    if (!g_instance)
        g_instance = new frmFormatHeader;
    frmFormatHeader *d = g_instance;
    // Reset before each showing, because only the OK handler clears it.
    d->cancelled = true;
    d->setCaller(w);
    rt::execModal(d);
    d->hide();
    // m_caller is a QPointer, so a window closed during the modal loop reads null and nothing is
    // written.
    if (!d->cancelled && d->m_caller)
        d->m_caller->TextControl1->setHeaderFooter(d->flags());
}
