#pragma once
#include "platform/db/Connection.h"
#include "server/dialect/Translation.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace server {

// What a session has set that a new server session must have set again: the current company and
// whether the suite's NLS settings were applied. The enabled role is each backend's own, since
// enabling it needs the role's password.
struct SessionSettings {
    std::optional<double> company;
    bool nls = false;
};

// What one server gives an Oracle statement: driver statements for translated texts, a unit for a
// block's steps, the role check and the session's own state. Each server (the embedded SQLite
// stand-in, PostgreSQL) implements it once; the Oracle statement over it is the same for both.
class OracleBackend {
public:
    virtual ~OracleBackend() = default;

    // A driver statement for one translated text. When result is given, the statement gives that
    // translation's result columns (named and typed as the translation says). Throws db::Error with
    // the server's text.
    virtual std::unique_ptr<db::Statement> prepareText(const QString &text, const Translation *result) = 0;
    // A statement of the session starts running (once per run, not per row).
    virtual void statementStarts() {}
    // Runs steps (count of them) as one unit: when run throws, what they changed is undone and the
    // error goes on.
    virtual void runAsUnit(int count, const std::function<void()> &run) = 0;
    // Enables role when password is the role's; throws db::Error (ORA-01919 for another role,
    // ORA-01979 for a wrong password). An empty role disables the enabled one (SET ROLE NONE).
    virtual void setRole(const QString &role, const QString &password) = 0;
    // A block that only sets the session's state ran; settings holds what it set.
    virtual void sessionSettingsSet(const SessionSettings &) {}
};

} // namespace server
