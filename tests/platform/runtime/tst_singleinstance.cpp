// One running copy: a second one is refused and asks the first to come forward.

#include "platform/runtime/singleinstance.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

class TstSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsRefused();
    void lockIsFreedWithTheFirst();
};

namespace {
// Each call builds a fresh twelve-character key from a new UUID, so one slot's lock never meets
// another's.
QString uniqueKey()
{
    return QStringLiteral("quorvin-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

void TstSingleInstance::secondCopyIsRefused()
{
    const QString key = uniqueKey();
    rt::SingleInstance first(key);
    QSignalSpy activated(&first, &rt::SingleInstance::activationRequested);
    QVERIFY(first.tryRun());
    QVERIFY(first.isPrimary());
    rt::SingleInstance second(key);
    QVERIFY(!second.tryRun());
    QVERIFY(!second.isPrimary());
    // The refused copy's request may reach the first one later, so QTRY_COMPARE runs the event
    // loop until the signal has fired once.
    QTRY_COMPARE(activated.count(), 1);
    // Another key is another program.
    rt::SingleInstance other(uniqueKey());
    QVERIFY(other.tryRun());
}

void TstSingleInstance::lockIsFreedWithTheFirst()
{
    const QString key = uniqueKey();
    {
        rt::SingleInstance first(key);
        QVERIFY(first.tryRun());
    }
    rt::SingleInstance again(key);
    QVERIFY(again.tryRun());
}

QTEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
