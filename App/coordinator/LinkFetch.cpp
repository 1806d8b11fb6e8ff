/*
 * Turns the link field into queued downloads for the coordinator. fetch() checks the field, then
 * either waits for the tool check or starts run(), a coroutine that asks FormatManager what the
 * link holds and writes the result into AppState. Each fetch cancels the token of the one before,
 * so only the newest publishes. downloadPressed() sends the fetched media through enqueueCurrent()
 * while the field still holds the fetched link, and otherwise queues the bare link through
 * quickEnqueue().
 */
#include "LinkFetch.h"

#include "AppState.h"
#include "DownloadRequests.h"
#include "core/SettingsStore.h"
#include "core/TextHelpers.h"
#include "engine/FormatManager.h"

#include <QPointer>

#include <variant>

namespace {

const QString invalidLink = QStringLiteral("That doesn\u2019t look like a valid web address.");
const QString toolsFailed =
    QStringLiteral("The tools Morvane needs failed their check. The link is fetched once they work.");

} // namespace

LinkFetch::LinkFetch(AppState &state)
    : QObject(&state)
    , m_state(state)
{}

LinkFetch::~LinkFetch()
{
    // A fetch still running must publish nothing once this object is gone.
    m_cancel.cancel();
}

void LinkFetch::fetch()
{
    // Cancelled before any check, so even an empty or invalid field stops an older fetch from
    // writing over the state set below.
    m_cancel.cancel();
    m_waitingForTools = false;
    const QString link = m_state.urlText().trimmed();
    if (link.isEmpty()) {
        m_state.setInfo(std::nullopt);
        m_state.setFetchState({});
        return;
    }
    if (!validWebURL(link)) {
        m_state.setInfo(std::nullopt);
        m_state.setFetchState(FetchState::failed(invalidLink));
        return;
    }
    m_state.setInfo(std::nullopt);
    if (!m_state.setupDone()) {
        // Fetched when the tool check ends well; until then it reads as under way, unless the
        // check has already failed.
        m_waitingForTools = true;
        showWaiting();
        return;
    }
    m_state.setFetchState({FetchState::Kind::Loading, {}});
    // A fresh token for this fetch; the one cancelled above stays cancelled for the run that holds
    // it.
    m_cancel = CancelToken();
    run(link, SettingsStore::networkSnapshot(), m_cancel);
}

QCoro::Task<> LinkFetch::run(QString link, NetworkOptions net, CancelToken cancel)
{
    // The coroutine may resume after this object is destroyed; the guard is checked before any
    // member is touched.
    const QPointer<LinkFetch> self(this);
    const FormatManager::Discovery found = co_await FormatManager::discover(link, net, cancel);
    if (!self || cancel.isCancelled())
        co_return;
    if (const auto *error = std::get_if<InfoError>(&found)) {
        m_state.setFetchState(FetchState::failed(error->message));
        co_return;
    }
    const MediaInfo &info = std::get<MediaInfo>(found);
    // Every entry starts selected, so a playlist goes out whole unless the screen narrows the
    // choice.
    QSet<int> everyEntry;
    for (const PlaylistEntry &entry : info.entries)
        everyEntry.insert(entry.id);
    // Set only on success, so downloadPressed compares the field with the last link that loaded.
    m_fetchedLink = link;
    m_state.setInfo(info);
    m_state.setSelectedItems(everyEntry);
    m_state.setVideoFormatID(QStringLiteral("auto"));
    m_state.setAudioFormatID(QStringLiteral("auto"));
    m_state.setFetchState({FetchState::Kind::Loaded, {}});
}

void LinkFetch::toolsChecked()
{
    if (!m_waitingForTools)
        return;
    if (m_state.setupDone())
        fetch();
    else
        showWaiting();
}

void LinkFetch::showWaiting()
{
    // A failed check shows its error; any other phase reads as under way, since the check may
    // still end well.
    const bool failed = m_state.deps().phase() == DependencyManager::Phase::Failed;
    m_state.setFetchState(failed ? FetchState::failed(toolsFailed) : FetchState{FetchState::Kind::Loading, {}});
}

void LinkFetch::reset()
{
    m_waitingForTools = false;
    m_state.setInfo(std::nullopt);
    m_state.setFetchState({});
    m_cancel.cancel();
}

bool LinkFetch::canDownload() const
{
    // Loading covers a fetch waiting for the tools too, so the button stays off until it ends.
    return m_state.setupDone() && validWebURL(m_state.urlText()) &&
           m_state.fetchState().kind != FetchState::Kind::Loading;
}

void LinkFetch::downloadPressed()
{
    // A link edited after its fetch (the screen fetches again only after a pause in typing) must
    // not go out with the old link's title, formats and items.
    const bool fetchedThisLink = m_state.info() && m_state.fetchState().kind == FetchState::Kind::Loaded &&
                                 m_state.urlText().trimmed() == m_fetchedLink;
    if (fetchedThisLink) {
        enqueueCurrent();
        return;
    }
    const std::optional<QUrl> url = validWebURL(m_state.urlText());
    if (!url) {
        m_state.setFetchState(FetchState::failed(QStringLiteral("Enter a valid http(s) link first.")));
        return;
    }
    // The validated link in encoded form; the field is then cleared and reset so nothing of the
    // old link stays shown.
    quickEnqueue({url->toString(QUrl::FullyEncoded)});
    m_state.setUrlText(QString());
    reset();
    m_state.setToast(QStringLiteral("Added to queue"));
}

void LinkFetch::enqueueCurrent()
{
    if (!m_state.info())
        return;
    const std::optional<DownloadOptions> options =
        DownloadRequests::fetched(m_fetchedLink, *m_state.info(), m_state.preset(), m_state.videoFormatID(),
                                  m_state.audioFormatID(), m_state.selectedItems());
    // Empty only for a playlist with no item selected.
    if (!options) {
        m_state.setToast(QStringLiteral("Select at least one playlist item."));
        return;
    }
    m_state.downloads().enqueue(*options);
    m_state.setToast(QStringLiteral("Added to queue"));
    m_state.setUrlText(QString());
    reset();
}

void LinkFetch::quickEnqueue(const QStringList &urls)
{
    m_state.downloads().enqueueAll(DownloadRequests::quick(urls));
}
