import QtQuick
import QtQuick.Controls
import Morvane

// The menu of a queue row, one for its list: filled for the row as it opens, so its entries name the
// queue item by uid and stay as they were then. Once closed the keyboard goes back to the list, on
// the row, or on the row after it when the row went.
Menu {
    id: queueMenu

    required property UpcomingModel rows
    required property Item view
    property string uid
    property var entries: []

    objectName: "queueRowMenu"
    onClosed: view.forceActiveFocus()

    function show(uid: string, title: string, at: Item) {
        entries = rows.menu(uid)
        if (entries.length === 0)
            return
        queueMenu.uid = uid
        queueMenu.title = title
        popup(at, 0, at.height)
    }

    Repeater {
        model: queueMenu.entries

        // An entry reaches the menu it stands in by its own `menu`.
        TrackMenuItem {
            required property var modelData

            objectName: "entry:" + modelData.key
            label: modelData.text
            symbol: modelData.symbol
            enabled: modelData.enabled
            onTriggered: {
                const shown = menu as QueueRowMenu
                shown.rows.choose(shown.uid, modelData.key)
            }
        }
    }
}
