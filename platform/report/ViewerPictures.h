#pragma once
#include <QIcon>

namespace report {

// The pictures of a preview window's buttons, drawn in code so that they look the same on every
// desktop and scale cleanly: each icon holds the picture at 16, 24, 32 and 48 pixels.
enum class ViewerPicture {
    ExitDoor,  // an open door with an arrow leaving through it: close the window
    Printer,   // a printer with a sheet coming out: print
    FirstPage, // a bar and an arrow pointing left
    PriorPage, // an arrow pointing left
    NextPage,  // an arrow pointing right
    LastPage,  // an arrow pointing right and a bar
};

QIcon viewerPicture(ViewerPicture picture);

} // namespace report
