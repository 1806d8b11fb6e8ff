#include "FocusKeeper.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimer>

#include <algorithm>

namespace {
bool isView(const QQuickItem *item)
{
    return item->inherits("QQuickItemView");
}

// What QML set of `item`'s `Accessible` properties; invalid when it set none.
QVariant accessible(const QQuickItem *item, const char *property)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property(property);
    }
    return {};
}

// What a screen reader reads as a label or a plain panel, never as a control.
bool readsAsLabel(const QQuickItem *item)
{
    const QVariant role = accessible(item, "role");
    return role.isValid() && QList{QAccessible::StaticText, QAccessible::Heading, QAccessible::Pane,
                                   QAccessible::Grouping, QAccessible::Separator}
                                 .contains(QAccessible::Role(role.toInt()));
}

// A list read as one: a document (a log) or a named list (a folder's sub-folders).
bool readsWhole(const QQuickItem *item)
{
    const QVariant role = accessible(item, "role");
    return (role.isValid() &&
            QList{QAccessible::Document, QAccessible::List}.contains(QAccessible::Role(role.toInt()))) ||
           !accessible(item, "name").toString().isEmpty();
}

// What the keyboard may rest on: a Tab stop, a text field, or a row of a list that is one stop. Never a label, a panel
// or anything else inside a stop, nor a list with no row taking the keys.
bool takesKeys(const QQuickItem *item)
{
    if (!item || readsAsLabel(item))
        return false;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool() || item->activeFocusOnTab();
    // A list is read row by row, unless it is named to be read whole (a log, a folder's list).
    if (item->activeFocusOnTab())
        return !isView(item) || readsWhole(item);
    for (const QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (around->activeFocusOnTab())
            return isView(around) && item->parentItem() == around->property("contentItem").value<QQuickItem *>();
    }
    return false;
}

// A control the keyboard can be given: one it rests on, or a list of rows, which hands it to its
// current row.
bool canTake(const QQuickItem *item)
{
    return takesKeys(item) || (item->activeFocusOnTab() && isView(item) && item->property("count").toInt() > 0);
}

bool isPopup(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem");
}

// Reading order: top to bottom, then left to right.
bool before(QPointF a, QPointF b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

QPointF placeOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(0, 0));
}

void collect(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        // Popups are layers of their own; what they hold is no control of the page under them.
        if (!child->isVisible() || child->inherits("QQuickOverlay"))
            continue;
        if (canTake(child) && child->isEnabled())
            found.append(child);
        // A list that is one stop is given the keyboard whole: it hands it to its current row.
        if (!isView(child) || !child->activeFocusOnTab())
            collect(child, found);
    }
}

