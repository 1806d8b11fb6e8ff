/*
 * Decides when the setup screen shows from the tool phase and the setup flag, and times the toast.
 * settleSetupShown() runs at construction and on either signal that can change its inputs.
 * followToast() starts the single-shot timer only for a new message, and the timeout clears the
 * toast through the application state.
 */
#include "RootViewModel.h"

#include "coordinator/AppState.h"

#include <QStringList>

RootViewModel::RootViewModel(AppState *state, std::function<void(const QString &)> receive, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_receive(std::move(receive))
    , m_setupNeeded(!state->deps().recordedInPlace())
    , m_toastTimer(this)
{
    m_toastTimer.setObjectName(QStringLiteral("toastTimer"));
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(toastMs);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { m_state->setToast(std::nullopt); });
    connect(state, &AppState::setupDoneChanged, this, &RootViewModel::settleSetupShown);
    connect(&state->deps(), &DependencyManager::phaseChanged, this, &RootViewModel::settleSetupShown);
    settleSetupShown();
    connect(state, &AppState::toastChanged, this, &RootViewModel::followToast);
    followToast();
}

void RootViewModel::settleSetupShown()
{
    const DependencyManager::Phase phase = m_state->deps().phase();
    // Once installing or failure has been seen, m_setupNeeded stays true. The screen then stays
    // until setupDone, even after the phase moves on.
    if (phase == DependencyManager::Phase::Installing || phase == DependencyManager::Phase::Failed)
        m_setupNeeded = true;
    const bool shown = m_setupNeeded && !m_state->setupDone();
    if (std::exchange(m_setupShown, shown) != shown)
        Q_EMIT setupShownChanged();
}

QString RootViewModel::toast() const
{
    return m_state->toastText();
}

void RootViewModel::drop(const QList<QUrl> &urls, const QString &text)
{
    // The text passes through unchanged only when no links were dropped.
    if (urls.isEmpty()) {
        m_receive(text);
        return;
    }
    QStringList links;
    for (const QUrl &url : urls)
        links.append(url.toString());
    m_receive(links.join(QLatin1Char('\n')));
}

void RootViewModel::followToast()
{
    const std::optional<QString> &toast = m_state->toast();
    // An identical message set again keeps its running wait; only a different message or a clear
    // restarts or stops the timer. toastChanged is still emitted on every call.
    if (toast != m_waitingToast) {
        m_waitingToast = toast;
        if (toast)
            m_toastTimer.start();
        else
            m_toastTimer.stop();
    }
    Q_EMIT toastChanged();
}
