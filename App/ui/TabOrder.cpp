/*
 * Watches the content item's children and restacks them by position, in one batch per turn of the
 * event loop. A change of content, of its children list, or a child's move calls schedule, which
 * queues a single run of follow and then order. Each run of follow also hooks up children the view
 * added since the last run. Rows the view removes or pools leave the scene, and go back under the
 * content when reused.
 */
#include "TabOrder.h"

#include <algorithm>

void TabOrder::setContent(QQuickItem *content)
{
    if (m_content == content)
        return;
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_content = content;
    if (m_content)
        connect(m_content, &QQuickItem::childrenChanged, this, &TabOrder::schedule);
    schedule();
    Q_EMIT contentChanged();
}

void TabOrder::follow()
{
    if (!m_content)
        return;
    for (QQuickItem *child : m_content->childItems()) {
        connect(child, &QQuickItem::xChanged, this, &TabOrder::schedule, Qt::UniqueConnection);
        connect(child, &QQuickItem::yChanged, this, &TabOrder::schedule, Qt::UniqueConnection);
        // A view's row has the view's attached object (ListView.view and the like) as a child.
        for (QObject *attached : child->children()) {
            if (attached->inherits("QQuickItemViewAttached")) {
                connect(attached, SIGNAL(remove()), this, SLOT(hideRow()), Qt::UniqueConnection);
                connect(attached, SIGNAL(pooled()), this, SLOT(hideRow()), Qt::UniqueConnection);
                connect(attached, SIGNAL(reused()), this, SLOT(showRow()), Qt::UniqueConnection);
            }
        }
    }
}

void TabOrder::hideRow()
{
    if (auto *row = qobject_cast<QQuickItem *>(sender()->parent())) {
        row->setVisible(false);
        // Out of the scene as well: a screen reader's walk meets hidden items too.
        row->setParentItem(nullptr);
    }
}

void TabOrder::showRow()
{
    if (auto *row = qobject_cast<QQuickItem *>(sender()->parent())) {
        row->setParentItem(m_content);
        row->setVisible(true);
    }
}

void TabOrder::schedule()
{
    // std::exchange sets the flag and returns its old value, so a request made before the queued
    // run only returns: many moves in one turn cost one sort.
    if (std::exchange(m_scheduled, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            if (m_content) {
                follow();
                order(m_content);
            }
        },
        Qt::QueuedConnection);
}

void TabOrder::order(QQuickItem *content)
{
    QList<QQuickItem *> items = content->childItems();
    std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) {
        // On the same line, left comes first; stable_sort keeps items at equal positions in their
        // present order, so nothing is restacked without need.
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (qsizetype i = 1; i < items.size(); ++i)
        items[i]->stackAfter(items[i - 1]);
}
