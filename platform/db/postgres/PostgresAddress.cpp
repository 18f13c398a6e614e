/*
 * Turns address text into a list of keywords and back. Parsing checks the scheme and the user part
 * first, then gives the text to libpq, copies the options that came back with a value, checks the
 * ports and fills the naming fields from that list. The lookups, the host split and the canonical
 * text read the list alone, so a later set changes what they give but leaves user, host, port and
 * database as they were parsed. Refusals go through one function that throws db::Error.
 */
#include "platform/db/postgres/PostgresAddress.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresHandles.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace db {

namespace {

// Fixed text shared by both password checks, so a refusal cannot repeat any of the address.
const QString passwordRefusal = QStringLiteral("o endereço não pode conter senha; use PGPASSWORD ou ~/.pgpass");

[[noreturn]] void reject(const QString &reason)
{
    throw Error(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(reason));
}

QString encoded(const QString &part)
{
    // Percent-encoding gives ASCII only, so reading it as Latin-1 loses nothing. An @ in a user
    // name becomes %40 and cannot end the user part early.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// True when the user part of the address ("USER:PASSWORD@…") holds a password. Looked at before
// libpq reads the text, so that no message of libpq's can repeat one.
bool userPartHoldsPassword(const QString &text)
{
    QStringView rest = QStringView(text).mid(text.indexOf(u"://") + 3);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?]")));
    const QStringView authority = end >= 0 ? rest.left(end) : rest;
    const qsizetype at = authority.lastIndexOf(u'@');
    return at >= 0 && authority.left(at).contains(u':');
}

// Keywords that hold a secret: an address never carries them.
bool isSecretKeyword(const QString &keyword)
{
    return keyword == u"password" || keyword == u"sslpassword";
}

void checkPorts(const QString &ports)
{
    if (ports.isEmpty())
        return;
    for (const QString &port : ports.split(u',')) {
        if (port.isEmpty())
            continue; // that host's port is libpq's default
        bool number = false;
        const int value = port.toInt(&number);
        // Text that is no integer, or overflows one, leaves number false; 70000 converts but fails
        // the range.
        if (!number || value < 1 || value > 65535)
            reject(QStringLiteral("porta inválida: '%1'").arg(port));
    }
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
    QString trimmed = text.trimmed();
    if (!isPostgresAddress(trimmed))
        reject(QStringLiteral("o endereço deve começar com postgresql://"));
    if (userPartHoldsPassword(trimmed))
        reject(passwordRefusal);
    // libpq takes the scheme in small letters only.
    const qsizetype schemeEnd = trimmed.indexOf(u"://");
    trimmed.replace(0, schemeEnd, trimmed.left(schemeEnd).toLower());

    char *failure = nullptr;
    const PostgresOptions options(PQconninfoParse(trimmed.toUtf8().constData(), &failure));
    // Takes ownership of libpq's message before anything below can throw. It is null when the
    // parse succeeded, and can be null when libpq ran out of memory, hence the fallback text.
    const PostgresMemory failureText(failure);
    if (!options) {
        const QString reason = failure ? QString::fromUtf8(failure).trimmed() : QStringLiteral("sem memória");
        reject(QStringLiteral("o endereço não pôde ser lido: %1").arg(reason));
    }
    PostgresAddress address;
    // The array ends at an entry with a null keyword. A null val marks a keyword the address does
    // not give; it is left out of the list, so that libpq's own default still applies.
    for (const PQconninfoOption *option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        // Finds a password given after the question mark, which the check of the user part does
        // not look at.
        if (isSecretKeyword(keyword))
            reject(passwordRefusal);
        address.keywords.append({keyword, QString::fromUtf8(option->val)});
    }
    checkPorts(address.value(QStringLiteral("port")));
    address.user = address.value(QStringLiteral("user"));
    // Splitting an empty text still gives one empty entry, so constFirst has something to return
    // when no host is given.
    address.host = address.hosts().constFirst();
    // "5433,5434" gives 5433; with no port, or an empty first one as in ",5434", the conversion
    // gives 0.
    address.port = address.value(QStringLiteral("port")).section(u',', 0, 0).toInt();
    address.database = address.value(QStringLiteral("dbname"));
    return address;
}

QString PostgresAddress::value(const QString &keyword) const
{
    for (const auto &[key, given] : keywords) {
        if (key == keyword)
            return given;
    }
    return {};
}

void PostgresAddress::set(const QString &keyword, const QString &given)
{
    // Replacing in place keeps the keyword's position and avoids a second entry, which value would
    // never reach because it stops at the first match.
    for (auto &[key, value] : keywords) {
        if (key == keyword) {
            value = given;
            return;
        }
    }
    keywords.append({keyword, given});
}

QStringList PostgresAddress::hosts() const
{
    return value(QStringLiteral("host")).split(u',');
}

QString PostgresAddress::toString() const
{
    QString text = QStringLiteral("postgresql://");
    if (!value(QStringLiteral("user")).isEmpty())
        text += encoded(value(QStringLiteral("user"))) + QLatin1Char('@');
    const QStringList names = hosts();
    const QStringList ports = value(QStringLiteral("port")).split(u',');
    QStringList authorities;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString &name = names[index];
        // A name with a colon is taken as an IPv6 address: "::1" becomes "[::1]", so that its
        // colons are not read as the start of a port. Other names are encoded, which turns a
        // socket folder's slashes into %2F.
        QString authority = name.contains(u':') ? QLatin1Char('[') + name + QLatin1Char(']') : encoded(name);
        // One port for several hosts is every host's port, as libpq takes it.
        const QString port = ports.size() == 1 ? ports.constFirst() : ports.value(index);
        if (!port.isEmpty())
            authority += QLatin1Char(':') + port;
        authorities.append(authority);
    }
    if (authorities != QStringList{QString()})
        text += authorities.join(u',');
    if (!value(QStringLiteral("dbname")).isEmpty())
        text += QLatin1Char('/') + encoded(value(QStringLiteral("dbname")));
    QString separator = QStringLiteral("?");
    for (const auto &[key, given] : keywords) {
        // These four already stand in the parts before the query, so repeating them here would
        // give them twice.
        if (key == u"user" || key == u"host" || key == u"port" || key == u"dbname")
            continue;
        text += separator + encoded(key) + QLatin1Char('=') + encoded(given);
        separator = QStringLiteral("&");
    }
    return text;
}

QString shownServerName(const QString &serverName)
{
    if (!isPostgresAddress(serverName))
        return serverName;
    try {
        return parsePostgresAddress(serverName).toString();
    } catch (...) {
        return QStringLiteral("(endereço inválido)");
    }
}

} // namespace db
