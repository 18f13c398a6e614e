/*
 * Splits a PostgreSQL address into its parts and writes the parts back as text. Parsing narrows
 * one view step by step: the options after "?" come off first, then the database after "/", then
 * the user before "@", which leaves host and port. Names are percent-decoded only after the cut,
 * so an encoded separator does not move a boundary. The display function parses and rewrites an
 * address, so messages show the canonical form and not the text as typed.
 */
#include "platform/db/PostgresAddress.h"

#include "platform/db/Error.h"

#include <QUrl>

namespace db {

namespace {

[[noreturn]] void reject(const QString &reason)
{
    throw Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(reason));
}

QString decoded(QStringView part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString encoded(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

bool isPostgresAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u"postgresql://", Qt::CaseInsensitive)
           || trimmed.startsWith(u"postgres://", Qt::CaseInsensitive);
}

PostgresAddress parsePostgresAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!isPostgresAddress(trimmed))
        reject(QStringLiteral("o endereço deve começar com postgresql://"));
    QStringView rest = QStringView(trimmed).mid(trimmed.indexOf(u"://") + 3);
    PostgresAddress address;

    QStringView query;
    // Cut off first because option values may hold "/" or "@": in "db1?sslrootcert=/etc/ca.pem"
    // the slash would otherwise start the database name.
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
    }
    QStringView authority = rest;
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        authority = rest.left(slash);
        address.database = decoded(rest.mid(slash + 1));
        // Tested on the decoded name, so "a%2Fb" is refused just like "a/b".
        if (address.database.contains(u'/'))
            reject(QStringLiteral("o nome do banco de dados não pode conter '/'"));
    }
    // The last "@" separates, so "ana@corp@db1" gives user "ana@corp" and host "db1".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QStringView user = authority.left(at);
        if (user.contains(u':'))
            reject(QStringLiteral("o endereço não pode conter senha; use PGPASSWORD ou ~/.pgpass"));
        address.user = decoded(user);
        authority = authority.mid(at + 1);
    }
    QStringView portText;
    // Brackets keep an IPv6 address's own colons apart from the port's: "[::1]:5433" gives host
    // "::1" and port text "5433".
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            reject(QStringLiteral("endereço IPv6 sem ']'"));
        address.host = authority.mid(1, close - 1).toString();
        const QStringView after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            reject(QStringLiteral("texto inesperado depois do endereço IPv6"));
        portText = after.mid(1);
    } else {
        const qsizetype colon = authority.indexOf(u':');
        address.host = decoded(colon >= 0 ? authority.left(colon) : authority);
        if (colon >= 0)
            portText = authority.mid(colon + 1);
        if (address.host.contains(u','))
            reject(QStringLiteral("informe um único servidor"));
    }
    // The second test catches "db1:", whose port text is empty; with no colon at all the port
    // stays 0.
    if (!portText.isEmpty() || authority.endsWith(u':')) {
        bool number = false;
        const int port = portText.toInt(&number);
        if (!number || port < 1 || port > 65535)
            reject(QStringLiteral("porta inválida: '%1'").arg(portText.toString()));
        address.port = port;
    }
    if (!query.isEmpty()) {
        for (const QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(u'=');
            const QString key = decoded(equals >= 0 ? pair.left(equals) : pair);
            if (key.compare(u"password", Qt::CaseInsensitive) == 0)
                reject(QStringLiteral("o endereço não pode conter senha; use PGPASSWORD ou ~/.pgpass"));
            // "sslmode=" passes with an empty value, while "sslmode" without "=" is refused.
            if (key.isEmpty() || equals < 0)
                reject(QStringLiteral("opção sem valor: '%1'").arg(key));
            address.options.append({key, decoded(pair.mid(equals + 1))});
        }
    }
    return address;
}

QString PostgresAddress::toString() const
{
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + QLatin1Char('@');
    // A colon marks an IPv6 host, which needs its brackets back to be read again; percent-encoding
    // would turn its colons into "%3A".
    text += host.contains(u':') ? QLatin1Char('[') + host + QLatin1Char(']') : encoded(host);
    if (port != 0)
        text += QLatin1Char(':') + QString::number(port);
    if (!database.isEmpty())
        text += QLatin1Char('/') + encoded(database);
    QString separator = QStringLiteral("?");
    for (const auto &[key, value] : options) {
        text += separator + encoded(key) + QLatin1Char('=') + encoded(value);
        separator = QStringLiteral("&");
    }
    return text;
}

QString shownServerName(const QString &serverName)
{
    if (!isPostgresAddress(serverName))
        return serverName;
    try {
        // The parse error is dropped, so callers composing a message get a text whatever the
        // address holds.
        return parsePostgresAddress(serverName).toString();
    } catch (...) {
        return QStringLiteral("(endereço inválido)");
    }
}

} // namespace db
