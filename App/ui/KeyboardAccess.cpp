#include "KeyboardAccess.h"

#include "FocusKeeper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QVariant>

#include <algorithm>

namespace {
Qt::KeyboardModifiers pressedModifiers(int modifiers)
{
    return Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
}

// Set while a key acts on an item: a menu that opens meanwhile was opened by the keyboard.
bool openingByKey = false;

// Makes the first or last item of the list that `item` is a row of its current item and brings it
// into view, the first one with the list's header; false when `item` is no row of a list that
// moves with the arrows.
bool goToEnd(QObject *item, bool last)
{
    auto *row = qobject_cast<QQuickItem *>(item);
    QQuickItem *view = row && row->parentItem() ? row->parentItem()->parentItem() : nullptr;
    if (!view || !view->inherits("QQuickItemView") || !view->property("keyNavigationEnabled").toBool())
        return false;
    const int count = view->property("count").toInt();
    if (count == 0)
        return false;
    view->setProperty("currentIndex", last ? count - 1 : 0);
    // The far end is placed by the last item itself: the list only estimates the length of rows
    // it has not made.
    constexpr int contain = 4; // ItemView.Contain
    return last ? QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, count - 1), Q_ARG(int, contain))
                : QMetaObject::invokeMethod(view, "positionViewAtBeginning");
}

// The first entry of `menu` from `from` on, in the direction of `step`, that the keyboard can
// reach, as the menu itself counts them (not a separator, not disabled); -1 when there is none.
int usableEntry(QObject *menu, int from, int step)
{
    const int count = menu->property("count").toInt();
    for (int index = from; index >= 0 && index < count; index += step) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        if (entry && entry->activeFocusOnTab() && entry->isEnabled())
            return index;
    }
    return -1;
}
} // namespace

bool KeyboardAccess::press(QObject *item, int key, int modifiers)
{
    const auto pressed = pressedModifiers(modifiers);
    if (item && key == Qt::Key_Space &&
        (pressed == Qt::NoModifier || pressed == Qt::ControlModifier || pressed == Qt::ShiftModifier) &&
        item->metaObject()->indexOfMethod("select(QVariant)") >= 0)
        return QMetaObject::invokeMethod(item, "select", Q_ARG(QVariant, int(pressed)));
    const char *function = nullptr;
    if (confirms(key, modifiers) || (pressed == Qt::NoModifier && key == Qt::Key_Space))
        function = "activate";
    else if ((pressed == Qt::NoModifier && key == Qt::Key_Menu) || (pressed == Qt::ShiftModifier && key == Qt::Key_F10))
        function = "openMenu";
    else if (pressed == Qt::NoModifier && key == Qt::Key_Delete)
        function = "removeItem";
    else if (pressed == Qt::NoModifier && (key == Qt::Key_Home || key == Qt::Key_End))
        return goToEnd(item, key == Qt::Key_End);
    // An item without a menu lets the Menu key pass.
    if (!item || !function || item->metaObject()->indexOfMethod(QByteArray(function) + "()") < 0)
        return false;
    const QScopedValueRollback byKey(openingByKey, true);
    return QMetaObject::invokeMethod(item, function);
}

void KeyboardAccess::menuOpening(QObject *menu)
{
    const auto *parent = menu ? menu->property("parent").value<QQuickItem *>() : nullptr;
    // A key of its own (a menu bar's mnemonic) opens it as much as a key on an item does.
    if (menu && (openingByKey || (parent && parent->window() && FocusKeeper::of(parent->window())->keyboardLast())))
        menu->setProperty("currentIndex", usableEntry(menu, 0, 1));
}

bool KeyboardAccess::stepRound(QObject *menu, int key)
{
    if (!menu || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    const int step = key == Qt::Key_Down ? 1 : -1;
    const int current = menu->property("currentIndex").toInt();
    if (current < 0 || usableEntry(menu, current + step, step) >= 0)
        return false;
    const int count = menu->property("count").toInt();
    const int round = usableEntry(menu, step > 0 ? 0 : count - 1, step);
    if (round < 0 || round == current)
        return false;
    menu->setProperty("currentIndex", round);
    return true;
}

bool KeyboardAccess::confirms(int key, int modifiers)
{
    return pressedModifiers(modifiers) == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter);
}

bool KeyboardAccess::click(QObject *button, int key, int modifiers, bool autoRepeat)
{
    if (!button || !confirms(key, modifiers))
        return false;
    if (autoRepeat)
        return true;
    // A menu the button opens starts on its first entry.
    const QScopedValueRollback byKey(openingByKey, true);
    if (button->property("checkable").toBool())
        QMetaObject::invokeMethod(button, "toggle");
    QMetaObject::invokeMethod(button, "clicked");
    return true;
}

bool KeyboardAccess::scroll(QQuickItem *view, int key, int modifiers, qreal line)
{
    if (!view || pressedModifiers(modifiers) != Qt::NoModifier)
        return false;
    const qreal top = view->property("originY").toReal();
    const qreal bottom = std::max(top, top + view->property("contentHeight").toReal() - view->height());
    const qreal at = view->property("contentY").toReal();
    const qreal page = std::max(line, view->height() - line);
    qreal to = at;
    switch (key) {
    case Qt::Key_Up: to = at - line; break;
    case Qt::Key_Down: to = at + line; break;
    case Qt::Key_PageUp: to = at - page; break;
    case Qt::Key_PageDown: to = at + page; break;
    // A list knows its length only roughly until it has laid out its last rows; it places those itself.
    case Qt::Key_Home:
        if (view->metaObject()->indexOfMethod("positionViewAtBeginning()") >= 0)
            return QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        to = top;
        break;
    case Qt::Key_End:
        if (view->metaObject()->indexOfMethod("positionViewAtEnd()") >= 0)
            return QMetaObject::invokeMethod(view, "positionViewAtEnd");
        to = bottom;
        break;
    default: return false;
    }
    view->setProperty("contentY", std::clamp(to, top, bottom));
    return true;
}

QString KeyboardAccess::plainText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark stands before the letter it underlines; a doubled mark is one "&".
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        plain.append(text[i]);
    }
    return plain;
}

bool KeyboardAccess::inPopup(const QQuickItem *item)
{
    // Popups are drawn in the window's overlay, a layer above its content.
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

void KeyboardAccess::menuClosed(QQuickItem *menuBar)
{
    if (!menuBar)
        return;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar, &up);
}

void KeyboardAccess::keepFocus(QQuickWindow *window)
{
    if (window)
        FocusKeeper::of(window);
}

void KeyboardAccess::showPage(QQuickItem *page, bool raised)
{
    if (page && page->window())
        FocusKeeper::of(page->window())->showPage(page, raised);
}
