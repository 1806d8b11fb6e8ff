#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

// Where the keyboard goes in one window when what held it goes away. Qt leaves it on the window or
// on a panel when the focused control is hidden, disabled or destroyed, or a popup or page closes;
// there nothing reads it and typing goes nowhere. The keeper then gives it back to what opened the
// popup or page that closed, else to the nearest control of the same page in drawn order. A page
// shown, or the window brought to the front, while the keyboard is nowhere takes it on its first
// control. Whatever takes the keyboard is scrolled into view in every scrolling area around it.
class FocusKeeper final : public QObject
{
    Q_OBJECT

public:
    // The keeper of `window`, made on the first call.
    static FocusKeeper *of(QQuickWindow *window);

    // `page` has been shown in place of another (`raised` false: a route's screen, a tab's content)
    // or over the one the keyboard was on (`raised`, as Now Playing rises: it always takes the
    // keyboard, and gives it back to what had it as it goes).
    void showPage(QQuickItem *page, bool raised);
    // Whether a key, rather than the pointer, acted last.
    [[nodiscard]] bool keyboardLast() const { return m_keyboardLast; }

private:
    // A control that had the keyboard, and where the keyboard goes when it is gone.
    struct Stop
    {
        QPointer<QQuickItem> item;
        // Where it was drawn, in the window: its place once it is destroyed.
        QPointF position;
        // The page or popup it lies in; none for the window's own content.
        QPointer<QQuickItem> layer;
        // The page around that one, none for the window's content.
        QPointer<QQuickItem> outer;
        bool inLayer = false;
        bool raisedLayer = false;
        // What had the keyboard as that layer opened.
        std::shared_ptr<Stop> opener;
    };
    struct Layer
    {
        bool raised = false;
        std::shared_ptr<Stop> opener;
    };

    explicit FocusKeeper(QQuickWindow *window);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusChanged();
    // Follows what `item` (the keyboard's holder) becomes, to move the keyboard when it is no
    // resting place any more.
    void watch(QQuickItem *item);
    Q_SLOT void settleLater();
    // Brings the control with the keyboard back into sight as an area around it changes size.
    Q_SLOT void keepInSight();
    // The window came to the front: with the keyboard on nothing in it, its first control takes it.
    void activated();
    // Keeps `now` as the last control with the keyboard; false when it is none.
    bool remember(QQuickItem *now);
    Layer &entryOf(QQuickItem *layer);
    void settle();
    [[nodiscard]] QQuickItem *target(const Stop &lost) const;
    // `page` holds the keyboard until its first control comes, which then takes it.
    void awaitFirstControl(QQuickItem *page);
    // The nearest page or popup around `item`.
    [[nodiscard]] QQuickItem *layerOf(QQuickItem *item) const;
    [[nodiscard]] bool layerShown(const QQuickItem *layer) const;
    [[nodiscard]] bool usable(const QQuickItem *item) const;
    [[nodiscard]] QQuickItem *firstIn(QQuickItem *root) const;
    [[nodiscard]] QQuickItem *nearestIn(QQuickItem *root, QPointF position) const;
    void give(QQuickItem *item) const;
    static void reveal(QQuickItem *item);

    QQuickWindow *m_window;
    std::shared_ptr<Stop> m_last;
    QHash<const QQuickItem *, Layer> m_layers;
    QPointer<QQuickItem> m_shownPage;
    bool m_keyboardLast = false;
    // 1 while Tab moved the keyboard last, -1 for Shift+Tab, else 0.
    int m_tabbing = 0;
    bool m_settling = false;
    QList<QMetaObject::Connection> m_watched;
    QMetaObject::Connection m_awaiting;
};
