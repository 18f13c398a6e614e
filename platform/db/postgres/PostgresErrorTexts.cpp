/*
 * Supplies the plain wording for functions the caller left empty and returns the given ones
 * unchanged.
 */
#include "platform/db/postgres/PostgresErrorTexts.h"

#include <QStringList>

namespace db {

namespace {

// The server's own primary text.
QString serverText(const QString &, const QString &message)
{
    return message.trimmed();
}

// libpq's message without its source lines.
QString connectText(const QString &libpqMessage, bool)
{
    QStringList lines;
    // Blank lines are dropped too, so what remains reads as consecutive lines in libpq's order.
    for (const QString &line : libpqMessage.split(u'\n'))
        if (!line.startsWith(u"LOCATION:") && !line.trimmed().isEmpty())
            lines.append(line);
    return lines.join(u'\n').trimmed();
}

} // namespace

PostgresErrorTexts withDefaultWording(PostgresErrorTexts errorTexts)
{
    if (!errorTexts.server)
        errorTexts.server = serverText;
    if (!errorTexts.connect)
        errorTexts.connect = connectText;
    return errorTexts;
}

} // namespace db
