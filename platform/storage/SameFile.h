#pragma once
#include <QString>

namespace storage {

// True when the two names lead to one file: the same path once both are made absolute and clean
// with their folders' links followed, or, when both exist, the same file on the disk (a link
// to the other, or a second name of it).
bool sameFile(const QString &first, const QString &second);

} // namespace storage
