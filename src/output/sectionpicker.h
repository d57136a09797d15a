#pragma once
// The list model behind the Print Plan and Save Plan To Zip File dialogs: the sections not chosen
// (always in plan order), the chosen ones in output order, and the sections the completed-sections
// filter took off the left list. It holds no widgets: the dialogs show its lists and call its moves.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace output {

// A chosen section as the output commands read it: its label and its file name in the plan folder.
struct Section {
    QString label;
    QString file;
    bool operator==(const Section &) const = default;
};

// Raised by getIndex when the left list holds a label the plan order does not know.
class PickerError : public std::runtime_error {
public:
    static constexpr int kNumber = int(0x80040000);
    explicit PickerError(const QString &label)
        : std::runtime_error(("Entry " + label + " not found").toStdString()), m_label(label)
    {
    }
    int number() const { return kNumber; }
    QString source() const { return QStringLiteral("GetIndex"); }
    QString description() const { return QStringLiteral("Entry ") + m_label + QStringLiteral(" not found"); }

private:
    QString m_label;
};

class SectionPicker {
public:
    // Empties every list.
    void clear();
    // Appends a section in plan order to the left list. The label is listed even when the file
    // table already has it (in any letter case); it then keeps the file it was first added with,
    // and false is returned.
    bool addSection(const QString &label, const QString &fileName);

    const QStringList &sectionOrder() const { return m_order; }
    const QStringList &hiddenSections() const { return m_hidden; }
    const QStringList &lstNoPrint() const { return m_noPrint; }
    const QStringList &lstPrint() const { return m_print; }
    // The file of a label, found without regard to letter case; empty when unknown.
    QString fileOf(const QString &label) const;
    // The chosen sections from the top of the right list.
    QList<Section> chosen() const;

    // One selected entry per list, or -1.
    int noPrintSelected() const { return m_noPrintSel; }
    int printSelected() const { return m_printSel; }
    void selectNoPrint(int index);
    void selectPrint(int index);

    // The moves; each does nothing when its preconditions fail. moveOut and the filter raise
    // PickerError when getIndex does.
    void moveIn();
    void moveOut();
    void moveAllIn();
    void moveAllOut();
    void moveUp();
    void moveDown();
    // Ticking the filter hides the left list's sections whose file is not complete; unticking puts
    // the hidden ones back in plan order.
    void setShowOnlyCompleted(bool on, const std::function<bool(const QString &fileName)> &isComplete);

    // Where a label goes in the left list so that it keeps plan order.
    int getIndex(const QString &label) const;

private:
    QStringList m_order, m_hidden, m_noPrint, m_print;
    QMap<QString, QString> m_files; // lower-cased label -> file
    int m_noPrintSel = -1, m_printSel = -1;
};

} // namespace output
