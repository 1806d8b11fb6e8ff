#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The step of a spinner's ring of eight dots, moving on eight times a second while it runs. A timer
// rather than an animation: a running animation has the window drawn at every refresh of the screen,
// and a spinner shows for the whole of a long install.
// Not final: QML makes its own subclass of a type it creates.
class SpinnerSteps : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)

public:
    explicit SpinnerSteps(QObject *parent = nullptr);

    [[nodiscard]] bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);
    // 0 to 7, clockwise.
    [[nodiscard]] int step() const { return m_step; }

Q_SIGNALS:
    void runningChanged();
    void stepChanged();

private:
    QTimer m_timer;
    int m_step = 0;
};
