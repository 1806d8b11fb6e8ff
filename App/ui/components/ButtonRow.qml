import QtQuick
import Morvane

// A row of buttons that goes on to a further line wherever the width it is given is too small for
// it, so no button is ever cut or pushed out of sight. Given no width, it is one line.
Flow {
    id: row

    // The width of every shown button in one line: what the row needs not to wrap.
    readonly property real naturalWidth: {
        let total = 0
        let shown = 0
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            // As the Flow itself, it leaves out what is hidden or has no size.
            if (child.visible && child.width > 0 && child.height > 0) {
                total += child.width
                ++shown
            }
        }
        // Whole pixels, so a row exactly as wide as its buttons keeps them on one line.
        return Math.ceil(total + Math.max(0, shown - 1) * spacing)
    }

    spacing: 8
}