// Moves `flickable` by as little as brings `item` whole into its view, along each axis it scrolls.
void scrollTo(QQuickItem *flickable, const QQuickItem *item)
{
    // Room for the focus ring around the item.
    constexpr qreal ring = 4;
    const auto measure = [flickable, item] {
        return item->mapRectToItem(flickable, item->boundingRect()).adjusted(-ring, -ring, ring, ring);
    };
    QRectF place = measure();
    // Far from its ends a list only estimates the length of the rows it has not made, and with it
    // where it begins and ends: its header and footer out of view are brought in by the list itself.
    const auto *header = isView(flickable) ? flickable->property("headerItem").value<QQuickItem *>() : nullptr;
    const auto *footer = isView(flickable) ? flickable->property("footerItem").value<QQuickItem *>() : nullptr;
    const bool before = place.top() < 0 || place.left() < 0;
    const bool after = place.bottom() > flickable->height() || place.right() > flickable->width();
    if (header && header->isAncestorOf(item) && before) {
        QMetaObject::invokeMethod(flickable, "positionViewAtBeginning");
    } else if (footer && footer->isAncestorOf(item) && after) {
        QMetaObject::invokeMethod(flickable, "positionViewAtEnd");
    } else if (isView(flickable) && (before || after)) {
        // So are its rows: the row holding the item comes whole into view where it fits.
        const auto *content = flickable->property("contentItem").value<QQuickItem *>();
        const QPointF at = item->mapToItem(content, item->boundingRect().center());
        int index = -1;
        QMetaObject::invokeMethod(flickable, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, at.x()),
                                  Q_ARG(qreal, at.y()));
        constexpr int contain = 4; // ItemView.Contain
        if (index >= 0)
            QMetaObject::invokeMethod(flickable, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, contain));
    }
    place = measure();
    const auto move = [flickable](const char *position, const char *origin, const char *extent, qreal start, qreal end,
                                  qreal view, const char *leading, const char *trailing) {
        qreal by = 0;
        if (start < 0)
            by = start;
        else if (end > view)
            by = std::min(end - view, start);
        if (by == 0)
            return;
        const qreal least = flickable->property(origin).toReal() - flickable->property(leading).toReal();
        const qreal most = flickable->property(origin).toReal() + flickable->property(extent).toReal() - view +
                           flickable->property(trailing).toReal();
        const qreal to = std::clamp(flickable->property(position).toReal() + by, least, std::max(least, most));
        flickable->setProperty(position, to);
    };
    // Only along the axes it flicks: a vertical list's rows may be wider than the list (a shelf
    // under a title), and moving it sideways would push the page past its inset.
    const QMetaProperty property =
        flickable->metaObject()->property(flickable->metaObject()->indexOfProperty("flickableDirection"));
    const QMetaEnum directions = property.enumerator();
    const int direction = property.read(flickable).toInt();
    const auto flicks = [&](const char *axis, qreal extent, qreal view) {
        if (direction == directions.keyToValue("AutoFlickIfNeeded"))
            return extent > view;
        if (direction == directions.keyToValue("AutoFlickDirection"))
            return extent != view;
        return direction == directions.keyToValue(axis) ||
               direction == directions.keyToValue("HorizontalAndVerticalFlick");
    };
    if (flicks("VerticalFlick", flickable->property("contentHeight").toReal(), flickable->height()))
        move("contentY", "originY", "contentHeight", place.top(), place.bottom(), flickable->height(), "topMargin",
             "bottomMargin");
    if (flicks("HorizontalFlick", flickable->property("contentWidth").toReal(), flickable->width()))
        move("contentX", "originX", "contentWidth", place.left(), place.right(), flickable->width(), "leftMargin",
             "rightMargin");
}
} // namespace

FocusKeeper::FocusKeeper(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusChanged);
    connect(window, &QWindow::activeChanged, this, &FocusKeeper::activated);
    // Shortcuts take their keys before the window sees them: the application's events tell.
    QCoreApplication::instance()->installEventFilter(this);
}

FocusKeeper *FocusKeeper::of(QQuickWindow *window)
{
    auto *keeper = window->findChild<FocusKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    return keeper ? keeper : new FocusKeeper(window);
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Whether the keyboard or the pointer acted last decides whether the control that takes the
    // keyboard shows its ring.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        m_keyboardLast = true;
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_tabbing = key == Qt::Key_Tab ? 1 : key == Qt::Key_Backtab ? -1 : 0;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) {
        m_keyboardLast = false;
        m_tabbing = 0;
    }
    return QObject::eventFilter(watched, event);
}

void FocusKeeper::showPage(QQuickItem *page, bool raised)
{
    entryOf(page) = {raised, m_last};
    if (!raised)
        m_shownPage = page;
    QQuickItem *now = m_window->activeFocusItem();
    const bool held = (takesKeys(now) && usable(now)) || (now && layerOf(now) && isPopup(layerOf(now)));
    if (raised || !held)
        give(firstIn(page));
}

void FocusKeeper::activated()
{
    // Looked at once the window's focus-in has given the keyboard back to what held it before.
    QTimer::singleShot(0, this, [this] {
        QQuickItem *now = m_window->activeFocusItem();
        if (m_window->isActive() && (!now || now == m_window->contentItem()))
            give(firstIn(m_window->contentItem()));
    });
}

void FocusKeeper::focusChanged()
{
    QQuickItem *now = m_window->activeFocusItem();
    if (m_last && m_last->item && m_last->item->window() == m_window)
        m_last->position = placeOf(m_last->item);
    watch(now);
    if (!remember(now))
        settleLater();
}

