#pragma once

#include "core/CpuArch.h"
#include "core/NetworkOptions.h"
#include "core/ToolCheck.h"
#include "core/ToolSpec.h"
#include "engine/DownloadOptions.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

// Every command line handed to yt-dlp. Each argument is one element of the argument vector (no
// shell ever sees them), and the link always follows "--" so it can never be taken for an option.
namespace YTDLPManager {

// The newest release's single executable for the processor kind, bare (no archive).
[[nodiscard]] ToolSpec spec(CpuArch arch = CpuArchs::host());
// The release API answer holding the newest version in "tag_name".
[[nodiscard]] QUrl latestAPI();
// Lists the extractors of the installed yt-dlp: ok with more than 100 of them.
QCoro::Task<ToolCheck> smokeTest();

// The options that open every yt-dlp command line: no user config, the tools and cache folders,
// challenge solving, and the network settings.
[[nodiscard]] QStringList baseArguments(const NetworkOptions &net);
// The metadata query used by format discovery: one JSON document on standard output.
[[nodiscard]] QStringList infoArguments(const QString &url, const NetworkOptions &net);
// What a run of the download queue adds to its command line (see DownloadRunner).
struct RunFiles
{
    // A named pipe yt-dlp reads a line from before each item's download, so two downloads of one
    // item can take turns; none: the run never waits.
    QString gate;
    // yt-dlp's working folder, where everything is made before it moves the finished files into
    // the download folder; none: it works in the download folder itself.
    QString workFolder;
};

// The file name template downloads take when the user has none.
[[nodiscard]] QString defaultTemplate();
// The template yt-dlp is given for `outputTemplate`: a blank one is the default, and one that names
// a folder alone ("Music/") is the default name inside that folder. yt-dlp would otherwise name
// the file after nothing, or after the folder itself.
[[nodiscard]] QString fileTemplate(const QString &outputTemplate);

// The full download command, printing the "MVPROG|", "MVPP|", "MVITEM|", "MVDEST|" and "MVFILE|"
// marker lines.
[[nodiscard]] QStringList downloadArguments(const DownloadOptions &options, const RunFiles &run = {});

// Splits free text into arguments the way a shell splits plain words and quotes, without any
// expansion: blanks separate, quotes group, a backslash outside single quotes escapes one character.
[[nodiscard]] QStringList splitArguments(const QString &text);

} // namespace YTDLPManager
