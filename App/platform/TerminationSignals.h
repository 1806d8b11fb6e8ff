#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (unless ignored, as under nohup) as a Qt signal on the main thread.
// The handler only writes the signal number into a pipe (all a handler may safely do); the event
// loop reads it. One instance per process, living as long as the handlers should; afterwards the
// earlier handlers apply again.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
