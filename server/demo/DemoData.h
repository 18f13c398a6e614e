#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <sqlite3.h>

namespace server {

// Fills a new server's schemas with a believable suite: three companies (each with a bitmap logo
// of its initials), twelve warehouses (one inactive per company), twelve families, materials
// (2,000 unless told; with more, the first 2,000 are the same as with the default) (most of type
// 'M', lead times from days to months) with their stock rows, years (3 unless told) of daily
// movements up to lastDay (from the first day of the following month that many years earlier)
// with seasonal and intermittent consumption, safety-stock factors, Portuguese error
// messages, and user seeing companies 1 and 2. The same seed and lastDay give the same rows; the
// materials and stock rows depend on the seed alone. progress receives a percentage now and then.
// Throws db::Error on failure and then leaves nothing of its own written.
void addDemoData(sqlite3 *database, quint32 seed, const QString &user, const QDate &lastDay,
                 const std::function<void(int percent)> &progress = {}, int materials = 2000, int years = 3);

} // namespace server
