/*
 * Fronts the app state for the download screen, passing its URL text, download permission and
 * fetch state on to QML and delaying fetches. Each change of the URL text restarts a single-shot
 * delay, but only while the screen is shown. When the delay ends, fetchRequested is emitted and
 * the state fetches. Every change of the fetch state or of the media info decides again whether
 * the form shows.
 */
#include "DownloadScreenModel.h"

#include "coordinator/AppState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

DownloadScreenModel::DownloadScreenModel(AppState &state, int delayMs, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_form(state)
{
    // Single shot: a burst of edits keeps restarting the same timer, so only the last text is
    // fetched, delayMs after the final edit.
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, &DownloadScreenModel::fetch);
    connect(&m_state, &AppState::urlTextChanged, this, &DownloadScreenModel::restartDelay);
    connect(&m_state, &AppState::urlTextChanged, this, &DownloadScreenModel::urlTextChanged);
    connect(&m_state, &AppState::canDownloadChanged, this, &DownloadScreenModel::canDownloadChanged);
    connect(&m_state, &AppState::fetchStateChanged, this, &DownloadScreenModel::fetchStateMoved);
    connect(&m_state, &AppState::infoChanged, this, &DownloadScreenModel::fetchStateMoved);
}

void DownloadScreenModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        m_delay.start();
    else
        m_delay.stop();
    fetchStateMoved();
    Q_EMIT shownChanged();
}

QString DownloadScreenModel::urlText() const
{
    return m_state.urlText();
}

void DownloadScreenModel::setUrlText(const QString &text)
{
    m_state.setUrlText(text);
}

bool DownloadScreenModel::canDownload() const
{
    return m_state.canDownload();
}

bool DownloadScreenModel::hasMedia() const
{
    return m_state.info().has_value();
}

QString DownloadScreenModel::stateKind() const
{
    switch (m_state.fetchState().kind) {
    case FetchState::Kind::Loading: return QStringLiteral("loading");
    case FetchState::Kind::Failed: return QStringLiteral("failed");
    case FetchState::Kind::Loaded: return QStringLiteral("loaded");
    case FetchState::Kind::Idle: break;
    }
    // Idle, and any kind the switch does not list, reads as the placeholder.
    return QStringLiteral("placeholder");
}

QString DownloadScreenModel::failure() const
{
    return m_state.fetchState().message;
}

void DownloadScreenModel::fetchNow()
{
    // A pending run would fetch the same text again once its delay ended, and the coordinator
    // would cancel this fetch for it.
    m_delay.stop();
    fetch();
}

void DownloadScreenModel::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Anything but text on the clipboard is ignored.
    if (data && data->hasText())
        m_state.receive(data->text());
}

void DownloadScreenModel::clear()
{
    m_state.setUrlText(QString());
    m_state.info_reset();
}

void DownloadScreenModel::download()
{
    // canDownload is checked again here, so a call made while downloading is not allowed does
    // nothing.
    if (m_state.canDownload())
        m_state.downloadPressed();
}

void DownloadScreenModel::fetch()
{
    Q_EMIT fetchRequested();
    m_state.fetch();
}

void DownloadScreenModel::restartDelay()
{
    if (m_shown)
        m_delay.start();
}

void DownloadScreenModel::fetchStateMoved()
{
    // The form shows only when the screen is shown, media info is present and the fetch has
    // loaded; if any of these fails, it is hidden.
    m_form.setShown(m_shown && hasMedia() && m_state.fetchState().kind == FetchState::Kind::Loaded);
    Q_EMIT stateKindChanged();
}
