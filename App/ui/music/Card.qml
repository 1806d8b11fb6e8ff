import QtQuick
import QtQuick.Controls
import Morvane

// One card of a shelf or grid: a song, a station, a playlist or a playlist found by search. The
// whole card takes the click; a right click, or the Menu key, opens a song's menu, or a playlist's
// Play and Shuffle.
ShelfItem {
    id: card

    required property string kind
    required property string key
    required property string subtitle
    required property list<url> artwork
    required property string badge
    required property bool current

    function openMenu() {
        openMenuAt(0, width)
    }
    function openMenuAt(x: real, y: real) {
        if (kind === "track") {
            if (songMenu.status === Loader.Null)
                songMenu.setSource("TrackMenuHost.qml", {"list": cards})
            const host = songMenu.item as TrackMenuHost
            host.open(index, card, x, y)
            return
        }
        if (kind !== "playlist")
            return
        if (menu.status === Loader.Null)
            menu.setSource("PlaylistCardMenu.qml", {"cards": cards})
        const playlistMenu = menu.item as PlaylistCardMenu
        playlistMenu.row = index
        playlistMenu.title = title
        playlistMenu.returnFocus = Window.activeFocusItem
        playlistMenu.popup(card, x, y)
    }

    // Room for the artwork and two lines of title under it, whatever the title's length.
    readonly property real fullHeight: 222

    objectName: "card:" + key
    width: 164
    height: fullHeight
    Accessible.description: subtitle

    Column {
        width: parent.width
        spacing: 8

        CardArt {
            urls: card.artwork
            symbol: card.badge
            focused: card.activeFocus

            // A station is marked as one at all times, not only under the pointer.
            Rectangle {
                visible: card.kind === "station"
                x: 8
                y: 8
                width: 26
                height: 26
                radius: 13
                color: Qt.rgba(0, 0, 0, 0.55)

                Icon {
                    anchors.centerIn: parent
                    name: "dot.radiowaves.left.and.right"
                    size: 14
                }
            }
        }
        Column {
            width: parent.width
            spacing: 2

            Text {
                objectName: "cardTitle"
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                color: card.current ? Theme.accent : Theme.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: card.subtitle
                textFormat: Text.PlainText
                color: Theme.dim
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                card.activate()
            else
                card.openMenuAt(mouse.x, mouse.y)
        }
    }

    // Built the first time they are asked for.
    Loader {
        id: menu
    }
    Loader {
        id: songMenu
    }
}
