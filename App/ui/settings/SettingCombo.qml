import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Morvane

// A labelled picker; a stored value outside its rows selects none, and only a row the user
// picks is stored.
RowLayout {
    id: row

    property alias label: caption.text
    required property var picker

    Layout.fillWidth: true
    spacing: 8

    Label {
        id: caption
        textFormat: Text.PlainText
        Layout.fillWidth: true
    }

    PickerBox {
        Layout.preferredWidth: 160
        label: row.label
        picker: row.picker
    }
}
