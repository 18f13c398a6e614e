#include "server/postgres/PostgresOracleConnection.h"

#include "platform/db/Error.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/PostgresParameters.h"
#include "server/dialect/TranslationCache.h"
#include "server/dialect/RoutineTable.h"
#include "server/postgres/AdminStatements.h"

#include <vector>

namespace server {

namespace {

const QString roleName = QStringLiteral("NORVA_USER");

// Oracle keeps no empty texts: a bound '' arrives as NULL.
db::Variant oracleValue(const db::Variant &value)
{
    if (value.kind() == db::Variant::Kind::Text && value.toString().isEmpty())
        return db::Variant();
    return value;
}

// True when every step of a block only sets what belongs to the session (NLS settings, current
// company), so that running it again on a new server session restores them and changes no data.
bool setsSessionOnly(const QStringList &steps)
{
    static const QStringList settingCalls = {
        QStringLiteral("CALL ") + postgresRoutineName(QStringLiteral("NORVA.SET_NLS_PARAMETERS")) + u'(',
        QStringLiteral("CALL ") + postgresRoutineName(QStringLiteral("NORVA.PKG_NORVA.SET_EMPRESA")) + u'('};
    for (const QString &step : steps) {
        bool known = false;
        for (const QString &call : settingCalls)
            known = known || step.trimmed().startsWith(call, Qt::CaseInsensitive);
        if (!known)
            return false;
    }
    return !steps.isEmpty();
}

// A statement of the session: a query or DML (one statement of the driver), an anonymous block
// (its steps in order, as one transaction when there are several: a failing step undoes the
// block), or SET ROLE.
class Statement : public db::Statement {
public:
    Statement(PostgresOracleConnection &owner, db::Connection &link, std::shared_ptr<const Translation> translation)
        : owner(owner), translation(std::move(translation))
    {
        for (const QString &sql : this->translation->statements) {
            steps.push_back(link.prepare(sql));
            if (this->translation->kind == Translation::Kind::Block)
                stepParameters.append(db::numberPostgresParameters(sql).names);
        }
        this->link = &link;
    }

    void bind(const QString &name, const db::Variant &value) override
    {
        const db::Variant oracle = oracleValue(value);
        if (translation->kind == Translation::Kind::Statement) {
            steps.front()->bind(name, oracle); // the text as translated has every parameter
            if (!translation->segments.isEmpty()) {
                values.insert(name.toUpper(), oracle);
                choosing = true;
            }
            return;
        }
        const QString folded = name.toUpper();
        bool bound = false;
        for (size_t index = 0; index < steps.size(); ++index) {
            if (stepParameters[int(index)].contains(folded)) {
                steps[index]->bind(name, oracle);
                bound = true;
            }
        }
        if (!bound)
            throw db::Error(QStringLiteral("ORA-01036: illegal variable name/number"));
        binds.append({name, oracle});
        done = false;
    }

    bool step() override
    {
        switch (translation->kind) {
        case Translation::Kind::Statement:
            if (choosing)
                chooseText();
            return single().step();
        case Translation::Kind::SetRole:
            if (!done) {
                done = true;
                owner.setRole(translation->role, translation->rolePassword);
            }
            return false;
        case Translation::Kind::Block:
            if (!done) {
                done = true;
                runBlock();
            }
            return false;
        }
        return false;
    }

    int columnCount() const override
    {
        return translation->kind == Translation::Kind::Statement ? single().columnCount() : 0;
    }
    QString columnName(int column) const override { return single().columnName(column); }
    db::Variant::Kind columnKind(int column) const override { return single().columnKind(column); }
    db::Variant value(int column) const override { return single().value(column); }
    int rowsAffected() const override
    {
        return translation->kind == Translation::Kind::Statement ? single().rowsAffected() : changes;
    }

private:
    db::Statement &single() const
    {
        if (translation->kind != Translation::Kind::Statement)
            throw db::Error(QStringLiteral("ORA-01007: variable not in select list"));
        return chosen && chosenInUse ? *chosen : *steps.front();
    }

    // Runs the text with each value filter in the form its bound value takes: the server then
    // keeps one plan per form, and each uses the filtered column's index. The statement of that
    // text is kept while the values keep to the same forms.
    void chooseText()
    {
        choosing = false;
        const QString text = statementForValues(*translation, values);
        chosenInUse = text != translation->statements.front();
        if (!chosenInUse)
            return;
        if (!chosen || text != chosenText) {
            chosen = link->prepare(text);
            chosenText = text;
            chosenParameters = db::numberPostgresParameters(text).names;
        }
        for (auto bound = values.cbegin(); bound != values.cend(); ++bound)
            if (chosenParameters.contains(bound.key()))
                chosen->bind(bound.key(), bound.value());
    }

