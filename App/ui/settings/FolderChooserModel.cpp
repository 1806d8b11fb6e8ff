/*
 * Keeps the chooser's shown folder, its sub-folder names, the path field, the highlight and the
 * new-folder line in step. show() is the one place that reloads the list: it resets the model,
 * clears the highlight and the error, and sets the path text to the folder. Each navigation call
 * ends there. setPathText and setSelected work against each other: typing another path drops the
 * highlight, and highlighting a row puts the shown folder back into the path field. answer() and
 * chooseHint() decide what choose() emits.
 */
#include "FolderChooserModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

FolderChooserModel::FolderChooserModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int FolderChooserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant FolderChooserModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != NameRole)
        return {};
    return m_names.at(index.row());
}

QHash<int, QByteArray> FolderChooserModel::roleNames() const
{
    return {{NameRole, "name"}};
}

bool FolderChooserModel::canGoUp() const
{
    // An empty folder (before start) and the root both have nothing above them.
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

void FolderChooserModel::setPathText(const QString &text)
{
    if (text == m_pathText)
        return;
    m_pathText = text;
    Q_EMIT pathTextChanged();
    // pathEdited compares the text with the shown folder, so typing back the exact shown path
    // keeps the highlight.
    if (pathEdited())
        setSelected(-1);
    Q_EMIT choiceChanged();
}

void FolderChooserModel::setSelected(int row)
{
    row = row >= 0 && row < m_names.size() ? row : -1;
    if (row == m_selected)
        return;
    m_selected = row;
    Q_EMIT selectedChanged();
    if (row >= 0) {
        // Restoring the path text makes pathEdited false again, so the row rather than a typed
        // path becomes the answer.
        setPathText(m_folder);
        setError(QString());
    }
    Q_EMIT choiceChanged();
}

QString FolderChooserModel::chooseHint() const
{
    // A typed path is not checked here; goTo checks it when Choose runs.
    if (pathEdited())
        return {};
    const QString path = answer();
    const QFileInfo info(path);
    // The root has an empty file name, so it is named by its whole path.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.isDir())
        return tr("\u201c%1\u201d is no longer there.").arg(name);
    if (!info.isWritable())
        return tr("You cannot write to \u201c%1\u201d, so downloads cannot be saved there.").arg(name);
    return {};
}

void FolderChooserModel::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    Q_EMIT newNameChanged();
}

void FolderChooserModel::start(const QString &path)
{
    // Only an absolute path: QDir counts ":name" as absolute, a resource of the program.
    QString folder = path.startsWith(QLatin1Char('/')) ? QDir::cleanPath(path) : QString();
    // Climbs one parent at a time: "/media/disk/Songs" on a gone disk tries "/media/disk", then
    // "/media", until a folder exists. If even the root is not a folder, the result is empty and
    // home is shown.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder = QDir(folder).isRoot() ? QString() : QFileInfo(folder).path();
    setNaming(false);
    show(folder.isEmpty() ? QDir::homePath() : folder);
}

bool FolderChooserModel::goTo(const QString &path)
{
    const QString typed = path.trimmed();
    if (typed.isEmpty()) {
        setError(tr("Type the path of a folder."));
        return false;
    }
    // The file system would read the path only up to the NUL, another folder than the one shown.
    if (typed.contains(QChar(0))) {
        setError(tr("A path cannot contain a null character."));
        return false;
    }
    QString target = typed;
    // "~" and "~/x" expand to home. "~user" is not expanded and is taken as a name inside the
    // shown folder.
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        target = QDir::homePath() + typed.mid(1);
    else if (!typed.startsWith(QLatin1Char('/')))
        target = inside(typed);
    const QFileInfo info(QDir::cleanPath(target));
    if (!info.isDir()) {
        // The message quotes the text as typed, not the expanded path.
        setError((info.exists() ? tr("\u201c%1\u201d is not a folder.") : tr("There is no folder \u201c%1\u201d."))
                     .arg(typed));
        return false;
    }
    show(info.filePath());
    return true;
}

