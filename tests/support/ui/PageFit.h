#pragma once

#include <QRectF>
#include <QStringList>

class QQuickItem;

namespace PageFit {
// What a user could not read or reach among the shown controls and texts under `root`, one line
// each; empty when all is whole. Each lies `margin` inside the sides of `area` (a scene rectangle)
// and, unless it scrolls, inside its top and bottom; no clipping parent cuts it and no other control
// overlaps it unless one holds the other. Buttons are as wide as their labels, switches show theirs
// whole, and texts neither run past their box nor wrap inside a word. Scroll bars, and what a
// sideways list moves past its edges, are left out.
[[nodiscard]] QStringList faults(const QQuickItem *root, const QRectF &area, qreal margin);
} // namespace PageFit
