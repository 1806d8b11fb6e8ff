#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The end of a child's error output, which is where the failure is told: as the child wrote it,
// but only its latest lines that fit in `maxBytes`. A tool that floods its error output must not
// take our memory with it.
class OutputTail final
{
public:
    static constexpr qsizetype maxBytes = 512 * 1024;

    void feed(QByteArrayView bytes);
    // The child has ended.
    void finish();
    // The bytes kept; when some were left out, a first line says how many lines.
    [[nodiscard]] QString text() const;

private:
    // Drops whole lines from the front until what is left fits.
    void trim();

    QByteArray m_kept;
    qsizetype m_leftOut = 0;
};
