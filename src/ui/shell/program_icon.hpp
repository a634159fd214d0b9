#pragma once
// The program icon, drawn rather than decoded: a blue tile with a white "Z"
// on a sheet of paper and an amber drop for the fuel prices.
class QPainter;
class QRectF;

namespace zorvet::ui {

// Draws the icon to fill `target` (a square); the painter's state is kept.
void PaintProgramIcon(QPainter& painter, const QRectF& target);

}  // namespace zorvet::ui
