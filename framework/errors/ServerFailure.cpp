/*
 * Tells from an error's text whether the database server failed to answer, and words the message
 * for that case. Neither function runs a query, so both work while the connection is down.
 */
#include "framework/errors/ServerFailure.h"

#include "platform/db/postgres/PostgresAddress.h"

#include <QStringList>

ServerFailure serverFailureOf(const QString &errorText)
{
    static const QStringList unreachable{QStringLiteral("ORA-03113"), QStringLiteral("ORA-03114"), QStringLiteral("ORA-12154"),
                                         QStringLiteral("ORA-12541"), QStringLiteral("ORA-12170"), QStringLiteral("ORA-01034")};
    // "ORA-" and five digits make nine characters, so "ORA-03113: ..." yields "ORA-03113"; a code
    // further inside the text is not considered.
    const QString code = errorText.trimmed().left(9);
    if (unreachable.contains(code))
        return ServerFailure::Unreachable;
    return ServerFailure::Other;
}

QString unreachableServerMessage(const QString &serverName)
{
    // The leading blank belongs to the inserted part, so an empty name leaves no gap.
    const QString shown = serverName.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(db::shownServerName(serverName));
    return QStringLiteral("O servidor de banco de dados%1 não responde.\n"
                          "Tente novamente em instantes; se o problema continuar, procure o suporte.")
        .arg(shown);
}
