#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;
class TestEnvironment;
class TestToolMirror;

// The application's own executable, run in a test's environment.
namespace RealApp {

// The tools an earlier run installed and recorded, with `ytdlp` as its yt-dlp; returns the
// download folder.
QString installTools(const TestEnvironment &env, TestToolMirror &mirror, const QByteArray &ytdlp);
// Starts it with no sound output and `temp` (when given) as its temporary folder.
void start(QProcess &morvane, const QStringList &arguments, const QString &temp = QString());

} // namespace RealApp
