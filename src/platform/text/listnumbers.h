#pragma once
// List numbers as other word processors count them. Qt numbers each QTextList on its own from one;
// a list of a word processor's list table has up to nine levels that count together: a level
// starts anew under each new item of a level above it, a level shown before any item above it
// counts those levels from their starts, and a level's number text may show the numbers of the
// levels above ("1.2."). Each level is a QTextList of its own whose format names its group and
// level (textformats.h); a list outside any group counts alone. The numbers are counted again,
// for the whole story, the first time they are asked for after a change.
//
// Qt's layout draws a list item's number from one; the paragraphs of numbered lists are marked so
// that it draws none, and the page renderer draws ours in its place.
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QTextDocument;

namespace wp {

// Whether a QTextListFormat::Style shows numbers (digits, letters, Roman numerals) rather than a bullet.
bool isNumberedListStyle(int style);

// A group number for the levels of one list, never given before in this program's run, so that
// lists read or pasted apart never count on together.
int newListGroup();

// Marks a list item's paragraph format for a list of `style`: numbered lists' numbers are left to
// drawListMarker, and bullets of the list's own (`ownBullet`, ListBulletProperty); Qt draws its
// disc itself.
void markListItem(QTextBlockFormat &format, int style, bool ownBullet = false);

// Whether the story has a paragraph whose number Qt leaves to drawListMarker; false without a look
// at its paragraphs for stories without numbered lists.
bool hasDrawnListNumbers(const QTextDocument *doc);

// Draws a list item's number in the font of its first character: in a left-to-right item as
// listTextIndent places it (moved with the line where the paragraph is right-aligned or centred),
// else where Qt's layout would draw it, to the right of its first line, a space apart; `offset` is
// where the paragraph's layout is drawn. Nothing for paragraphs Qt draws itself.
void drawListMarker(QPainter *painter, const QTextBlock &block, const QPointF &offset);

// The font a list item's number is drawn in (drawListMarker): its first character's, in the
// face of its bullet and at the size of its level where the list gives them. Sized in points.
QFont listNumberFont(const QTextBlock &block);

// In a left-to-right item whose first-line indent the list keeps apart, the item's text starts
// where the number leaves it, as word processors place it: after a tab, at the left indent where
// the number ends before it, else at the paragraph's next tab stop, else at the next default one;
// after a space or nothing, right after the number. The number stands at the first-line indent,
// starts, is centred or ends there as its level says. The layout takes the text's start as the
// first line's indent (the number's own is kept apart, firstIndent); this is that indent, 0 for
// others. A right-aligned or centred line aligns the number and text together.
int listTextIndent(const QTextBlock &block);

// Gives each list item of the story the first-line indent listTextIndent asks for, as an edit of
// its own, or joined to the edit before (`joinPrevious`) so that one undo takes both back. False
// where every item had it already.
bool placeListText(QTextDocument *doc, bool joinPrevious);

// Tab and Shift+Tab change list levels rather than type where the caret stands at the start of a
// list item, or where the selection runs over several paragraphs of which one is a list item.
bool tabChangesListLevel(const QTextCursor &cursor);

// Moves each list item the selection touches one level down (`delta` 1: 1. becomes a.) or up
// (-1), within the nine levels, in one undo step. An item takes its new level's number format and
// indents from its list; a list that counts alone becomes the first level of a list of its own
// whose deeper levels are numbered in outline fashion (1. a. i.) and indented a step further
// each. False when no item could move.
bool changeListLevel(const QTextCursor &cursor, int delta);

// Backspace at the start of a list item takes its number away rather than join it to the
// paragraph before: the paragraph leaves its list with its text where it stood (its left indent
// kept, the hanging first line straightened), and the items after it count on without it. A
// second Backspace there, at a paragraph without a number, joins as anywhere. One undo step;
// false, with nothing changed, where the caret is elsewhere or text is selected.
bool removeListNumber(const QTextCursor &cursor);

// Enter in an empty list item ends the list rather than make another empty item: at any level
// the paragraph leaves its list and the indents its list gave it, and the items after it count on
// without it. One undo step; false, with nothing changed, where the caret is elsewhere, the item
// has text or text is selected.
bool endListAtEmptyItem(const QTextCursor &cursor);

// A story's copy of part of another (the pages of a section laid out apart) numbers its list items
// as the other does: the copy's position p is the other's p + offset.
void numberListsAs(QTextDocument *copy, const QTextDocument *story, int offset);

} // namespace wp
