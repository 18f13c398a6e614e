#pragma once
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

// The names of query's fields in their order; empty when it has none (also when it is closed).
QStringList fieldNames(db::Query &query);

// The position of the first (firstNamed) or the last (lastNamed) of names whose upper case is exactly
// upperName; -1 when there is none. upperName is compared as given, so it is expected in upper case.
int firstNamed(const QStringList &names, const QString &upperName);
int lastNamed(const QStringList &names, const QString &upperName);
