#include "OutputTail.h"

void OutputTail::feed(QByteArrayView bytes)
{
    keep(m_lines.feed(bytes), QLatin1StringView("\n"));
}

void OutputTail::finish()
{
    keep(m_lines.flush(), QLatin1StringView());
}

QString OutputTail::text() const
{
    const QString kept = m_kept.join(QString());
    return m_leftOut == 0 ? kept : QStringLiteral("\u2026 (%1 lines left out)\n").arg(m_leftOut) + kept;
}

void OutputTail::keep(const QStringList &lines, QLatin1StringView ending)
{
    for (const QString &line : lines) {
        m_kept.append(line + ending);
        m_keptCharacters += m_kept.constLast().size();
        while (m_keptCharacters > maxCharacters && m_kept.size() > 1) {
            m_keptCharacters -= m_kept.constFirst().size();
            m_kept.removeFirst();
            ++m_leftOut;
        }
    }
}
