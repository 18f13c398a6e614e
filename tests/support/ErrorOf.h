#pragma once
#include "platform/db/Error.h"

#include <QString>

namespace support {

// The text of the db::Error that call throws; empty when it throws none.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (const db::Error &error) {
        return error.message();
    }
    return {};
}

} // namespace support
