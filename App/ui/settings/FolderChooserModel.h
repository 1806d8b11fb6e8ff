#pragma once

#include <QAbstractListModel>
#include <QUrl>

// The folder chooser's state: the folder it shows, the folders inside it (one row each, by name),
// the path typed over the shown one, and the new-folder line. The answer is the highlighted
// sub-folder when there is one, else the shown folder, so an empty folder can be chosen; nothing
// is highlighted until the user moves into the list. Hidden folders are not listed, though a typed
// path reaches them.
class FolderChooserModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // The path field's text: the shown folder until the user types another.
    Q_PROPERTY(QString pathText READ pathText WRITE setPathText NOTIFY pathTextChanged)
    // The highlighted row, -1 for none.
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    // Why the answer cannot be chosen (it is gone, or downloads cannot be written into it); empty
    // when it can. A typed path is checked when Choose goes to it.
    Q_PROPERTY(QString chooseHint READ chooseHint NOTIFY choiceChanged)
    Q_PROPERTY(bool canChoose READ canChoose NOTIFY choiceChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY folderChanged)
    Q_PROPERTY(bool naming READ naming NOTIFY namingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY newNameChanged)
    // Why the last step asked for failed; empty when it did not.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString titleText MEMBER m_titleText CONSTANT)
    Q_PROPERTY(QString pathName MEMBER m_pathName CONSTANT)
    Q_PROPERTY(QString upText MEMBER m_upText CONSTANT)
    Q_PROPERTY(QString homeText MEMBER m_homeText CONSTANT)
    Q_PROPERTY(QString newFolderText MEMBER m_newFolderText CONSTANT)
    Q_PROPERTY(QString nameText MEMBER m_nameText CONSTANT)
    Q_PROPERTY(QString createText MEMBER m_createText CONSTANT)
    Q_PROPERTY(QString listName MEMBER m_listName CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER m_emptyText CONSTANT)
    Q_PROPERTY(QString cancelText MEMBER m_cancelText CONSTANT)
    Q_PROPERTY(QString chooseText MEMBER m_chooseText CONSTANT)

public:
    enum Roles { NameRole = Qt::UserRole };

    explicit FolderChooserModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] bool canGoUp() const;
    [[nodiscard]] QString pathText() const { return m_pathText; }
    // Typing leaves the list: the typed path is the answer now.
    void setPathText(const QString &text);
    [[nodiscard]] int selected() const { return m_selected; }
    // Highlighting a row drops a typed path: the row is the answer now.
    void setSelected(int row);
    [[nodiscard]] QString chooseHint() const;
    [[nodiscard]] bool canChoose() const { return chooseHint().isEmpty(); }
    [[nodiscard]] bool empty() const { return m_names.isEmpty(); }
    [[nodiscard]] bool naming() const { return m_naming; }
    [[nodiscard]] QString newName() const { return m_newName; }
    void setNewName(const QString &name);
    [[nodiscard]] bool canCreate() const { return !m_newName.trimmed().isEmpty(); }
    [[nodiscard]] QString error() const { return m_error; }

    // Starts at `path`, or at its nearest existing parent when it has gone (a stored folder on an
    // unplugged disk), or at home when there is none; the new-folder line closes.
    Q_INVOKABLE void start(const QString &path);
    // Shows the typed folder (relative to the shown one, or from "~"); a path that is not a folder
    // keeps the shown one and says why. True when shown.
    Q_INVOKABLE bool goTo(const QString &path);
    Q_INVOKABLE void enter(int row);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goHome();
    // The arrow keys: from no highlight onto the folder just left (after going up) or an end of
    // the list, else `delta` rows on, staying inside the list.
    Q_INVOKABLE void step(int delta);
    // Opens or closes the new-folder line, starting it empty.
    Q_INVOKABLE void toggleNaming();
    // Makes the named folder inside the shown one and highlights it, ready to be chosen. True when
    // made.
    Q_INVOKABLE bool create();
    // Goes to a typed path first; then answers with the highlighted or shown folder through
    // chosen(), unless it cannot be chosen (see chooseHint).
    Q_INVOKABLE void choose();

Q_SIGNALS:
    void folderChanged();
    void pathTextChanged();
    void selectedChanged();
    void choiceChanged();
    void namingChanged();
    void newNameChanged();
    void errorChanged();
    void chosen(const QUrl &folder);

private:
    void show(const QString &path);
    // The folder named `name` inside the shown one. Never through QDir::filePath, which takes a
    // name starting with ":" for one of the program's own resources.
    [[nodiscard]] QString inside(const QString &name) const;
    [[nodiscard]] QString answer() const;
    [[nodiscard]] bool pathEdited() const { return m_pathText != m_folder; }
    void setError(const QString &error);
    void setNaming(bool naming);

    QString m_folder;
    QStringList m_names;
    QString m_pathText;
    int m_selected = -1;
    int m_returnRow = -1; // the folder just left by going up
    bool m_naming = false;
    QString m_newName;
    QString m_error;

    const QString m_titleText = tr("Choose a Folder");
    const QString m_pathName = tr("Folder path");
    const QString m_upText = tr("Enclosing Folder");
    const QString m_homeText = tr("Home");
    const QString m_newFolderText = tr("New Folder");
    const QString m_nameText = tr("Folder name");
    const QString m_createText = tr("Create");
    const QString m_listName = tr("Folders");
    const QString m_emptyText = tr("No folders inside");
    const QString m_cancelText = tr("Cancel");
    const QString m_chooseText = tr("Choose");
};
