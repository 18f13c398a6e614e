#pragma once
#include <QImage>

// The error dialog's two pictures, drawn here so that they need no image file.

// 479 × 209: a blue band about 150 pixels wide on the left carrying the suite's logotype "NORVA" in
// white, a white area to the right, and a thin two-tone blue frame around it all.
QImage errorBackgroundPicture();

// 48 × 49 on a transparent ground: a dark blue disc with a white exclamation mark.
QImage exclamationPicture();
