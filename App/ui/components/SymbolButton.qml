import QtQuick
import QtQuick.Controls
import Morvane

// A button labelled with a symbol and its text; its help text, when it has one, shows on hover or
// keyboard focus and describes it to a screen reader.
// Flat, it is a toolbar's button.
Button {
    id: button

    property string symbol
    property string help

    Accessible.description: help
    // A row that left the scene keeps its focus flags for a moment; its tip then has no window to open in.
    ToolTip.visible: (hovered || visualFocus) && help !== "" && Window.window !== null
    ToolTip.text: help
    ToolTip.delay: 600
    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 16
            color: button.enabled ? Theme.text : Theme.dim
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: button.enabled ? Theme.text : Theme.dim
            font.pixelSize: Theme.body
        }
    }
}
