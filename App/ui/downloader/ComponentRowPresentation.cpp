/*
 * Maps a tool and its state to the strings and flags its row shows, and exports them as a map
 * keyed like the list model's role names. The tool's role text is the default detail. Working and
 * failed states replace it with the status message, while unknown and installed keep it. The
 * spoken detail is built last, so it always follows the final detail.
 */
#include "ComponentRowPresentation.h"

#include "ui/downloader/PercentText.h"

ComponentRowPresentation ComponentRowPresentation::of(Tool tool, const ComponentState &state)
{
    ComponentRowPresentation row;
    row.name = Tools::rawValue(tool);
    row.detail = roleText(tool);
    switch (state.status.kind) {
    case ComponentStatus::Kind::Working:
        row.statusKind = QStringLiteral("working");
        row.detail = state.status.message;
        row.showsProgress = true;
        // In whole percents: finer steps move no pixel of the bar but would redraw it at every report.
        row.progress = wholePercent(state.progress) / 100.0;
        break;
    case ComponentStatus::Kind::Failed:
        row.statusKind = QStringLiteral("failed");
        row.icon = QStringLiteral("xmark.octagon.fill");
        row.color = QStringLiteral("red");
        row.detail = state.status.message;
        break;
    case ComponentStatus::Kind::Unknown:
        row.statusKind = QStringLiteral("unknown");
        row.icon = QStringLiteral("circle.dotted");
        row.color = QStringLiteral("secondary");
        break;
    case ComponentStatus::Kind::Installed:
        row.statusKind = QStringLiteral("installed");
        row.icon = QStringLiteral("checkmark.circle.fill");
        row.color = QStringLiteral("green");
        // An installed tool with no known version shows an empty version text.
        row.versionText = state.version.value_or(QString());
        break;
    }
    // For example, an unknown Ffmpeg row is read as its name, a colon, a space and "Merging &
    // post-processing".
    row.spokenDetail = row.name + QStringLiteral(": ") + row.detail;
    return row;
}

QString ComponentRowPresentation::roleText(Tool tool)
{
    switch (tool) {
    case Tool::Ytdlp: return QStringLiteral("Download engine");
    case Tool::Ffmpeg: return QStringLiteral("Merging & post-processing");
    case Tool::Ffprobe: return QStringLiteral("Media inspection");
    case Tool::Deno: return QStringLiteral("JavaScript runtime for YouTube challenges");
    case Tool::Ejs: return QStringLiteral("Challenge solver scripts");
    }
    // Reached only for a value outside the listed tools, which gets an empty role text.
    return {};
}

QVariantMap ComponentRowPresentation::toVariant() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("statusKind"), statusKind},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("color"), color},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("showsProgress"), showsProgress},
            {QStringLiteral("progress"), progress},
            {QStringLiteral("versionText"), versionText},
            {QStringLiteral("spokenDetail"), spokenDetail}};
}
