#pragma once
#include <QByteArray>
#include <QString>

namespace server {

// A demo company's logo as a small Windows bitmap file (24 bits, with its file header, 96 × 32):
// the company's initials (letters of N, M, T and S; others are left out) in white on a rounded
// shape of colour 0xRRGGBB, with smooth edges. Drawn without fonts, so the console can make it.
QByteArray demoLogo(const QString &initials, unsigned colour);

} // namespace server
