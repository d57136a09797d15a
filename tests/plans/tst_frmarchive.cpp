// The archive dialog: the versions of a plan file, the preview of the one clicked (documents as
// text, worksheets of either kind in the sheet control), and what it returns to Revert.
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/planwindow.h"
#include "core/services.h"
#include "core/settingskeys.h"
#include "plans/archive.h"
#include "plans/frmarchive.h"
#include "plans/install.h"
#include "platform/runtime/settings.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "platform/textview/textcontrol.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using plans::frmArchive;

namespace {

// Writes bytes to path after making the parent folders, so archive entry folders need not exist
// beforehand; a failed open is recorded as a test failure and returns from this helper only.
void spit(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Wraps text in a minimal RTF document with a one-font table, so the text preview has real RTF to
// read and sizes can be compared against exactly these bytes.
QByteArray rtf(const char *text)
{
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "\\par}";
}

// Writes a new workbook whose one set cell holds `cell`, in the format `type`, so a worksheet
// preview can be checked by reading that cell back.
void writeBook(const QString &path, const QString &cell, int type)
{
    QDir().mkpath(QFileInfo(path).path());
    sheet::Workbook book;
    book.initTable();
    // The arguments 1, 2, 3 are the same ones runPopup passes to textSRC when it reads the
    // preview's cell.
    book.setTextSRC(1, 2, 3, cell);
    book.write(path, type);
}

// What a popup showed, and the choice made in it.
struct Walk {
    QStringList clicks; // rows to click, by name
    // Revert falls back to Cancel when the Revert button is disabled; CloseBox shows the dialog
    // and closes it as the window's close box would.
    enum End { Revert, Cancel, CloseBox } end = Revert;
    // Seen:
    QString caption, fileLabel;
    QStringList rows, sizes;
    // Starts true, so a check that Revert was disabled passes only when the hook really ran and
    // saw a disabled button.
    bool revertEnabledBefore = true;
    bool textShown = false, sheetShown = false;
    // cellAfterTyping is filled only when the sheet preview was shown.
    QString text, cell, cellAfterTyping;
};

// Drives one modal run of frmArchive::popup: the hook records what the form shows, clicks the rows
// named in walk.clicks in order, probes the preview, then ends the dialog as walk.end says; the
// result is popup's return value.
QString runPopup(const QString &file, Walk &walk)
{
    guards::ModalHook modal([&](QDialog *d) {
        auto *f = qobject_cast<frmArchive *>(d);
        if (!f)
            return 0;
        walk.caption = f->windowTitle();
        walk.fileLabel = f->lblFilename->text();
        walk.revertEnabledBefore = f->cmdRevert->isEnabled();
        walk.rows.clear();
        walk.sizes.clear();
        // Rows and sizes are read in list order, so sizes[i] belongs to rows[i]; documentVersions
        // relies on that pairing.
        for (int i = 0; i < f->lvArchive->topLevelItemCount(); ++i) {
            walk.rows << f->lvArchive->topLevelItem(i)->text(0);
            walk.sizes << f->lvArchive->topLevelItem(i)->text(1);
        }
        for (const QString &name : walk.clicks) {
            const auto found = f->lvArchive->findItems(name, Qt::MatchExactly, 0);
            // A name not in the list is skipped, so a click list may name versions that do not
            // exist.
            if (!found.isEmpty())
                f->lvArchive_ItemClick(found.first());
        }
        // Read after every click, so these reflect the last version clicked.
        walk.textShown = !f->TXTextControl1->isHidden();
        walk.sheetShown = !f->F1Book1->isHidden();
        walk.text = f->TXTextControl1->text();
        walk.cell = f->F1Book1->book()->textSRC(1, 2, 3);
        // Typing into the preview changes nothing.
        if (walk.sheetShown) {
            // Activates the cell at (2, 3), then types, deletes and commits through the grid
            // widget itself, as a user would.
            f->F1Book1->book()->setActiveCell(2, 3);
            QTest::keyClicks(f->F1Book1->grid(), QStringLiteral("99"));
            QTest::keyClick(f->F1Book1->grid(), Qt::Key_Delete);
            QTest::keyClick(f->F1Book1->grid(), Qt::Key_Return);
            walk.cellAfterTyping = f->F1Book1->book()->textSRC(1, 2, 3);
        }
        switch (walk.end) {
        case Walk::Revert:
            // With no version clicked Revert stays disabled, so Cancel ends the modal run instead.
            if (f->cmdRevert->isEnabled())
                f->cmdRevert_Click();
            else
                f->cmdCancel_Click();
            break;
        case Walk::Cancel:
            f->cmdCancel_Click();
            break;
        case Walk::CloseBox:
            // Shown first so close() goes through the window's close path rather than acting on a
            // hidden dialog.
            f->show();
            f->close();
            break;
        }
        return 0;
    });
    return frmArchive::popup(file);
}

} // namespace

class TstFrmArchive : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh fixture and an open plan holding COVER.RTF, so archive paths
        // under m_dir belong to the current plan.
        m_fx = std::make_unique<CoreFixture>(true);
        QVERIFY(m_fx->start());
        m_dir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
        core::openPlan(m_dir);
    }
    void cleanup()
    {
        // Cancel leaves the form loaded for reuse, so it is deleted here to keep one test's dialog
        // out of the next.
        delete frmArchive::loaded();
        m_fx.reset();
    }

    void documentVersions()
    {
        const QString entries = m_dir + QStringLiteral("archive/COVER.RTF/");
        spit(entries + QStringLiteral("01-Mar-2026 10-00-00.00"), rtf("First version"));
        spit(entries + QStringLiteral("02-Mar-2026 11-30-00.50"), rtf("Second version, longer"));
        Walk walk;
        walk.clicks = {QStringLiteral("02-Mar-2026 11-30-00.50"), QStringLiteral("01-Mar-2026 10-00-00.00")};
        // The newer row is clicked first, so the older one, clicked last, is what Revert returns.
        QCOMPARE(runPopup(QStringLiteral("COVER.RTF"), walk), QStringLiteral("01-Mar-2026 10-00-00.00"));
        QCOMPARE(walk.caption, QStringLiteral("View Plan File Archive"));
        QCOMPARE(walk.fileLabel, QStringLiteral("COVER.RTF"));
        QStringList rows = walk.rows;
        // Only the list's contents are checked, not its order.
        rows.sort();
        QCOMPARE(rows, (QStringList{"01-Mar-2026 10-00-00.00", "02-Mar-2026 11-30-00.50"}));
        const int second = int(walk.rows.indexOf(QStringLiteral("02-Mar-2026 11-30-00.50")));
        // The size column holds the version file's byte count, here the length of the RTF written
        // for the newer version.
        QCOMPARE(walk.sizes[second], QString::number(rtf("Second version, longer").size()));
        QVERIFY(!walk.revertEnabledBefore);
        QVERIFY(walk.textShown);
        QVERIFY(!walk.sheetShown);
        QVERIFY2(walk.text.contains(QStringLiteral("First version")), qPrintable(walk.text));

        // The next file's popup does not show the last file's version.
        Walk other;
        // SALES.VTS has no archive entries, so the reused form lists nothing, returns nothing and
        // must not still show COVER.RTF's text.
        QCOMPARE(runPopup(QStringLiteral("SALES.VTS"), other), QString());
        QVERIFY(other.textShown);
        QVERIFY(other.text.trimmed().isEmpty());

        // Cancel after a click returns nothing; the dialog stays loaded and is reused.
        frmArchive *first = frmArchive::loaded();
        QVERIFY(first);
        Walk cancel;
        cancel.clicks = {QStringLiteral("02-Mar-2026 11-30-00.50")};
        cancel.end = Walk::Cancel;
        QCOMPARE(runPopup(QStringLiteral("COVER.RTF"), cancel), QString());
        QCOMPARE(frmArchive::loaded(), first);
        // Revert is disabled again on the reused form until a row is clicked.
        QVERIFY(!cancel.revertEnabledBefore);

        // The close box gives nothing too, and unloads the dialog.
        Walk closed;
        closed.clicks = {QStringLiteral("02-Mar-2026 11-30-00.50")};
        closed.end = Walk::CloseBox;
        QCOMPARE(runPopup(QStringLiteral("COVER.RTF"), closed), QString());
        QVERIFY(!frmArchive::loaded());
    }

    void worksheetVersions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        // The third row writes VTS bytes under an .XLS name, so the sheet must be shown from the
        // file's content whatever its extension says.
        QTest::newRow("vts") << QStringLiteral("SALES.VTS") << int(sheet::FileVts);
        QTest::newRow("xls") << QStringLiteral("Budget.xls") << int(sheet::FileExcel97);
        QTest::newRow("xls stored as vts") << QStringLiteral("CASH.XLS") << int(sheet::FileVts);
    }
    void worksheetVersions()
    {
        QFETCH(QString, file);
        QFETCH(int, type);
        const QString entry = m_dir + QStringLiteral("archive/") + file + QStringLiteral("/05-Apr-2026 09-00-00.10");
        writeBook(entry, QStringLiteral("Revenue 2026"), type);
        Walk walk;
        walk.clicks = {QStringLiteral("05-Apr-2026 09-00-00.10")};
        QCOMPARE(runPopup(file, walk), QStringLiteral("05-Apr-2026 09-00-00.10"));
        QVERIFY(walk.sheetShown);
        QVERIFY(!walk.textShown);
        QCOMPARE(walk.cell, QStringLiteral("Revenue 2026"));
        // Typing into the grid left the book's cell as it was written.
        QCOMPARE(walk.cellAfterTyping, QStringLiteral("Revenue 2026"));
    }

    void unreadableVersionIsSaidInThePreview()
    {
        // An entry in a worksheet's archive folder that is not a workbook: the text preview
        // carries a message instead of the sheet control.
        spit(m_dir + QStringLiteral("archive/SALES.VTS/x"), "not a workbook");
        Walk walk;
        walk.clicks = {QStringLiteral("x")};
        // Cancel, so the empty result shows nothing was chosen even though a row was clicked.
        walk.end = Walk::Cancel;
        QCOMPARE(runPopup(QStringLiteral("SALES.VTS"), walk), QString());
        QVERIFY(walk.textShown);
        QVERIFY(!walk.sheetShown);
        QCOMPARE(walk.text.trimmed(), QStringLiteral("This version cannot be shown in the preview."));
    }

    void neverArchivedFileOffersNothing()
    {
        Walk walk;
        // The plan was made with COVER.RTF only and nothing was archived for TOC.RTF, so the list
        // is empty and Revert stays disabled.
        QCOMPARE(runPopup(QStringLiteral("TOC.RTF"), walk), QString());
        QVERIFY(walk.rows.isEmpty());
        QVERIFY(!walk.revertEnabledBefore);
    }

    // What the Revert commands get: the version's full path in the file's entry folder.
    void serviceGivesFullPath()
    {
        // Installs the plans code before going through core::services(), as the next test also
        // does.
        plans::install();
        spit(m_dir + QStringLiteral("archive/COVER.RTF/v1"), rtf("old"));
        guards::ModalHook modal([](QDialog *d) {
            if (auto *f = qobject_cast<frmArchive *>(d)) {
                f->lvArchive_ItemClick(f->lvArchive->topLevelItem(0));
                f->cmdRevert_Click();
            }
            return 0;
        });
        // The service takes the file's full path and hands back the version's full path, not the
        // bare row name popup returns.
        QCOMPARE(core::services().chooseArchivedVersion(m_dir + QStringLiteral("COVER.RTF"), nullptr),
                 m_dir + QStringLiteral("archive/COVER.RTF/v1"));
    }

    // Going back to a version keeps the file as it stood, so the revert can itself be undone.
    void revertArchivesTheCurrentFileFirst()
    {
        plans::install();
        // Sets archivecount to "5" before reverting; two versions are expected afterwards, within
        // that count.
        rt::saveSetting(core::userSettings::application, core::userSettings::settingsSection,
                        core::userSettings::archivecount, QStringLiteral("5"));
        const QString file = m_dir + QStringLiteral("COVER.RTF");
        const QString old = m_dir + QStringLiteral("archive/COVER.RTF/old");
        spit(old, rtf("old"));
        spit(file, rtf("current, never archived"));
        // The current bytes were never archived, so revertToVersion has to archive them before
        // copying the old version over the file.
        QVERIFY(core::revertToVersion(file, old));
        QFile reverted(file);
        QVERIFY(reverted.open(QIODevice::ReadOnly));
        QCOMPARE(reverted.readAll(), rtf("old"));
        const QStringList versions = plans::archiveVersions(file);
        // The old version plus the archived current file.
        QCOMPARE(versions.size(), 2);
        QStringList contents;
        for (const QString &v : versions) {
            QFile f(v);
            QVERIFY(f.open(QIODevice::ReadOnly));
            contents << QString::fromLatin1(f.readAll());
        }
        QVERIFY(contents.contains(QString::fromLatin1(rtf("current, never archived"))));
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir;
};

QTEST_MAIN(TstFrmArchive)
#include "tst_frmarchive.moc"
