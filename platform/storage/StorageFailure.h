#pragma once
#include <QString>

namespace storage {

// Why a file could not be written, from the system's error number, as the end of a Portuguese
// sentence ("o disco está cheio", "não há permissão para gravar na pasta /dados", …); folder is the
// folder the file goes into.
QString failureReason(int errorNumber, const QString &folder);

// The sentence a user reads when writing fileName failed with the system's error number:
// "Não foi possível gravar o arquivo FILE: REASON." A full disk, a quota, a size limit, a folder
// that cannot be written, is missing or is read-only are each named; other numbers give the
// system's own words with the number.
QString failureText(int errorNumber, const QString &fileName);

} // namespace storage
