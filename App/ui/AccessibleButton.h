#pragma once

#include <QAccessibleObject>
#include <QList>
#include <QPointer>
#include <QQuickItem>

// What a screen reader learns of a button of Qt Quick Controls (push and tool buttons, check boxes,
// switches, menu entries, tabs): what Qt Quick itself tells, and also whether it is disabled. Qt
// Quick 6.4 reads every item as enabled, so a greyed-out "Remove Selected" read as one that acts.
// Its name, role and the states a screen sets come from the button's `Accessible` properties.
class AccessibleButton final : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit AccessibleButton(QQuickItem *button);

    // For QAccessible::installFactory: the interface of a button that takes part in accessibility.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    [[nodiscard]] QWindow *window() const override;
    [[nodiscard]] QAccessibleInterface *parent() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString &name) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString &name) const override;

private:
    [[nodiscard]] QQuickItem *button() const;
    // The button's `Accessible` attached object, which holds what QML set.
    [[nodiscard]] QObject *attached() const;
    // The nearest descendants that take part in accessibility, in their parents' order.
    [[nodiscard]] QList<QQuickItem *> accessibleChildren() const;
};
