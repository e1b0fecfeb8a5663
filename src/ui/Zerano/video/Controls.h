#pragma once

#include <QLabel>
#include <QPushButton>

// Builders for the controls of the video screens. Each adds its widget to the layout.

class QBoxLayout;

QLabel* AddLabel(QBoxLayout* layout, const char* name, const QString& text = {}, QSize fixedSize = {});
/// A button that the style sheet gives its picture.
QPushButton* AddIconButton(QBoxLayout* layout, const char* name, QSize size, const QString& toolTip = {});
/// A button of that height, and at least that width, that grows with its text.
QPushButton* AddTextButton(QBoxLayout* layout, const char* name, QSize size, const QString& text = {});

/// Opens the pop-up centred over the button, `gap` pixels above it.
void ShowAbove(QWidget* popup, const QWidget* button, int gap = 31);

/// Fills the area with the placeholder that stands for a picture.
void PaintPicturePlaceholder(QPainter& painter, const QRect& area, int cornerRadius);
