#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps the children of a list's content item in the order they are drawn: top to bottom, and left
// to right along a line. Tab and screen readers visit items in their parent's order, but a view adds
// its header, footer and delegates in the order it makes them (a row made while scrolling back up
// lands last) and moves rows without restacking them, so without this the buttons above a list come
// after its rows and a row moved up is still read below. Rows taken out of the list are hidden and
// taken out of the scene until the view uses them again: it stops drawing them but leaves them in
// place (kept aside for reuse, or while something still refers to them), where Tab and screen
// readers would find them.
// Not final: QML makes its own subclass of a type it creates.
class TabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *content READ content WRITE setContent NOTIFY contentChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *content() const { return m_content; }
    void setContent(QQuickItem *content);

    // Restacks the children of `content` by position; those already in order stay where they are.
    static void order(QQuickItem *content);

Q_SIGNALS:
    void contentChanged();

private Q_SLOTS:
    // Once per turn of the event loop, after the view has placed what it just made or moved.
    void schedule();
    // Sent by the view's attached object of a row as its row is taken out, and as it is used again.
    void hideRow();
    void showRow();

private:
    // Follows the moves of children not yet followed, and the removal and reuse of those that are rows
    // (a view gives a row its attached object after adding it to the content).
    void follow();

    QPointer<QQuickItem> m_content;
    bool m_scheduled = false;
};