void FocusKeeper::watch(QQuickItem *item)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watched))
        disconnect(connection);
    m_watched.clear();
    if (!item)
        return;
    // Qt leaves the keyboard on a control that hides itself, is disabled or is rebuilt (its place
    // taken by a twin) without telling the window, and on a row of a list whose current row moves.
    m_watched = {connect(item, &QQuickItem::visibleChanged, this, &FocusKeeper::settleLater),
                 connect(item, &QQuickItem::enabledChanged, this, &FocusKeeper::settleLater),
                 connect(item, &QObject::destroyed, this, &FocusKeeper::settleLater)};
    bool inView = false;
    for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (!inView && around->activeFocusOnTab() && isView(around)) {
            m_watched.append(connect(around, SIGNAL(currentItemChanged()), this, SLOT(settleLater())));
            inView = true;
        }
        // A scrolling area that shrinks (a banner pushing the page down, the window made smaller) may
        // leave the control out of its view, and one whose content is laid out after the control
        // took the keyboard may have stopped short of it. A list's length is only estimated and
        // changes as it scrolls: it is not followed.
        if (around->inherits("QQuickFlickable")) {
            for (auto size : {&QQuickItem::heightChanged, &QQuickItem::widthChanged})
                m_watched.append(connect(around, size, this, &FocusKeeper::keepInSight));
            // A list laid out anew (a row taken out or sorted in above, a shelf rebuilt) moves the
            // row holding the control, not its view.
            const auto *content = around->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *row = item; row && row != around; row = row->parentItem()) {
                if (row->parentItem() == content) {
                    for (auto place : {&QQuickItem::yChanged, &QQuickItem::xChanged})
                        m_watched.append(connect(row, place, this, &FocusKeeper::keepInSight));
                }
            }
            if (!isView(around)) {
                for (const char *size : {SIGNAL(contentHeightChanged()), SIGNAL(contentWidthChanged())})
                    m_watched.append(connect(around, size, this, SLOT(keepInSight())));
            }
            // A list whose model is reset goes back to its top; the pointer scrolling it is the user's.
            for (const char *place : {SIGNAL(contentYChanged()), SIGNAL(contentXChanged())})
                m_watched.append(connect(around, place, this, SLOT(keepInSight())));
        }
    }
}

void FocusKeeper::keepInSight()
{
    // Under the pointer, the page stays where the user scrolled it.
    if (QQuickItem *now = m_window->activeFocusItem(); now && m_keyboardLast)
        reveal(now);
}

void FocusKeeper::settleLater()
{
    // Settled once the change that moved it is done: a popup that opens gives the keyboard to its own
    // control only after it took it itself, and a list's row becomes a Tab stop after it took it.
    if (!std::exchange(m_settling, true))
        QTimer::singleShot(0, this, &FocusKeeper::settle);
}

bool FocusKeeper::remember(QQuickItem *now)
{
    if (!takesKeys(now) || !usable(now))
        return false;
    // Brought into view when the keyboard moved there; under the pointer, what was clicked stays
    // where it was clicked, or a second click would land on something else.
    if (m_keyboardLast)
        reveal(now);
    if (m_last && m_last->item == now)
        return true;
    auto stop = std::make_shared<Stop>();
    stop->item = now;
    stop->position = placeOf(now);
    if (QQuickItem *layer = layerOf(now)) {
        Layer &entry = entryOf(layer);
        // A popup was opened by what had the keyboard before it.
        if (isPopup(layer)) {
            entry.raised = true;
            if (m_last && m_last->layer != layer)
                entry.opener = m_last;
        }
        stop->layer = layer;
        stop->outer = layerOf(layer->parentItem());
        stop->inLayer = true;
        stop->raisedLayer = entry.raised;
        stop->opener = entry.opener;
    }
    m_last = stop;
    return true;
}

FocusKeeper::Layer &FocusKeeper::entryOf(QQuickItem *layer)
{
    if (!m_layers.contains(layer))
        connect(layer, &QObject::destroyed, this, [this, layer] { m_layers.remove(layer); });
    return m_layers[layer];
}

void FocusKeeper::settle()
{
    m_settling = false;
    QQuickItem *now = m_window->activeFocusItem();
    if (!m_last || remember(now))
        return;
    // A list that is one stop hands the keyboard to its current row, where its rows take it.
    if (now && isView(now) && !takesKeys(now)) {
        if (auto *row = now->property("currentItem").value<QQuickItem *>(); row && row->hasFocus() && usable(row))
            return give(row);
    }
    // An open menu leads its own keyboard (its entries need be no Tab stops; one the pointer opened
    // starts on none); a sheet or dialog starts on its first control.
    if (QQuickItem *layer = now ? layerOf(now) : nullptr; layer && isPopup(layer) && layerShown(layer)) {
        if (!layer->parent()->inherits("QQuickMenu") && !takesKeys(now) && now != layer)
            give(firstIn(layer));
        return;
    }
    // Tab onto what is no resting place goes on in the same direction.
    QQuickItem *next = now;
    for (int step = 0; next && m_tabbing != 0 && step < 500; ++step) {
        next = next->nextItemInFocusChain(m_tabbing > 0);
        if (next && usable(next) && canTake(next))
            return give(next);
    }
    QQuickItem *to = target(*m_last);
    if (to && to == m_shownPage)
        awaitFirstControl(to);
    give(to);
}

