#pragma once

#include "LineBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The end of a child's error output, which is where the failure is told: the output cut into lines
// as LineBuffer cuts them (each one capped), and of those only the latest that fit in
// `maxCharacters`. A tool that floods its error output must not take our memory with it.
class OutputTail final
{
public:
    static constexpr qsizetype maxCharacters = 512 * 1024;

    void feed(QByteArrayView bytes);
    // The child has ended: its unterminated rest is a last line.
    void finish();
    // The lines kept, each ended by an LF (but an unterminated last one); a first line says how
    // many were left out before them.
    [[nodiscard]] QString text() const;

private:
    void keep(const QStringList &lines, QLatin1StringView ending);

    LineBuffer m_lines;
    QStringList m_kept;
    qsizetype m_keptCharacters = 0;
    qsizetype m_leftOut = 0;
};
