#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class PostgresConnection;
}

namespace server {

// Fills the suite's schemas on PostgreSQL (installPostgresSchemas) with the demo data of
// server/demo/DemoData.h: the very rows the embedded server gets for the same seed, user, lastDay and
// number of materials and years,
// the user's company permissions included. They are made in a temporary embedded server and
// copied (COPY) table by table. progress receives a rising percentage now and then, during the
// copy too. All or nothing: one transaction. Throws db::Error (a table that already holds rows
// makes the copy fail on its keys and leaves everything as it was).
void addPostgresDemoData(db::PostgresConnection &admin, quint32 seed, const QString &user, const QDate &lastDay,
                         const std::function<void(int percent)> &progress = {}, int materials = 2000, int years = 3);

} // namespace server