    void runBlock()
    {
        changes = 0;
        const bool several = steps.size() > 1;
        if (several)
            runStatement(*link, QStringLiteral("BEGIN"));
        try {
            for (auto &statement : steps) {
                while (statement->step()) {
                }
                changes += statement->rowsAffected();
            }
            if (several)
                runStatement(*link, QStringLiteral("COMMIT"));
        } catch (const db::Error &) {
            if (several) {
                try {
                    runStatement(*link, QStringLiteral("ROLLBACK"));
                } catch (const db::Error &) {
                    // The link is gone: the server has undone the block already.
                }
            }
            throw;
        }
        if (setsSessionOnly(translation->statements))
            owner.remember({translation->statements, binds});
    }

    PostgresOracleConnection &owner;
    db::Connection *link = nullptr;
    std::shared_ptr<const Translation> translation;
    std::vector<std::unique_ptr<db::Statement>> steps;
    QList<QStringList> stepParameters; // the parameter names of each step, upper case
    StatementParameters binds;
    int changes = 0;
    bool done = false;
    QHash<QString, db::Variant> values;    // a statement's bound values, names in upper case
    bool choosing = false;                 // a value changed since the text was chosen
    std::unique_ptr<db::Statement> chosen; // the text for the values, when it is not the translation's
    QString chosenText;
    QStringList chosenParameters;
    bool chosenInUse = false;
};

} // namespace

PostgresOracleConnection::PostgresOracleConnection(const db::PostgresAddress &address, const QString &user,
                                                   const QString &password)
    // The suite's user names are unquoted Oracle names: PostgreSQL keeps such a role in lower case.
    : address(address), user(user.trimmed().toLower()), password(password),
      link(std::make_unique<db::PostgresConnection>(address, this->user, password))
{
    openSession();
}

PostgresOracleConnection::~PostgresOracleConnection() = default;

void PostgresOracleConnection::openSession()
{
    // Oracle's functions (orafce) before PostgreSQL's own of the same names; the session's
    // private tables.
    runStatement(*link, QStringLiteral("SET search_path TO oracle, public, pg_catalog"));
    runStatement(*link, QStringLiteral("CALL norva.abrir_sessao()"));
}

void PostgresOracleConnection::restoreIfLost()
{
    if (!link->restoreIfLost())
        return;
    openSession();
    setAgain();
}

void PostgresOracleConnection::setAgain()
{
    if (!enabledRole.isEmpty())
        setRole(enabledRole, rolePassword);
    for (const SessionSetting &setting : settings) {
        for (const QString &sql : setting.statements) {
            const QStringList names = db::numberPostgresParameters(sql).names;
            StatementParameters binds;
            for (const auto &bind : setting.binds)
                if (names.contains(bind.first.toUpper()))
                    binds.append(bind);
            runStatement(*link, sql, binds);
        }
    }
}

std::unique_ptr<db::Statement> PostgresOracleConnection::prepare(const QString &sql)
{
    restoreIfLost();
    return std::make_unique<Statement>(*this, *link, cachedTranslation(sql, DialectTarget::Postgres));
}

std::unique_ptr<db::Connection> PostgresOracleConnection::openSibling()
{
    auto sibling = std::make_unique<PostgresOracleConnection>(address, user, password);
    sibling->enabledRole = enabledRole;
    sibling->rolePassword = rolePassword;
    sibling->settings = settings;
    sibling->setAgain();
    return sibling;
}

QString PostgresOracleConnection::sessionUser() const
{
    return link->sessionUser();
}

void PostgresOracleConnection::setRole(const QString &role, const QString &password)
{
    if (role.compare(roleName, Qt::CaseInsensitive) != 0)
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role.toUpper()));
    std::unique_ptr<db::Statement> check =
        link->prepare(QStringLiteral("SELECT CASE WHEN norva.verifica_senha_papel(:PAPEL, :SENHA) THEN 1 ELSE 0 END"));
    check->bind(QStringLiteral("PAPEL"), db::Variant(roleName));
    check->bind(QStringLiteral("SENHA"), db::Variant(password));
    const bool matches = check->step() && check->value(0).toNumber() != 0;
    check.reset();
    if (!matches)
        throw db::Error(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(roleName));
    runStatement(*link, QStringLiteral("SET ROLE norva_user"));
    enabledRole = roleName;
    rolePassword = password;
}

void PostgresOracleConnection::remember(const SessionSetting &setting)
{
    for (SessionSetting &known : settings) {
        if (known.statements == setting.statements) {
            known = setting;
            return;
        }
    }
    settings.append(setting);
}

} // namespace server
