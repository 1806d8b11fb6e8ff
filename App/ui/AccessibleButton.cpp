/*
 * Gives Qt Quick buttons an accessibility interface of their own, which reads name, description,
 * role and state from the item's `Accessible` attached object. create() is the factory: it answers
 * only for the "QQuickAbstractButton" class and only when the item has an attached object that is
 * not ignored. The parent is found by walking up to the nearest accessible ancestor or the
 * window's content item, and the children are the nearest accessible descendants found by
 * collect(). Actions press, toggle or focus the button; press and toggle click it through
 * KeyboardAccess::click with Return.
 */
#include "AccessibleButton.h"

#include "KeyboardAccess.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace {
// The `Accessible` attached object of an item that takes part in accessibility: Qt Quick makes one
// for each, and one for an item that QML set apart (`Accessible.ignored`), which does not. The type
// is Qt Quick's own, found by its class name; an item may hold a second one that Qt Quick does not
// read, so the one it reads is asked for by the type's attaching function, except while it is being
// made and not yet known as the item's.
QObject *accessibleOf(QQuickItem *item)
{
    // The attaching function is looked up once, from the first attached object seen, and is kept
    // for every later item; until then the child found by class name is used instead.
    static QQmlAttachedPropertiesFunc attach = nullptr;
    QObject *made = nullptr;
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            made = child;
    }
    if (!attach && made)
        attach = qmlAttachedPropertiesFunction(item, made->metaObject());
    // With `false` the lookup creates nothing, so an item that has no attached object yet gives
    // null here.
    QObject *attached = attach ? qmlAttachedPropertiesObject(item, attach, false) : nullptr;
    if (!attached)
        attached = made;
    // An attached object marked ignored counts as none, so callers treat the item as not
    // accessible.
    return attached && !attached->property("ignored").toBool() ? attached : nullptr;
}

// Depth first: an accessible child is taken and its subtree is not entered, while a child without
// one is searched through, so accessible grandchildren appear as direct children.
void collect(const QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (accessibleOf(child))
            found.append(child);
        else
            collect(child, found);
    }
}
} // namespace

AccessibleButton::AccessibleButton(QQuickItem *button)
    : QAccessibleObject(button)
{}

QAccessibleInterface *AccessibleButton::create(const QString &className, QObject *object)
{
    // Asked for each class of the object from the most derived: every control's button template
    // passes here before Qt Quick's own answer for any item.
    auto *item = qobject_cast<QQuickItem *>(object);
    // Returning nullptr lets the lookup go on to the next class name or to Qt Quick's own
    // interface.
    if (className != QLatin1String("QQuickAbstractButton") || !item || !accessibleOf(item))
        return nullptr;
    return new AccessibleButton(item);
}

QQuickItem *AccessibleButton::button() const
{
    // create() made this interface only for a QQuickItem, so the cast holds.
    return static_cast<QQuickItem *>(object());
}

QObject *AccessibleButton::attached() const
{
    return accessibleOf(button());
}

QWindow *AccessibleButton::window() const
{
    return button()->window();
}

QAccessibleInterface *AccessibleButton::parent() const
{
    const QQuickWindow *window = button()->window();
    for (QQuickItem *item = button()->parentItem(); item; item = item->parentItem()) {
        // Reaching the window's content item makes the window the parent, so top-level buttons
        // hang under the window's interface.
        if (window && item == window->contentItem())
            return QAccessible::queryAccessibleInterface(button()->window());
        if (accessibleOf(item))
            return QAccessible::queryAccessibleInterface(item);
    }
    return nullptr;
}

QList<QQuickItem *> AccessibleButton::accessibleChildren() const
{
    QList<QQuickItem *> found;
    collect(button(), found);
    return found;
}

QAccessibleInterface *AccessibleButton::child(int index) const
{
    const QList<QQuickItem *> children = accessibleChildren();
    // The child list is rebuilt on every call; an index out of range gives null.
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
}

int AccessibleButton::childCount() const
{
    return int(accessibleChildren().size());
}

int AccessibleButton::indexOfChild(const QAccessibleInterface *child) const
{
    // Gives -1 when the child is not among the accessible children.
    return int(accessibleChildren().indexOf(qobject_cast<QQuickItem *>(child->object())));
}

QString AccessibleButton::text(QAccessible::Text kind) const
{
    const QObject *accessible = attached();
    if (!accessible)
        return {};
    switch (kind) {
    case QAccessible::Name: return accessible->property("name").toString();
    case QAccessible::Description: return accessible->property("description").toString();
    default: return {};
    }
}

QRect AccessibleButton::rect() const
{
    const QQuickItem *item = button();
    // No window, hidden or fully transparent gives an empty rectangle, which state() reads as
    // invisible.
    if (!item->window() || !item->isVisible() || qFuzzyIsNull(item->opacity()))
        return {};
    const QPoint topLeft = item->window()->mapToGlobal(item->mapToScene(QPointF(0, 0)).toPoint());
    return {topLeft, QSize(int(item->width()), int(item->height()))};
}

QAccessible::Role AccessibleButton::role() const
{
    const QObject *accessible = attached();
    const auto role = accessible ? QAccessible::Role(accessible->property("role").toInt()) : QAccessible::NoRole;
    // Without an attached object, or with NoRole, the role falls back to Client.
    return role == QAccessible::NoRole ? QAccessible::Client : role;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state;
    const QQuickItem *item = button();
    if (const QObject *accessible = attached()) {
        const auto is = [accessible](const char *name) { return accessible->property(name).toBool(); };
        state.checkable = is("checkable");
        state.checked = is("checked");
        state.checkStateMixed = is("checkStateMixed");
        state.focusable = is("focusable");
        state.selectable = is("selectable");
        state.selected = is("selected");
        state.pressed = is("pressed");
        state.defaultButton = is("defaultButton");
    }
    const QWindow *window = item->window();
    const QRect place = rect();
    state.invisible = place.isNull() || !window || !window->isVisible();
    // An empty rectangle never intersects, so a hidden button is also offscreen.
    state.offscreen = !window || !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(place);
    state.disabled = !item->isEnabled();
    // Tab focus alone makes the button focusable, but a disabled one never is.
    state.focusable = !state.disabled && (state.focusable || item->activeFocusOnTab());
    state.focused = item->hasActiveFocus();
    return state;
}

void *AccessibleButton::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (button()->isEnabled())
        names.append(state().checkable ? toggleAction() : pressAction());
    if (state().focusable)
        names.append(setFocusAction());
    return names;
}

void AccessibleButton::doAction(const QString &name)
{
    if (name == setFocusAction())
        button()->forceActiveFocus(Qt::OtherFocusReason);
    else if ((name == pressAction() || name == toggleAction()) && button()->isEnabled())
        KeyboardAccess::click(button(), Qt::Key_Return, Qt::NoModifier);
}

QStringList AccessibleButton::keyBindingsForAction(const QString &) const
{
    // No key binding is reported for any action.
    return {};
}
