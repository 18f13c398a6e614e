#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Variant.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace server {
class OracleConnection;
}

// The rows of one statement, values as the connection layer gives them.
struct ResultRows {
    QStringList columns;
    QList<db::Variant::Kind> kinds;
    QList<QList<db::Variant>> rows;
};

using Binds = QList<QPair<QString, db::Variant>>;

// Runs sql on connection with the binds and fetches every row.
ResultRows fetchAll(db::Connection &connection, const QString &sql, const Binds &binds = {});
// Runs a statement that returns no rows; gives the rows it changed.
int execute(db::Connection &connection, const QString &sql, const Binds &binds = {});

// A throw-away server in a temporary directory: schemas, user NORVA, no rows. The session has
// the role enabled and the suite's NLS parameters set.
struct ServerFixture {
    QTemporaryDir directory;
    std::unique_ptr<server::OracleConnection> session;

    ServerFixture();
    ~ServerFixture();
    // The companies, warehouses, families, materials, stock rows and movements that the server
    // tests share (written out in ServerFixture.cpp with the figures they lead to).
    void addStockData();
};

// A date at midnight, or at the given time.
db::Variant date(int year, int month, int day, int hour = 0, int minute = 0);

// A row written as "value|value|…" for comparisons: numbers in plain decimal, dates as
// dd/MM/yyyy (with hh:mm:ss when not midnight), null as NULL.
QString rowText(const QList<db::Variant> &row);
// Every row of result, one rowText per row.
QStringList rowTexts(const ResultRows &result);
