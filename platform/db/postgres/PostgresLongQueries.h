#pragma once
#include "platform/db/Export.h"

#include <QByteArray>
#include <QSet>

namespace db {

// The query texts seen to give more rows than a short result holds, so that they are not tried
// whole again. Bounded: past capacity texts the memo starts afresh (a forgotten text costs one
// more try).
class NORVA_DB_EXPORT PostgresLongQueries {
public:
    static constexpr int capacity = 1000;

    // True when sql was seen to be long (and not forgotten since).
    bool contains(const QByteArray &sql) const { return texts.contains(sql); }
    // Remembers sql as long, forgetting every text first when capacity are remembered.
    void add(const QByteArray &sql)
    {
        if (texts.size() >= capacity)
            texts.clear();
        texts.insert(sql);
    }

private:
    QSet<QByteArray> texts;
};

} // namespace db
