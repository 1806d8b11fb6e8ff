/*
 * Splits each read at the nearest CR or LF. A line begun in an earlier read is finished in `m_buf`
 * and decoded by takeLine, while a line wholly inside this read is decoded straight from it. The
 * bytes after the last terminator wait, capped by keep, for the next read. Every finished line
 * passes through endLine, which drops empty lines and holds an error tag cut at a CR; flush ends
 * what is left when the pipe closes.
 */
#include "LineBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Returns `end` rather than null when the byte is absent, so feed's `lf < cr` picks whichever
// terminator was found and its loop stops once both equal `end`.
const char *find(const char *from, const char *end, char byte)
{
    const void *found = std::memchr(from, byte, end - from);
    return found ? static_cast<const char *>(found) : end;
}

// The length of `bytes` without a character cut short at its end.
qsizetype wholeCharacters(QByteArrayView bytes)
{
    // Steps back over at most three continuation bytes to a lead byte, then keeps that character
    // only if all its bytes are present. Example: bytes ending E2 82 stop at the E2, whose
    // sequence needs 3 bytes but has only 2, so the result is two bytes shorter.
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 3 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return bytes.size();
    const auto first = uchar(bytes[lead - 1]);
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return bytes.size() - (lead - 1) < length ? lead - 1 : bytes.size();
}

// Decodes a whole line, cut to the cap, and says how much of it is left out.
QString decode(QByteArrayView line, qint64 dropped)
{
    if (line.size() <= LineBuffer::maxLineBytes && dropped == 0)
        return QString::fromUtf8(line);
    // The cut at the cap may split a character, so the bytes wholeCharacters backs off are also
    // counted as left out: a 70000-byte line whose first 65536 bytes end mid-character at 65535
    // reports 4465.
    const QByteArrayView kept = line.first(std::min(line.size(), LineBuffer::maxLineBytes));
    const qsizetype whole = wholeCharacters(kept);
    dropped += line.size() - whole;
    return QString::fromUtf8(kept.first(whole)) + QStringLiteral("\u2026 (%1 bytes left out)").arg(dropped);
}

bool blankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

QStringView withoutTrailingBlanks(QStringView line)
{
    while (!line.isEmpty() && blankOrControl(line.back()))
        line.chop(1);
    return line;
}

} // namespace

QStringList LineBuffer::feed(QByteArrayView data)
{
    QStringList lines;
    const char *const end = data.data() + data.size();
    const char *start = data.data();
    // The next LF and the next CR, each searched again only once passed, so a read full of one
    // kind never rescans the rest for the other.
    const char *lf = find(start, end, '\n');
    const char *cr = find(start, end, '\r');
    while (lf != end || cr != end) {
        const char *terminator = lf < cr ? lf : cr;
        if (!m_buf.isEmpty()) {
            // The line began in an earlier read.
            keep(QByteArrayView(start, terminator - start));
            endLine(takeLine(), terminator == cr, lines);
        } else {
            endLine(decode(QByteArrayView(start, terminator - start), 0), terminator == cr, lines);
        }
        start = terminator + 1;
        if (lf < start)
            lf = find(start, end, '\n');
        if (cr < start)
            cr = find(start, end, '\r');
    }
    keep(QByteArrayView(start, end - start));
    return lines;
}

QStringList LineBuffer::flush()
{
    QStringList lines;
    endLine(takeLine(), false, lines);
    m_buf.clear();
    return lines;
}

void LineBuffer::endLine(QString line, bool atCarriageReturn, QStringList &lines)
{
    if (m_errorStart) {
        if (!std::all_of(line.cbegin(), line.cend(), blankOrControl))
            m_errorMessage = std::move(line);
        if (!atCarriageReturn)
            lines.append(*std::exchange(m_errorStart, std::nullopt) + std::exchange(m_errorMessage, QString()));
    } else if (const QStringView start = withoutTrailingBlanks(line); atCarriageReturn && start.endsWith(u"ERROR:")) {
        // The held tag ends in exactly one space whatever blanks came before the CR, so the
        // message joins it as "ERROR: message".
        m_errorStart = start.toString() + u' ';
    } else if (!line.isEmpty()) {
        lines.append(std::move(line));
    }
}

void LineBuffer::keep(QByteArrayView bytes)
{
    const qsizetype room = std::max<qsizetype>(maxLineBytes - m_buf.size(), 0);
    const qsizetype taken = std::min(bytes.size(), room);
    m_buf.append(bytes.first(taken));
    m_dropped += bytes.size() - taken;
}

QString LineBuffer::takeLine()
{
    const QString line = decode(m_buf, m_dropped);
    m_buf.truncate(0);
    m_dropped = 0;
    return line;
}
