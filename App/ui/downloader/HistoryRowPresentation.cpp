/*
 * Turns one history record into what its row shows: a status label, a short date, a size, one
 * detail line with its colour and a thumbnail, plus the row's buttons and its context menu. The
 * buttons and the menu depend on the record's status and on whether its file is still on disk.
 * fileExists answers that separately, and the caller passes the answer to both builders.
 */
#include "HistoryRowPresentation.h"

#include "core/TextHelpers.h"
#include "ui/downloader/ThumbnailLink.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {
// The locale's short date and time. A short time has no seconds, though some locales' short form
// (the C locale's among them) holds them.
QString shortDateTime(const QDateTime &when)
{
    // Drops a separator and one or two s letters, with any fraction of z letters after them:
    // "HH:mm:ss" becomes "HH:mm" and "h:mm:ss.zzz" becomes "h:mm".
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?(\\.z+)?"));
    const QLocale locale;
    return locale.toString(when, locale.dateTimeFormat(QLocale::ShortFormat).remove(seconds));
}
} // namespace

HistoryRowPresentation HistoryRowPresentation::of(const HistoryItem &item)
{
    HistoryRowPresentation row;
    row.status = StatusLabel::of(item.status);
    row.dateText = shortDateTime(item.date.toLocalTime());
    if (item.size)
        row.sizeText = formatByteCount(*item.size);
    // The saved path wins over the error, and the error wins over the folder, so an item with both
    // a path and an error shows the path.
    row.detail = item.filePath ? *item.filePath : item.error ? *item.error : item.folder;
    row.detailColor = item.status == TaskStatus::Failed ? QStringLiteral("red") : QStringLiteral("secondary");
    row.thumbnail = loadableThumbnail(item.thumbnail);
    return row;
}

QList<UiAction> HistoryRowPresentation::buttonsOf(const HistoryItem &item, bool fileExists)
{
    QList<UiAction> buttons;
    // A completed item whose file is gone gets neither the open buttons nor Retry, only Show log;
    // every status other than completed gets Retry.
    if (item.status == TaskStatus::Completed && fileExists) {
        buttons.append(UiAction::button("play.circle", "Open file", "openFile"));
        buttons.append(UiAction::button("folder", "Show in Folder", "reveal"));
    } else if (item.status != TaskStatus::Completed) {
        buttons.append(UiAction::button("arrow.clockwise", "Retry", "retry"));
    }
    buttons.append(UiAction::button("doc.text", "Show log", "showLog"));
    return buttons;
}

QList<UiAction> HistoryRowPresentation::menuOf(const HistoryItem &item, bool fileExists)
{
    QList<UiAction> menu;
    // Open and reveal need the file itself; Open Folder, copying the link and the log are offered
    // whether or not the file exists.
    if (fileExists) {
        menu.append(UiAction::entry("Open File", "openFile"));
        menu.append(UiAction::entry("Show in Folder", "reveal"));
    }
    menu.append(UiAction::entry("Open Folder", "openFolder"));
    menu.append(UiAction::entry("Copy Source URL", "copySourceURL"));
    menu.append(UiAction::entry("Show Log", "showLog"));
    if (item.status != TaskStatus::Completed)
        menu.append(UiAction::entry("Retry Download", "retry"));
    menu.append(UiAction::divider());
    menu.append(UiAction::entry("Remove from History", "remove"));
    return menu;
}

bool HistoryRowPresentation::fileExists(const HistoryItem &item)
{
    return item.filePath && QFileInfo::exists(*item.filePath);
}
