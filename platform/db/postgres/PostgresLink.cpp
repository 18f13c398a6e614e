/*
 * Opens a libpq connection without blocking calls and waits for it against a deadline of its own.
 * The constructor turns the address into keyword and value arrays, starts the attempt, drives it
 * through awaitConnection and then stores the cancel data; reconnect takes the same path on the
 * existing handle. The cancel data is the one state shared between threads, so cancelLock guards
 * it both when it is replaced and when it is used.
 */
#include "platform/db/postgres/PostgresLink.h"

#include "platform/db/Error.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <vector>

namespace db {

namespace {

// The SQLSTATE in libpq's verbose message ("…FATAL:  28P01: password…"), else "08001"
// (sqlclient_unable_to_establish_sqlconnection: no server answered with a state).
QString connectSqlState(const QString &libpqMessage)
{
    // The severity before the two spaces may be translated, so only the spacing and the
    // five-character code are matched. The first code wins when the message holds several.
    static const QRegularExpression stateMark(QStringLiteral(":  ([0-9A-Z]{5}): "));
    const QRegularExpressionMatch mark = stateMark.match(libpqMessage);
    return mark.hasMatch() ? mark.captured(1) : QStringLiteral("08001");
}

} // namespace

Error notConnectedError()
{
    return Error(QStringLiteral("ORA-03114: not connected to ORACLE"), QStringLiteral("08003"));
}

PostgresLink::PostgresLink(const PostgresAddress &address, const QString &user, const QString &password,
                           PostgresConnectErrorText connectErrorText)
    : connectErrorText(std::move(connectErrorText))
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    // libpq's own setting of the timeout when the address gives none.
    if (const int fromEnvironment = qEnvironmentVariableIntValue("PGCONNECT_TIMEOUT"); fromEnvironment > 0)
        timeoutSeconds = fromEnvironment;
    // An explicit user replaces the address's one, which the loop below skips: libpq takes the
    // last value of a repeated keyword, so passing it on would undo the choice.
    const QString chosenUser = user.isEmpty() ? address.value(QStringLiteral("user")) : user;
    add("user", chosenUser);
    for (const auto &[key, value] : address.keywords) {
        if (key == u"user" || key == u"client_encoding")
            continue;
        // The address's timeout overrides the environment's. Zero, negative or non-numeric text
        // leaves the earlier value.
        if (key == u"connect_timeout" && value.toInt() > 0)
            timeoutSeconds = value.toInt();
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
    }
    if (address.value(QStringLiteral("application_name")).isEmpty())
        add("application_name", QStringLiteral("norva"));
    // Of several hosts, the one that takes writes, unless the address chooses otherwise.
    if (address.hosts().size() > 1 && address.value(QStringLiteral("target_session_attrs")).isEmpty())
        add("target_session_attrs", QStringLiteral("read-write"));
    // libpq tries the hosts in turn; each one may take the whole timeout before the next is tried.
    timeoutSeconds *= std::max<int>(1, int(address.hosts().size()));
    // Added after the address's keywords so that a password given here wins over one in the
    // address; an empty one is not added and overrides nothing.
    add("password", password);
    add("client_encoding", QStringLiteral("UTF8"));
    // The pointers are taken only once both vectors are complete, and the byte arrays must outlive
    // the call below.
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (size_t index = 0; index < keys.size(); ++index) {
        keyPointers.push_back(keys[index].constData());
        valuePointers.push_back(values[index].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    connection.reset(PQconnectStartParams(keyPointers.data(), valuePointers.data(), 0));
    for (size_t index = 0; index < keys.size(); ++index) {
        if (keys[index] == "password")
            values[index].fill('\0'); // no copy of the password stays in memory longer than needed
    }
    if (!connection)
        throw Error(QStringLiteral("ORA-12154: out of memory"));
    // The server's failures then carry their SQLSTATE, whatever language the server speaks.
    PQsetErrorVerbosity(handle(), PQERRORS_VERBOSE);
    const QString failure = awaitConnection(false);
    if (!failure.isEmpty()) {
        // Asked before the handle is closed, since libpq reads the answer from it.
        const bool passwordNeeded = PQconnectionNeedsPassword(handle()) != 0;
        connection.reset();
        throw Error(this->connectErrorText(failure, passwordNeeded), connectSqlState(failure));
    }
    keepCancelData();
}

void PostgresLink::keepCancelData()
{
    std::lock_guard<std::mutex> guard(cancelLock);
    cancelData = {PQgetCancel(handle()), PQfreeCancel};
}

void PostgresLink::cancelRunning() const
{
    // Held through the whole PQcancel, so a reconnect on another thread cannot free the data while
    // it is in use.
    std::lock_guard<std::mutex> guard(cancelLock);
    if (!cancelData)
        return;
    char reason[256];
    PQcancel(cancelData.get(), reason, int(sizeof reason));
}

bool PostgresLink::connected() const
{
    return PQstatus(handle()) == CONNECTION_OK;
}

void PostgresLink::reconnect()
{
    // The handle itself is kept, so pointers got from handle() stay valid.
    if (!PQresetStart(handle()))
        throw notConnectedError();
    // PostgresSession lowers the verbosity on this same handle once connected, so it is raised
    // again for the failure text.
    PQsetErrorVerbosity(handle(), PQERRORS_VERBOSE);
    const QString failure = awaitConnection(true);
    if (!failure.isEmpty())
        throw Error(notConnectedError().message() + u'\n' + connectErrorText(failure, false), QStringLiteral("08003"));
    keepCancelData(); // the new server session has a key of its own
}

QString PostgresLink::awaitConnection(bool resetting)
{
    // libpq leaves connect_timeout to the caller in the non-blocking calls. With 5 seconds and two
    // hosts, the whole attempt gets 10.
    QDeadlineTimer deadline(std::chrono::seconds{timeoutSeconds});
    // libpq asks that a fresh attempt first wait until the socket is writable.
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(handle()) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        // The socket is read anew each round, because libpq may replace it when it moves to
        // another host.
        pollfd socket{PQsocket(handle()), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        // A signal only interrupts the wait; the next round waits for the time that remains.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return QStringLiteral("timeout expired");
        polling = resetting ? PQresetPoll(handle()) : PQconnectPoll(handle());
    }
    if (PQstatus(handle()) == CONNECTION_OK)
        return {};
    return QString::fromUtf8(PQerrorMessage(handle()));
}

} // namespace db
