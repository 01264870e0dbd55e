#pragma once
#include <QRect>

class QPainter;

// The keys and the mouse, painted over the window in a dark box centred in `area`, in the
// painter's font. Nothing of it reaches the frame buffer.
void PaintHelpOverlay(QPainter& painter, const QRect& area);
