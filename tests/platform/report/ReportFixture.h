#pragma once
// A small report over an in-memory SQLite database: a driver of stock rows grouped by material,
// one page per material, and a subreport per group with the material's series and its chart.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "server/sqlite/SqliteConnection.h"

#include <QStringList>
#include <memory>

struct ReportFixture {
    std::unique_ptr<server::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> driver, series;
    std::unique_ptr<report::Pipeline> driverPipe, seriesPipe;
    std::unique_ptr<report::Report> main;
    std::unique_ptr<report::ChildReport> child;
    QStringList events;
    std::function<void()> onGroupHeader; // runs after each group header, with the driver on its row

    ReportFixture();
    ~ReportFixture();
    // Builds the report over the driver statement driverSql.
    void build(const QString &driverSql);
    std::vector<report::Page> runAll(std::vector<report::OutlineNode> *outline = nullptr);
};
