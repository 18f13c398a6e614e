#pragma once
#include <QString>
#include <functional>
#include <sqlite3.h>

namespace server {

// Fills a new server's schemas with a believable suite: three companies (the first with a bitmap
// logo), twelve warehouses (one inactive per company), twelve families, 2,000 materials (most of
// type 'M', lead times from days to months) with their stock rows, three years of daily
// movements (01/12/2023 to 30/11/2026) with seasonal and intermittent consumption, safety-stock
// factors, Portuguese error messages, and user seeing companies 1 and 2. The same seed gives
// the same rows. progress receives a percentage now and then. Throws db::Error on failure and
// then leaves nothing of its own written.
void addDemoData(sqlite3 *database, quint32 seed, const QString &user,
                 const std::function<void(int percent)> &progress = {});

// A small Windows bitmap file (24 bits, with its file header) for a company logo.
QByteArray demoLogo();

} // namespace server
