#pragma once
#include "framework/TrimmedText.h"

#include <QString>
#include <QStringList>

// How a search compares letters: the column and the value both in capitals, both in small letters,
// or both exactly as they are.
enum class CaseMode { Upper, Lower, Identical };

// text with only the letters a-z changed to A-Z (toAsciiUpper) or A-Z to a-z (toAsciiLower); accented
// letters and every other character stay as typed.
QString toAsciiUpper(const QString &text);
QString toAsciiLower(const QString &text);

// The comparison that follows the column expression of a search: the value, trimmed of blanks and
// control characters and with every single quotation mark doubled, always inside single quotation
// marks, so that no typed text can end the literal. "Iniciado", "Finalizado" and "Contendo" give
// LIKE with the percent sign after, before or around the value (a typed % or _ keeps its pattern
// meaning); any other operator text is copied in front of a blank and the quoted value. The result
// ends with one blank.
QString searchPredicate(const QString &operatorText, const QString &value);

// The WHERE line of a search on column (its name is quoted as an identifier) for the typed text:
// "WHERE " + column expression + " " + searchPredicate(operatorText, value), where the case mode
// gives the expression Upper("column"), Lower("column") or "column" and the value the typed text
// changed the same way (a-z only).
QString searchWhereLine(CaseMode mode, const QString &column, const QString &operatorText, const QString &typed);

// The operator list of the search dialogs: "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">",
// ">=", "<>".
QStringList searchOperators();
// The same operators with "Contendo" first, as the earlier dialog lists them.
QStringList searchOperatorsContainingFirst();
