#pragma once

#include <QRectF>
#include <QStringList>

class QQuickItem;

// Whether a page shows every control and text whole: what a user could not read or reach, found
// from the laid-out scene.
namespace PageFit {
// The faults among the shown controls and texts under `root`, one line each naming the item; empty
// when there are none. Each must lie `margin` inside the sides of `area` (a scene rectangle) and,
// unless it scrolls with a list, inside its top and bottom; no clipping parent may cut it, and no
// other control overlap it unless one holds the other. A button must be as wide as its label and a
// switch show its whole label; a text must not run past its box nor wrap inside a word (a hyphen
// may end a line). Scroll bars, and what a sideways list moves past its edges, are left out.
[[nodiscard]] QStringList faults(const QQuickItem *root, const QRectF &area, qreal margin);
} // namespace PageFit