void FolderChooserModel::enter(int row)
{
    if (row >= 0 && row < m_names.size())
        show(inside(m_names.at(row)));
}

void FolderChooserModel::goUp()
{
    if (!canGoUp())
        return;
    const QString left = QFileInfo(m_folder).fileName();
    show(QFileInfo(m_folder).path());
    // Looked up after show(), which had cleared it. It is -1 when the folder just left is hidden
    // or gone from the listing.
    m_returnRow = int(m_names.indexOf(left));
}

void FolderChooserModel::goHome()
{
    show(QDir::homePath());
}

void FolderChooserModel::step(int delta)
{
    // With 4 rows, step(1) from row 3 stays on 3. With no highlight, step(1) picks 0 and step(-1)
    // picks 3, unless a folder just left gives m_returnRow.
    if (m_names.isEmpty())
        return;
    if (m_selected >= 0)
        setSelected(std::clamp(m_selected + delta, 0, int(m_names.size()) - 1));
    else
        setSelected(m_returnRow >= 0 ? m_returnRow : delta > 0 ? 0 : int(m_names.size()) - 1);
}

void FolderChooserModel::toggleNaming()
{
    setNewName(QString());
    setError(QString());
    setNaming(!m_naming);
}

bool FolderChooserModel::create()
{
    const QString name = m_newName.trimmed();
    if (name.isEmpty())
        return false;
    if (name.contains(QLatin1Char('/'))) {
        setError(tr("A folder name cannot contain \u201c/\u201d."));
        return false;
    }
    // mkdir would end the name at the NUL: a folder of another name than the one typed.
    if (name.contains(QChar(0))) {
        setError(tr("A folder name cannot contain a null character."));
        return false;
    }
    // Both would clean to the shown folder or its parent and be reported as already existing, so
    // they get their own message.
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        setError(tr("\u201c%1\u201d is not a folder name.").arg(name));
        return false;
    }
    const QString path = inside(name);
    if (QFileInfo::exists(path)) {
        setError(tr("\u201c%1\u201d already exists here.").arg(name));
        return false;
    }
    // mkdir itself, for the reason it gives (no permission, a name too long, a full disk).
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        setError(tr("Could not create \u201c%1\u201d: %2").arg(name, qt_error_string(errno)));
        return false;
    }
    setNaming(false);
    // The reload gives the new folder a row. Highlighting it also restores the path text.
    show(m_folder);
    setSelected(int(m_names.indexOf(name)));
    return true;
}

void FolderChooserModel::choose()
{
    // If going to the typed path fails, goTo has set the error and nothing is chosen. If it
    // succeeds, the shown folder is the answer, since show() cleared the highlight.
    if (pathEdited() && !goTo(m_pathText))
        return;
    if (canChoose())
        Q_EMIT chosen(QUrl::fromLocalFile(answer()));
}

void FolderChooserModel::show(const QString &path)
{
    QDir dir(path);
    beginResetModel();
    m_folder = QDir::cleanPath(path);
    // Only directories are listed, without "." and "..", sorted by name ignoring case. Hidden ones
    // are left out because QDir::Hidden is not requested.
    m_names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    m_selected = -1;
    m_returnRow = -1;
    endResetModel();
    setError(QString());
    Q_EMIT folderChanged();
    // Always: a list view may move its highlight on a reset.
    Q_EMIT selectedChanged();
    setPathText(m_folder);
    Q_EMIT choiceChanged();
}

QString FolderChooserModel::inside(const QString &name) const
{
    return QDir::cleanPath(m_folder + QLatin1Char('/') + name);
}

QString FolderChooserModel::answer() const
{
    return m_selected >= 0 ? inside(m_names.at(m_selected)) : m_folder;
}

void FolderChooserModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void FolderChooserModel::setNaming(bool naming)
{
    if (naming == m_naming)
        return;
    m_naming = naming;
    Q_EMIT namingChanged();
}
