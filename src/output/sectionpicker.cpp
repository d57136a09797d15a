#include "sectionpicker.h"

namespace output {

void SectionPicker::clear()
{
    m_order.clear();
    m_hidden.clear();
    m_noPrint.clear();
    m_print.clear();
    m_files.clear();
    m_noPrintSel = m_printSel = -1;
}

bool SectionPicker::addSection(const QString &label, const QString &fileName)
{
    m_noPrint.append(label);
    m_order.append(label);
    const QString key = label.toLower();
    if (m_files.contains(key))
        return false;
    m_files.insert(key, fileName);
    return true;
}

QString SectionPicker::fileOf(const QString &label) const
{
    return m_files.value(label.toLower());
}

QList<Section> SectionPicker::chosen() const
{
    QList<Section> out;
    for (const QString &label : m_print)
        out.append({label, fileOf(label)});
    return out;
}

void SectionPicker::selectNoPrint(int index)
{
    m_noPrintSel = index >= 0 && index < m_noPrint.size() ? index : -1;
}

void SectionPicker::selectPrint(int index)
{
    m_printSel = index >= 0 && index < m_print.size() ? index : -1;
}

int SectionPicker::getIndex(const QString &label) const
{
    if (!m_order.isEmpty() && label == m_order.first())
        return 0;
    if (!m_order.isEmpty() && label == m_order.last())
        return int(m_noPrint.size());
    if (m_noPrint.isEmpty())
        return 0;
    qsizetype p = m_order.indexOf(label);
    if (p < 0)
        p = m_order.size();
    for (int i = 0; i < m_noPrint.size(); ++i) {
        const qsizetype q = m_order.indexOf(m_noPrint[i]);
        if (q < 0)
            throw PickerError(m_noPrint[i]);
        if (q > p)
            return i;
    }
    return int(m_noPrint.size());
}

void SectionPicker::moveIn()
{
    if (m_noPrintSel < 0)
        return;
    m_print.append(m_noPrint.takeAt(m_noPrintSel));
    m_noPrintSel = -1;
}

void SectionPicker::moveOut()
{
    if (m_printSel < 0)
        return;
    const QString label = m_print[m_printSel];
    m_noPrint.insert(getIndex(label), label);
    m_print.removeAt(m_printSel);
    m_printSel = -1;
    m_noPrintSel = -1;
}

void SectionPicker::moveAllIn()
{
    m_print.append(m_noPrint);
    m_noPrint.clear();
    m_noPrintSel = -1;
}

void SectionPicker::moveAllOut()
{
    m_print.clear();
    m_noPrint.clear();
    for (const QString &label : m_order)
        if (!m_hidden.contains(label))
            m_noPrint.append(label);
    m_noPrintSel = m_printSel = -1;
}

void SectionPicker::moveUp()
{
    const int i = m_printSel;
    if (i < 1 || m_print.size() < 2)
        return;
    m_print.move(i, i - 1);
    m_printSel = i - 1;
}

void SectionPicker::moveDown()
{
    const int i = m_printSel;
    if (i < 0 || i >= m_print.size() - 1 || m_print.size() < 2)
        return;
    m_print.move(i, i + 1);
    m_printSel = i + 1;
}

void SectionPicker::setShowOnlyCompleted(bool on, const std::function<bool(const QString &)> &isComplete)
{
    m_noPrintSel = -1;
    if (on) {
        // Hides the first incomplete entry and scans again from the top, until none is left.
        for (bool found = true; found;) {
            found = false;
            for (int i = 0; i < m_noPrint.size(); ++i) {
                if (!isComplete(fileOf(m_noPrint[i]))) {
                    m_hidden.append(m_noPrint.takeAt(i));
                    found = true;
                    break;
                }
            }
        }
        return;
    }
    while (!m_hidden.isEmpty()) {
        const QString label = m_hidden.first();
        m_noPrint.insert(getIndex(label), label);
        m_hidden.removeFirst();
    }
}

} // namespace output
