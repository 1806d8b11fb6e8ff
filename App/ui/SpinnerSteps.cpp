/*
 * Advances the spinner's step on a timer that runs only while the spinner runs, and setting the
 * same state again emits nothing.
 */
#include "SpinnerSteps.h"

SpinnerSteps::SpinnerSteps(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(125);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 8;
        Q_EMIT stepChanged();
    });
}

void SpinnerSteps::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running)
        m_timer.start();
    else
        m_timer.stop();
    Q_EMIT runningChanged();
}
