#pragma once
// What has happened to the current plan, for the windows above the core that follow it. The core
// emits; it does not know who listens.

#include <QObject>
#include <QString>

namespace core {

class PlanEvents : public QObject {
    Q_OBJECT
public:
    static PlanEvents &instance();

signals:
    // A plan became the current one: its folder, caption and menus are set; its checklist is
    // refreshed right after.
    void planOpened(const QString &plan);
    // The main window holds no plan any more: a plan closed, a user logged in, or start-up.
    void planClosed();
};

} // namespace core
