#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (unless ignored, as under nohup) as a Qt signal on the main thread.
// The handler only writes the signal number into a pipe (all a handler may safely do); the event
// loop reads it. hold() takes the signals before anything is built, so one that comes while the
// application is being built is kept, not acted on by the default action; an instance made once
// the application can save what it was handed delivers the kept ones and every later one.
// One instance per process, living as long as the handlers should; afterwards the earlier
// handlers apply again.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers unless they are installed; call it first thing, before any thread
    // starts.
    static void hold();

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
