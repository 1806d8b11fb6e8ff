#pragma once

#include "ui/downloader/ComponentRowPresentation.h"

#include <QAbstractListModel>
#include <QList>

class DependencyManager;

// The tool rows of the setup screen, one per tool in display order, kept in place as the tool manager
// reports: a report signals only the roles it changed, so a row is never rebuilt, and a screen reader
// hears a line again only when its text changes.
class ComponentRowModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = Qt::UserRole,
        StatusKindRole,
        IconRole,
        ColorRole,
        DetailRole,
        ShowsProgressRole,
        ProgressRole,
        VersionTextRole,
        SpokenDetailRole,
    };

    // `deps` must outlive this model.
    explicit ComponentRowModel(DependencyManager *deps, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<ComponentRowPresentation> &rows() const { return m_rows; }

private:
    void refresh();

    DependencyManager *m_deps;
    QList<ComponentRowPresentation> m_rows;
};
