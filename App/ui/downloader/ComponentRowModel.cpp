/*
 * Holds one presentation row per tool, in the order of Tools::all(), built at construction from
 * the dependency manager's states. On each statesChanged, refresh builds every row afresh and
 * compares it role by role with the stored one. It stores and signals only the rows that differ,
 * naming just the roles that changed. The row count never changes after construction, so no rows
 * are inserted or removed.
 */
#include "ComponentRowModel.h"

#include "tools/DependencyManager.h"

namespace {

QVariant value(const ComponentRowPresentation &row, int role)
{
    switch (role) {
    case ComponentRowModel::NameRole: return row.name;
    case ComponentRowModel::StatusKindRole: return row.statusKind;
    case ComponentRowModel::IconRole: return row.icon;
    case ComponentRowModel::ColorRole: return row.color;
    case ComponentRowModel::DetailRole: return row.detail;
    case ComponentRowModel::ShowsProgressRole: return row.showsProgress;
    case ComponentRowModel::ProgressRole: return row.progress;
    case ComponentRowModel::VersionTextRole: return row.versionText;
    case ComponentRowModel::SpokenDetailRole: return row.spokenDetail;
    default: return {};
    }
}

} // namespace

ComponentRowModel::ComponentRowModel(DependencyManager *deps, QObject *parent)
    : QAbstractListModel(parent)
    , m_deps(deps)
{
    for (const Tool tool : Tools::all())
        m_rows.append(ComponentRowPresentation::of(tool, m_deps->state(tool)));
    connect(m_deps, &DependencyManager::statesChanged, this, &ComponentRowModel::refresh);
}

int ComponentRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ComponentRowModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of another model, rows out of range, and any index with a parent, since the
    // list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(m_rows.at(index.row()), role);
}

QHash<int, QByteArray> ComponentRowModel::roleNames() const
{
    return {{NameRole, "name"},         {StatusKindRole, "statusKind"},   {IconRole, "icon"},
            {ColorRole, "color"},       {DetailRole, "detail"},           {ShowsProgressRole, "showsProgress"},
            {ProgressRole, "progress"}, {VersionTextRole, "versionText"}, {SpokenDetailRole, "spokenDetail"}};
}

void ComponentRowModel::refresh()
{
    // Row i stands for Tools::all().at(i), the same order the constructor appended in.
    for (int i = 0; i < m_rows.size(); ++i) {
        const ComponentRowPresentation fresh =
            ComponentRowPresentation::of(Tools::all().at(i), m_deps->state(Tools::all().at(i)));
        QList<int> changed;
        // The loop relies on the roles being contiguous from NameRole to SpokenDetailRole; for
        // example, progress moving from 0.41 to 0.42 alone emits dataChanged with only
        // ProgressRole.
        for (int role = NameRole; role <= SpokenDetailRole; ++role) {
            if (value(fresh, role) != value(m_rows[i], role))
                changed.append(role);
        }
        if (changed.isEmpty())
            continue;
        m_rows[i] = fresh;
        Q_EMIT dataChanged(index(i), index(i), changed);
    }
}
