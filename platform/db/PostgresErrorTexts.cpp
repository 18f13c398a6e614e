/*
 * Fills in the Oracle-style wording for each error text function left unset, keeping those already
 * given.
 */
#include "platform/db/PostgresErrorTexts.h"

#include "platform/db/PostgresErrors.h"

namespace db {

PostgresErrorTexts withDefaultWording(PostgresErrorTexts errorTexts)
{
    if (!errorTexts.server)
        errorTexts.server = oracleErrorText;
    if (!errorTexts.connect)
        errorTexts.connect = oracleConnectErrorText;
    return errorTexts;
}

} // namespace db
