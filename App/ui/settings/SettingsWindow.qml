import QtQuick
import Morvane

// The settings window: built anew at each opening, so it always starts on Music. Escape and Ctrl+W
// close it; the keys of the main window's menu commands work in it too, as those commands act
// whichever window is in front.
AppWindow {
    id: window

    required property MusicSettingsModel music
    required property ToolsSettingsModel tools
    // The main window's menu commands (see MenuShortcuts).
    required property var commands

    title: qsTr("Settings")
    width: 560
    height: 460
    minimumWidth: 560
    maximumWidth: 560
    minimumHeight: 460
    maximumHeight: 460

    Shortcut {
        sequences: ["Esc", "Ctrl+W"]
        onActivated: window.close()
    }
    MenuShortcuts {
        commands: window.commands
    }

    SettingsView {
        anchors.fill: parent
        music: window.music
        tools: window.tools
    }
}
