import QtQuick
import QtQuick.Controls

// The keys of the main window's menu commands, answered in another window: those commands act
// whichever window is in front.
Instantiator {
    // The main window's menu commands (Action objects). An array: handed over as a list<Action> on
    // creation, it arrives as one null entry.
    required property var commands

    model: commands
    delegate: Shortcut {
        required property Action modelData

        sequence: modelData.shortcut
        onActivated: modelData.trigger()
    }
}
