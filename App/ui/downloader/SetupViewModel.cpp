/*
 * Follows the dependency manager for the setup screen. The constructor forwards the manager's
 * signals and stores the overall progress as a whole percent. statesChanged then replaces that
 * percent, emitting percentChanged only when the whole number moves and spokenPercentChanged only
 * when its tens step moves. Retry runs the coordinator's callback only while the manager is not
 * busy.
 */
#include "SetupViewModel.h"

#include "core/ChildGuard.h"
#include "tools/DependencyManager.h"
#include "tools/Diagnostics.h"
#include "ui/downloader/PercentText.h"

SetupViewModel::SetupViewModel(DependencyManager *deps, std::function<void()> retrySetup, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_retrySetup(std::move(retrySetup))
    , m_tools(deps)
    , m_percent(wholePercent(deps->overall()))
{
    // Routed to the private statesChanged slot, not forwarded, so many reports a second reduce to
    // a signal per percent; the manager's current-step signal and its other three signals are
    // passed on as they come.
    connect(deps, &DependencyManager::statesChanged, this, &SetupViewModel::statesChanged);
    connect(deps, &DependencyManager::currentChanged, this, &SetupViewModel::currentChanged);
    for (const auto signal :
         {&DependencyManager::phaseChanged, &DependencyManager::busyChanged, &DependencyManager::guardMissingChanged})
        connect(deps, signal, this, &SetupViewModel::changed);
}

QString SetupViewModel::intro()
{
    return QStringLiteral("Downloading the tools needed for this computer (") + Diagnostics::architectureText() +
           QStringLiteral("). This only happens once.");
}

double SetupViewModel::overall() const
{
    return m_percent / 100.0;
}

QString SetupViewModel::percentText() const
{
    return QString::number(m_percent) + QLatin1Char('%');
}

QString SetupViewModel::spokenPercent() const
{
    // Integer division rounds down to tens: 47 reads "40%", 9 reads "0%" and 100 reads "100%".
    return QString::number(m_percent / 10 * 10) + QLatin1Char('%');
}

QString SetupViewModel::current() const
{
    return m_deps->current();
}

bool SetupViewModel::failed() const
{
    return m_deps->phase() == DependencyManager::Phase::Failed;
}

QString SetupViewModel::failureText() const
{
    if (m_deps->guardMissing())
        return ChildGuard::missingText();
    return QStringLiteral("Some components couldn’t be installed. Check your internet connection and try again.");
}

bool SetupViewModel::retryEnabled() const
{
    return !m_deps->busy();
}

void SetupViewModel::retry()
{
    // Without a callback Retry does nothing, even when enabled.
    if (retryEnabled() && m_retrySetup)
        m_retrySetup();
}

void SetupViewModel::statesChanged()
{
    const int percent = wholePercent(m_deps->overall());
    if (percent == m_percent)
        return;
    // Compared before m_percent is overwritten: from 39 to 40 both signals fire, from 41 to 42
    // only percentChanged.
    const bool spoken = percent / 10 != m_percent / 10;
    m_percent = percent;
    Q_EMIT percentChanged();
    if (spoken)
        Q_EMIT spokenPercentChanged();
}
