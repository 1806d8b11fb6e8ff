/*
 * Maps AppState's sidebar selection onto a three-segment control and the name of the content shown
 * under it. m_pending and m_content keep the last values shown, so countsChanged and
 * selectionChanged emit segmentsChanged or contentChanged only when those values really move.
 * choose writes the selection back for a segment index.
 */
#include "DownloadsScreenModel.h"

#include "coordinator/AppState.h"
#include "engine/DownloadManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The segments' selections, left to right.
constexpr SidebarItem segmentItems[] = {SidebarItem::Queue, SidebarItem::History, SidebarItem::Download};

} // namespace

DownloadsScreenModel::DownloadsScreenModel(AppState *state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_pending(state->downloads().restoredPendingCount())
    , m_content(content())
{
    connect(state, &AppState::selectionChanged, this, &DownloadsScreenModel::selectionChanged);
    // Every status change reaches this; only a new count redraws the segments.
    connect(&state->downloads(), &DownloadManager::countsChanged, this, [this] {
        const std::optional<int> pending = m_state->downloads().restoredPendingCount();
        // std::exchange returns the old count; a change between no count and a count also counts
        // as new.
        if (std::exchange(m_pending, pending) != pending)
            Q_EMIT segmentsChanged();
    });
}

QStringList DownloadsScreenModel::segments() const
{
    // Tests presence, not size: 3 pending reads "Active (3)", 0 reads "Active (0)" and no count
    // reads "Active".
    const QString active = m_pending ? tr("Active (%1)").arg(*m_pending) : tr("Active");
    return {active, tr("Finished"), tr("From Link")};
}

int DownloadsScreenModel::segment() const
{
    const auto *found = std::find(std::begin(segmentItems), std::end(segmentItems), m_state->selection());
    // A selection outside the three segments, such as the diagnostics, gives -1, so no segment is
    // marked.
    return found == std::end(segmentItems) ? -1 : int(found - std::begin(segmentItems));
}

QString DownloadsScreenModel::content() const
{
    switch (m_state->selection()) {
    case SidebarItem::Download: return QStringLiteral("download");
    case SidebarItem::History: return QStringLiteral("history");
    case SidebarItem::Queue:
    case SidebarItem::Diagnostics: break;
    }
    // Queue, diagnostics and any other selection all show the queue.
    return QStringLiteral("queue");
}

void DownloadsScreenModel::choose(int segment)
{
    // An index outside the three segments is ignored.
    if (segment >= 0 && segment < int(std::size(segmentItems)))
        m_state->setSelection(segmentItems[segment]);
}

void DownloadsScreenModel::selectionChanged()
{
    // Emitted on every selection change, even one that keeps the same content.
    Q_EMIT segmentChanged();
    // The queue stays when the selection moves between the queue and the diagnostics.
    const QString shown = content();
    if (std::exchange(m_content, shown) != shown)
        Q_EMIT contentChanged();
}
