#include "OutputTail.h"

void OutputTail::feed(QByteArrayView bytes)
{
    m_kept.append(bytes);
    // Trimmed in batches, so a flood costs a copy per half megabyte, not per read.
    if (m_kept.size() > 2 * maxBytes)
        trim();
}

void OutputTail::finish()
{
    trim();
}

QString OutputTail::text() const
{
    const QString kept = QString::fromUtf8(m_kept);
    return m_leftOut == 0 ? kept : QStringLiteral("\u2026 (%1 lines left out)\n").arg(m_leftOut) + kept;
}

void OutputTail::trim()
{
    if (m_kept.size() <= maxBytes)
        return;
    // From the start of the first line that begins within the last maxBytes; a single longer
    // line keeps only its end.
    const qsizetype newline = m_kept.indexOf('\n', m_kept.size() - maxBytes - 1);
    const qsizetype cut = newline < 0 || newline + 1 >= m_kept.size() ? m_kept.size() - maxBytes : newline + 1;
    m_leftOut += QByteArrayView(m_kept).first(cut).count('\n') + (cut > 0 && m_kept.at(cut - 1) != '\n' ? 1 : 0);
    m_kept.remove(0, cut);
}
