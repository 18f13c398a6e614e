#include "server/postgres/PostgresSchema.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/postgres/AdminStatements.h"
#include "server/postgres/RolePasswordProof.h"
#include "server/SqlResource.h"

#include <QRegularExpression>

namespace server {

namespace {

// Keeps the statement in which a password is bound out of the server's log (which may list the
// values bound to a statement) until the transaction ends; only a superuser may change that.
void hideBoundValuesFromLog(db::Connection &admin)
{
    runStatement(admin, QStringLiteral("SELECT pg_catalog.set_config('log_parameter_max_length', '0', true)"
                                       " FROM pg_catalog.pg_roles WHERE rolname = current_user AND rolsuper"));
}

} // namespace

void setPostgresRolePassword(db::Connection &admin, const QString &password)
{
    if (password.isEmpty())
        throw db::Error(QStringLiteral("Informe a senha do papel NORVA_USER."));
    const RoleVerifier made = makeRoleVerifier(password);
    inTransaction(admin, [&] {
        hideBoundValuesFromLog(admin);
        runStatement(admin, sqlStatement(QStringLiteral("postgres/role_password.sql")),
                     {{QStringLiteral("SAL"), made.salt}, {QStringLiteral("VERIFICADOR"), made.verifier}});
    });
}

void addPostgresUser(db::PostgresConnection &admin, const QString &user, const QString &password)
{
    static const QRegularExpression validName(QStringLiteral("^[a-z][a-z0-9_]{0,29}$"));
    const QString name = user.trimmed().toLower();
    if (!validName.match(name).hasMatch())
        throw db::Error(QStringLiteral("Nome de usuário inválido: \"%1\". Use até 30 letras sem acento, dígitos ou "
                                       "sublinhados, começando por uma letra.")
                            .arg(user));
    if (name == u"norva_user" || name.startsWith(u"pg_"))
        throw db::Error(QStringLiteral("O nome %1 é reservado pelo servidor e não pode ser usado por um usuário.")
                            .arg(name.toUpper()));
    if (password.isEmpty())
        throw db::Error(QStringLiteral("Informe a senha do usuário %1.").arg(name.toUpper()));
    // The server receives the verifier only: the clear password never reaches a statement text.
    const QString verifier = QString::fromLatin1(admin.encryptPassword(password, name)).replace(u'\'', QStringLiteral("''"));
    const QString role = u'"' + name + u'"';
    inTransaction(admin, [&] {
        const db::Variant existing = singleValue(
            admin,
            QStringLiteral("SELECT CASE WHEN rolsuper OR rolcreaterole THEN 'ADMIN' ELSE 'USER' END"
                           " FROM pg_catalog.pg_roles WHERE rolname = :NOME"),
            {{QStringLiteral("NOME"), name}});
        if (existing.isNull())
            runStatement(admin, QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT PASSWORD '%2'").arg(role, verifier));
        else if (existing.toString() == u"ADMIN")
            throw db::Error(QStringLiteral("%1 é um administrador do servidor e não pode ser cadastrado como usuário "
                                           "do sistema.")
                                .arg(name.toUpper()));
        else
            runStatement(admin, QStringLiteral("ALTER ROLE %1 LOGIN NOINHERIT PASSWORD '%2'").arg(role, verifier));
        runStatement(admin, QStringLiteral("GRANT norva_user TO %1").arg(role));
        // The role belongs to the whole cluster; the login reaches this database only (the name
        // is checked above: it needs no quoting inside the literal).
        runStatement(admin, QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', "
                                           "current_database(), '%1'); END $$")
                                .arg(name));
    });
}

} // namespace server
