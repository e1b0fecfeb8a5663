#pragma once

class QWidget;

// Without a compositor the see-through parts of a window would be black. These functions are the one way to get a
// see-through top-level window: without a compositor they leave it opaque and cut its shape instead.
// Call them before the window is first shown.

bool HasCompositor();

/// For a window that paints a rounded shape itself, `margin` pixels inside its edges.
void MakeTranslucent(QWidget* window, int cornerRadius = 4, int margin = 0);

/// Lets `content`, a child with free space around it, float on a soft shadow, or else inside a thin outline.
void FloatWithShadow(QWidget* window, QWidget* content, int blurRadius);
