#pragma once
// The application's font at a given size for the life of the guard; the font it had comes back
// afterwards, even when the test fails half-way.

#include <QApplication>
#include <QFont>

namespace guards {

class AppFontSize {
public:
    // 0 points leaves the font as it is.
    explicit AppFontSize(int points) : m_before(QApplication::font())
    {
        if (points <= 0)
            return;
        QFont f = m_before;
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    ~AppFontSize() { QApplication::setFont(m_before); }
    AppFontSize(const AppFontSize &) = delete;
    AppFontSize &operator=(const AppFontSize &) = delete;

private:
    QFont m_before;
};

} // namespace guards
