#pragma once

#include <QString>

// The folder in the temporary folder that holds the named pipes at which our downloads wait
// their turns. It is locked while we live, so a later start can tell the folders of a process
// that died without removing its own: those go, and a reader still waiting to open one of their
// pipes (a download's shell at its gate) is let go with end of file.
class GateFolder final
{
public:
    // Removes the folders that earlier processes left, then makes ours.
    GateFolder();
    ~GateFolder();
    GateFolder(const GateFolder &) = delete;
    GateFolder &operator=(const GateFolder &) = delete;

    // False when no folder could be made.
    [[nodiscard]] bool isValid() const { return m_lock >= 0; }
    [[nodiscard]] QString filePath(const QString &name) const;

private:
    static void removeAbandoned();

    QString m_path;
    int m_lock = -1; // the folder, opened and locked
};