void FocusKeeper::awaitFirstControl(QQuickItem *page)
{
    disconnect(m_awaiting);
    // A control that comes is drawn: looked for before each frame, and at no other time.
    m_awaiting = connect(m_window, &QQuickWindow::afterAnimating, this, [this, page = QPointer(page)] {
        if (!page || m_window->activeFocusItem() != page || !layerShown(page))
            return void(disconnect(m_awaiting));
        if (QQuickItem *first = firstIn(page)) {
            disconnect(m_awaiting);
            give(first);
        }
    });
}

QQuickItem *FocusKeeper::target(const Stop &lost) const
{
    if (usable(lost.item) && takesKeys(lost.item))
        return lost.item;
    if (!lost.inLayer || layerShown(lost.layer)) {
        if (QQuickItem *near = nearestIn(lost.inLayer ? lost.layer.data() : m_window->contentItem(), lost.position))
            return near;
        // A page left without a control while its content loads again holds the keyboard until one
        // comes, rather than sending it to a panel beside it.
        if (lost.inLayer && lost.layer == m_shownPage)
            return m_shownPage;
    } else {
        // Its page or popup is gone: a page shown in place of it, else what opened it.
        if (!lost.raisedLayer && m_shownPage && m_shownPage != lost.layer && layerShown(m_shownPage)) {
            // One still loading has none yet: it holds the keyboard until its first control comes.
            QQuickItem *first = firstIn(m_shownPage);
            return first ? first : m_shownPage.data();
        }
        if (lost.opener) {
            if (QQuickItem *opener = target(*lost.opener))
                return opener;
        }
        if (layerShown(lost.outer)) {
            if (QQuickItem *near = nearestIn(lost.outer, lost.position))
                return near;
        }
    }
    return nearestIn(m_window->contentItem(), lost.position);
}

QQuickItem *FocusKeeper::layerOf(QQuickItem *item) const
{
    for (; item; item = item->parentItem()) {
        if (m_layers.contains(item) || isPopup(item))
            return item;
    }
    return nullptr;
}

bool FocusKeeper::layerShown(const QQuickItem *layer) const
{
    // A closed popup's item leaves the scene.
    return layer && layer->window() == m_window && layer->isVisible() && layer->isEnabled();
}

bool FocusKeeper::usable(const QQuickItem *item) const
{
    return item && item->window() == m_window && item->isVisible() && item->isEnabled();
}

QQuickItem *FocusKeeper::firstIn(QQuickItem *root) const
{
    if (!root)
        return nullptr;
    // The Tab chain follows the drawn order.
    QQuickItem *next = root->nextItemInFocusChain(true);
    if (next && root->isAncestorOf(next) && usable(next) && canTake(next))
        return next;
    return nearestIn(root, placeOf(root) - QPointF(1, 1));
}

QQuickItem *FocusKeeper::nearestIn(QQuickItem *root, QPointF position) const
{
    if (!root)
        return nullptr;
    QList<QQuickItem *> controls;
    collect(root, controls);
    QQuickItem *previous = nullptr;
    QPointF previousPlace;
    QQuickItem *next = nullptr;
    QPointF nextPlace;
    for (QQuickItem *control : controls) {
        const QPointF place = placeOf(control);
        if (before(place, position)) {
            if (!previous || before(previousPlace, place))
                std::tie(previous, previousPlace) = std::pair(control, place);
        } else if (!next || before(place, nextPlace)) {
            std::tie(next, nextPlace) = std::pair(control, place);
        }
    }
    return next ? next : previous;
}

void FocusKeeper::give(QQuickItem *item) const
{
    if (!item)
        return;
    item->forceActiveFocus(m_keyboardLast ? Qt::TabFocusReason : Qt::OtherFocusReason);
    // Moved by the keeper, not by the user's hand: it must be found where it went, also after a click.
    if (QQuickItem *now = m_window->activeFocusItem())
        reveal(now);
}

void FocusKeeper::reveal(QQuickItem *item)
{
    for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (around->inherits("QQuickFlickable"))
            scrollTo(around, item);
    }
}
