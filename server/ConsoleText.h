#pragma once
#include "platform/db/Variant.h"

#include <QString>

namespace server {

// How the server's console writes and reads values.

// A value for a result line: numbers in plain decimal with a point (no exponent, no trailing
// zeros), dates as DD/MM/YYYY with HH:MM:SS when the time is not midnight, bytes as their size,
// null as nothing.
QString consoleText(const db::Variant &value);

// A bind value as typed: "date:DD/MM/YYYY[ HH:MM:SS]" is a date, a number written with a point
// is a number, anything else text. Returns false (with error in Portuguese) for a malformed date.
bool parseConsoleValue(const QString &text, db::Variant &value, QString &error);

} // namespace server
