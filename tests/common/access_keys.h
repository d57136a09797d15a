// The keyboard road through a window: every button and every labelled field the user can reach
// carries an access key, and no two of them in one window share one.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace keys {

// The access key of a caption ("&File" gives f); "&&" is a plain ampersand.
inline QChar accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// What is wrong with the access keys of what `root` shows now: buttons (push, check, radio) and
// the labels that name a field, among the widgets visible in it. `where` names the window.
inline QStringList problemsOf(QWidget *root, const QString &where)
{
    QStringList problems;
    QHash<QChar, QString> taken;
    auto note = [&](const QString &text) {
        const QChar key = accessKey(text);
        if (key.isNull()) {
            problems << where + QStringLiteral(": no access key on \"") + text + u'"';
        } else if (taken.contains(key)) {
            problems << where + QStringLiteral(": \"") + taken.value(key) + QStringLiteral("\" and \"") + text +
                            QStringLiteral("\" share ") + key;
        } else {
            taken.insert(key, text);
        }
    };
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        // Tool buttons are pictures with tips; a button without a caption has nothing to mark.
        const bool captioned =
            qobject_cast<QPushButton *>(b) || b->inherits("QCheckBox") || b->inherits("QRadioButton");
        // Arrow buttons (">", "<<", "^", "v") are pictures drawn in characters.
        if (!captioned || !b->isVisibleTo(root) || b->text().trimmed().size() <= 2)
            continue;
        note(b->text());
    }
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (l->isVisibleTo(root) && l->buddy() && l->buddy()->isVisibleTo(root) && !l->text().isEmpty())
            note(l->text());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        if (g->isVisibleTo(root) && g->isCheckable())
            note(g->title());
    }
    return problems;
}

// The fields the user can type into or choose from in what `root` shows now.
inline QList<QWidget *> fieldsOf(QWidget *root)
{
    QList<QWidget *> fields;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        auto *line = qobject_cast<QLineEdit *>(w);
        // A combo box's own line edit is the combo box's.
        if (line && (line->isReadOnly() || qobject_cast<QComboBox *>(line->parentWidget())))
            continue;
        if (line || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QAbstractItemView *>(w))
            fields << w;
    }
    return fields;
}

// The button Enter presses in a shown dialog, if any.
inline QPushButton *defaultButton(QDialog *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisibleTo(dialog))
            return b;
    return nullptr;
}

} // namespace keys
