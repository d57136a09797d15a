/*
 * Stores each user's page margins and page size per file in the `margin` table, one row per user
 * and file path. loadMargins reads the row for the window in a document slot and applies it to
 * that window. saveMargins writes the window's current values, adding the row when none exists
 * yet. copyMargins gives a target path the source's values. readValues and writeValues map the six
 * numeric columns to PageProps and back.
 */
#include "margins.h"

#include "globals.h"
#include "platform/db/recordset.h"
#include "slots.h"

namespace core {

namespace {
db::Recordset marginRow(const QString &path)
{
    // The row is found by the session's current user and the path; loadMargins and saveMargins
    // always pass the path in lower case.
    return db::Recordset::select(database(), QStringLiteral("margin"),
                                 QStringLiteral("username_tx = ? and filename_tx = ?"), {session.currentUser, path});
}

PlanWindow *docWindow(int slot)
{
    // Only slots 1 to docWindows.size()-1 are looked up; slot 0, negatives and larger indexes give
    // nullptr, which the callers treat as nothing to do.
    if (slot <= 0 || slot >= docWindows.size())
        return nullptr;
    return docWindows[slot];
}

PageProps readValues(const db::Recordset &rs)
{
    PageProps p;
    p.top = rs.field(QStringLiteral("top_nb")).toInt();
    p.bottom = rs.field(QStringLiteral("bottom_nb")).toInt();
    p.left = rs.field(QStringLiteral("left_nb")).toInt();
    p.right = rs.field(QStringLiteral("right_nb")).toInt();
    p.height = rs.field(QStringLiteral("height_nb")).toInt();
    p.width = rs.field(QStringLiteral("width_nb")).toInt();
    return p;
}

void writeValues(db::Recordset &rs, const PageProps &p)
{
    rs.setField(QStringLiteral("top_nb"), p.top);
    rs.setField(QStringLiteral("bottom_nb"), p.bottom);
    rs.setField(QStringLiteral("left_nb"), p.left);
    rs.setField(QStringLiteral("right_nb"), p.right);
    rs.setField(QStringLiteral("height_nb"), p.height);
    rs.setField(QStringLiteral("width_nb"), p.width);
}
} // namespace

void loadMargins(int slot)
{
    PlanWindow *w = docWindow(slot);
    if (!w)
        return;
    // Lower-casing the name box's text makes the same file spelled in a different case reach the
    // same row.
    auto rs = marginRow(w->txtName->text().toLower());
    // With no stored row, the window keeps the page values it already has.
    if (rs.isEmpty())
        return;
    w->setPageProps(readValues(rs));
}

void saveMargins(int slot)
{
    PlanWindow *w = docWindow(slot);
    if (!w)
        return;
    const QString path = w->txtName->text().toLower();
    auto rs = marginRow(path);
    // With no row, a new one is added with its two key columns; otherwise the existing row is
    // edited. update() then commits either case.
    if (rs.isEmpty()) {
        rs.addNew();
        rs.setField(QStringLiteral("username_tx"), session.currentUser);
        rs.setField(QStringLiteral("filename_tx"), path);
    } else {
        rs.edit();
    }
    writeValues(rs, w->pageProps());
    rs.update();
}

void copyMargins(const QString &source, const QString &target)
{
    auto src = marginRow(source);
    // An empty target or a source without a stored row copies nothing, and any row the target
    // already has stays unchanged.
    if (target.isEmpty() || src.isEmpty())
        return;
    const PageProps p = readValues(src);
    auto dst = marginRow(target);
    if (dst.isEmpty()) {
        dst.addNew();
        dst.setField(QStringLiteral("username_tx"), session.currentUser);
        dst.setField(QStringLiteral("filename_tx"), target);
    } else {
        dst.edit();
    }
    writeValues(dst, p);
    dst.update();
}

} // namespace core
