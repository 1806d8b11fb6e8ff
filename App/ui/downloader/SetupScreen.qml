import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Morvane

// Shown instead of the music window until every tool is installed and verified: the overall progress, the
// current step, a row per tool and, after a failed install, Retry.
Item {
    id: screen

    required property SetupViewModel model

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 520)
        spacing: 22

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "arrow.down.circle.fill"
            size: 56
            color: Theme.accent
        }

        Column {
            Layout.fillWidth: true
            spacing: 6

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Setting up Morvane"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.largeTitle
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.model.intro
                textFormat: Text.PlainText
                color: Theme.dim
                font.pixelSize: Theme.body
            }
        }

        Column {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(parent.width, 460)
            spacing: 6

            ProgressBar {
                width: parent.width
                value: screen.model.overall
                Accessible.name: screen.model.current
            }
            RowLayout {
                width: parent.width
                Text {
                    Layout.fillWidth: true
                    text: screen.model.current
                    Accessible.role: Accessible.StatusBar
                    Accessible.name: text
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.pixelSize: Theme.callout
                    elide: Text.ElideRight
                }
                Text {
                    text: screen.model.percentText
                    Accessible.role: Accessible.StatusBar
                    Accessible.name: screen.model.spokenPercent
                    textFormat: Text.PlainText
                    color: Theme.dim
                    font.pixelSize: Theme.callout
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: tools.implicitHeight + 8
            radius: 12
            color: Theme.panel
            border.color: Theme.stroke

            Column {
                id: tools
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 4
                anchors.bottomMargin: 4

                // Rows kept in place: a report changes the texts and bars it touches, never the rows.
                Repeater {
                    objectName: "toolRows"
                    model: screen.model.tools
                    delegate: Column {
                        id: toolLine
                        objectName: "toolRow"
                        required property var model
                        width: parent ? parent.width : 0

                        ComponentRow {
                            width: parent.width
                            row: toolLine.model
                        }
                        // A divider between rows, none after the last (the challenge scripts).
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.stroke
                            visible: toolLine.model.name !== "yt-dlp-ejs"
                        }
                    }
                }
            }
        }

        Column {
            Layout.alignment: Qt.AlignHCenter
            visible: screen.model.failed
            spacing: 8

            Text {
                width: Math.min(implicitWidth, content.width)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.model.failureText
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                textFormat: Text.PlainText
                color: Theme.red
                font.pixelSize: Theme.callout
            }
            SymbolButton {
                objectName: "retry"
                anchors.horizontalCenter: parent.horizontalCenter
                highlighted: true
                enabled: screen.model.retryEnabled
                symbol: "arrow.clockwise"
                text: "Retry"
                onClicked: screen.model.retry()
            }
        }
    }
}
