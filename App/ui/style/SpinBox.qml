import QtQuick
import QtQuick.Templates as T
import Morvane

// A stepper: a minus and a plus button side by side. The value shows once, in the label the screen
// puts beside it; the arrow keys step it too.
T.SpinBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, down.implicitIndicatorWidth + up.implicitIndicatorWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, up.implicitIndicatorHeight)
    padding: 0
    opacity: enabled ? 1 : 0.4

    // What Qt's bridge reads as the range a screen reader announces.
    readonly property int minimumValue: Math.min(from, to)
    readonly property int maximumValue: Math.max(from, to)

    // Qt hands the box's keyboard on to its content: a screen reader names that as the box, and reads
    // the box's value and range there. The box itself stays out of the reader's tree, which would
    // otherwise hold the stepper twice, one inside the other.
    Accessible.ignored: true

    contentItem: Item {
        readonly property int value: control.value
        readonly property int minimumValue: control.minimumValue
        readonly property int maximumValue: control.maximumValue
        readonly property int stepSize: control.stepSize

        Accessible.role: Accessible.SpinBox
        Accessible.name: control.Accessible.name
    }

    down.indicator: Rectangle {
        x: 0
        implicitWidth: 28
        implicitHeight: 24
        radius: 6
        color: Qt.rgba(1, 1, 1, control.down.pressed ? 0.2 : control.down.hovered ? 0.13 : 0.08)
        opacity: control.value > control.minimumValue ? 1 : 0.4

        Icon {
            anchors.centerIn: parent
            name: "minus"
            size: 14
        }
    }

    up.indicator: Rectangle {
        x: control.width - width
        implicitWidth: 28
        implicitHeight: 24
        radius: 6
        color: Qt.rgba(1, 1, 1, control.up.pressed ? 0.2 : control.up.hovered ? 0.13 : 0.08)
        opacity: control.value < control.maximumValue ? 1 : 0.4

        Icon {
            anchors.centerIn: parent
            name: "plus"
            size: 14
        }
    }

    background: Rectangle {
        implicitWidth: 57
        implicitHeight: 24
        radius: 6
        color: "transparent"
        border.color: Theme.stroke

        Rectangle {
            anchors.centerIn: parent
            width: 1
            height: parent.height - 8
            color: Theme.stroke
        }
        FocusRing {
            shown: control.visualFocus
        }
    }
}
