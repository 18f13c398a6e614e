#pragma once

class QWidget;

namespace ui {

// Where a control docks inside its container: along an edge (keeping its height or width) or
// filling what the docked controls leave.
enum class Align { None, Top, Bottom, Left, Right, Client };

// Docks control; the container re-arranges its docked children whenever it is resized.
void setAlign(QWidget *control, Align align);
Align alignOf(const QWidget *control);
// Places the docked children of container in the order they were created: top and bottom ones
// first take full-width strips, left and right ones then full-height strips of what remains, and
// client ones fill the rest. Children with Align::None keep their geometry.
void alignChildren(QWidget *container);

} // namespace ui
