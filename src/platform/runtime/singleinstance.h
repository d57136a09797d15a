#pragma once
// One running copy per user and settings folder. The first copy holds a lock file and listens on
// a local socket; a later copy finds the lock taken, asks the first one to come forward and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace rt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the instance: copies with the same key exclude each other.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now holds the lock and listens). False when another copy
    // runs; that copy has been asked to activate itself.
    bool tryRun();
    bool isPrimary() const { return m_primary; }

    // The key for this user's program in the current settings folder.
    static QString defaultKey();

signals:
    // Another copy was started and asks this one to show itself.
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
};

} // namespace rt
