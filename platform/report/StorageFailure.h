#pragma once
#include <QString>

namespace report {

// The sentence a user reads when writing the file fileName failed with the system's error number
// errorNumber. A full disk (ENOSPC, EFBIG, EDQUOT) and a folder that cannot be written (EACCES,
// EROFS, EPERM) are named as such; any other number says only that the file could not be written.
// The one place where the report engine turns a storage error into words.
QString storageFailureText(int errorNumber, const QString &fileName);

} // namespace report
