#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

// Cuts the bytes of one pipe into lines. CR and LF both end a line, so a progress line that
// redraws itself with CR yields one line per redraw and CR LF ends just one; empty lines are
// dropped. Lines are decoded as UTF-8 with invalid sequences replaced by U+FFFD, and only once
// they are whole, so a character split across two reads is decoded once.
//
// A line keeps at most its first `maxLineBytes` bytes (whole characters), followed by how many
// it had beyond them: a child that never ends its line must not take our memory with it.
//
// yt-dlp writes some errors as "ERROR: " and a CR before the message (to overwrite its progress
// line on a terminal). Cut at that CR the error would lose its message, so a line cut at a CR
// right after its "ERROR:" tag is held until its LF and given once, with the last text after a
// CR that is more than blanks and control characters as its message.
class LineBuffer final
{
public:
    static constexpr qsizetype maxLineBytes = 64 * 1024;

    // Takes the next bytes read and returns the lines they complete.
    [[nodiscard]] QStringList feed(QByteArrayView data);
    // The unterminated rest as one last line (none when nothing is left); empties the buffer.
    [[nodiscard]] QStringList flush();

private:
    void keep(QByteArrayView bytes);
    [[nodiscard]] QString takeLine();
    // Adds a line that ended at a CR or an LF to `lines`, or holds it (see above).
    void endLine(QString line, bool atCarriageReturn, QStringList &lines);

    QByteArray m_buf;
    qint64 m_dropped = 0;                // bytes of the line in `m_buf` beyond the cap
    std::optional<QString> m_errorStart; // a line cut at a CR after its error tag, until its LF
    QString m_errorMessage;              // the text after the last CR since
};
