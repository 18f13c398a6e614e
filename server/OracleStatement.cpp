/*
 * Runs one translated statement through driver statements prepared in the constructor, one per
 * text. Binding hands a value to the steps that name it and also keeps it here, so that a text
 * prepared later can be given the same values. With value filters, binding only marks the text as
 * undecided; the next step or driverStatement settles it, and single() then gives the column
 * methods the statement in use. A block or a role change runs once, on the first step after
 * construction or a bind.
 */
#include "server/OracleStatement.h"

#include "platform/db/Error.h"

namespace server {

namespace {

// Oracle keeps no empty texts: a bound '' arrives as NULL.
db::Variant oracleValue(const db::Variant &value)
{
    if (value.kind() == db::Variant::Kind::Text && value.toString().isEmpty())
        return db::Variant();
    return value;
}

[[noreturn]] void notInSelectList()
{
    throw db::Error(QStringLiteral("ORA-01007: variable not in select list"));
}

} // namespace

OracleStatement::OracleStatement(OracleBackend &backend, std::shared_ptr<const Translation> translation)
    : backend(backend), translation(std::move(translation))
{
    // The member is read through this-> because the parameter of the same name has been moved from
    // and is empty.
    const bool statement = this->translation->kind == Translation::Kind::Statement;
    for (const QString &text : this->translation->statements)
        steps.push_back(backend.prepareText(text, statement ? this->translation.get() : nullptr));
}

void OracleStatement::bind(const QString &name, const db::Variant &value)
{
    const QString folded = name.toUpper();
    const db::Variant oracle = oracleValue(value);
    bool bound = false;
    // The search goes on after a match, since several steps of a block may use the same parameter.
    // A name found in no step throws before values or the run flags change.
    for (size_t index = 0; index < steps.size(); ++index) {
        if (translation->parameters[qsizetype(index)].contains(folded)) {
            steps[index]->bind(folded, oracle);
            bound = true;
        }
    }
    if (!bound)
        throw db::Error(QStringLiteral("ORA-01036: illegal variable name/number"));
    values.insert(folded, oracle);
    choosing = !translation->segments.isEmpty();
    // Clearing both flags starts a new run: a block or SET ROLE may execute again, and the next
    // step announces itself to the backend.
    done = false;
    running = false;
}

bool OracleStatement::step()
{
    // Only the first step of a run tells the backend; fetching further rows does not.
    if (!running) {
        running = true;
        backend.statementStarts();
    }
    switch (translation->kind) {
    case Translation::Kind::Statement: {
        if (choosing)
            chooseText();
        db::Statement &statement = single();
        const bool row = statement.step();
        changes = statement.rowsAffected();
        return row;
    }
    case Translation::Kind::SetRole:
        if (!done) {
            // Set before the call, so stepping again after a failure does not repeat it; only a
            // new bind does.
            done = true;
            backend.setRole(translation->role, translation->rolePassword);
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

// Runs the text with each value filter in the form its bound value takes: the server then keeps
// one plan per form, and each uses the filtered column's index. The statement of that text is
// kept while the values keep to the same forms.
void OracleStatement::chooseText()
{
    choosing = false;
    QStringList parameters;
    const QString text = statementForValues(*translation, values, &parameters);
    // When the text is statements[0], the step prepared in the constructor serves, and bind has
    // already given it every value.
    chosenInUse = text != translation->statements.front();
    if (!chosenInUse)
        return;
    if (!chosen || text != chosenText) {
        chosen = backend.prepareText(text, translation.get());
        chosenText = text;
        chosenParameters = parameters;
    }
    // A filter turned into "column = other" no longer holds its parameter, so names absent from
    // the chosen text are passed over. A reused statement gets all its values again, as it may
    // hold earlier ones.
    for (auto bound = values.cbegin(); bound != values.cend(); ++bound)
        if (chosenParameters.contains(bound.key()))
            chosen->bind(bound.key(), bound.value());
}

void OracleStatement::runBlock()
{
    changes = 0;
    // Each step is stepped until it gives no more rows, because a function step may be a SELECT;
    // the affected rows of all steps are added up.
    backend.runAsUnit(int(steps.size()), [this] {
        for (auto &statement : steps) {
            while (statement->step()) {
            }
            changes += statement->rowsAffected();
        }
    });
    // Reached only when the unit did not throw, so a failed block reports no settings.
    if (const std::optional<SessionSettings> settings = settingsOfBlock())
        backend.sessionSettingsSet(*settings);
}

std::optional<SessionSettings> OracleStatement::settingsOfBlock() const
{
    SessionSettings settings;
    // One step of another kind makes the whole result empty. SET_NLS_PARAMETERS followed by
    // SET_EMPRESA(3) gives nls true and company 3; of two companies, the later wins.
    for (const BlockStep &step : translation->steps) {
        if (step.routine == u"NORVA.SET_NLS_PARAMETERS" && step.arguments.isEmpty()) {
            settings.nls = true;
            continue;
        }
        if (step.routine != u"NORVA.PKG_NORVA.SET_EMPRESA" || step.arguments.size() != 1)
            return std::nullopt;
        const QString &argument = step.arguments.front();
        bool number = false;
        double company = argument.toDouble(&number);
        // An argument such as ":emp" is no number literal, so its bound value is looked up as EMP;
        // anything but a number there gives no settings.
        if (!number && argument.startsWith(u':')) {
            const db::Variant value = values.value(argument.mid(1).toUpper());
            number = value.kind() == db::Variant::Kind::Number;
            company = value.toNumber();
        }
        if (!number)
            return std::nullopt;
        settings.company = company;
    }
    // An empty block refuses nothing in the loop, so it is turned away here.
    if (translation->steps.isEmpty())
        return std::nullopt;
    return settings;
}

db::Statement *OracleStatement::driverStatement()
{
    if (translation->kind != Translation::Kind::Statement)
        return nullptr;
    // Settling the text here clears the flag, so the next step runs the very statement returned.
    if (choosing) {
        try {
            chooseText();
        } catch (...) {
            choosing = true; // the first step meets the failure and throws it
            return nullptr;
        }
    }
    return &single();
}

db::Statement &OracleStatement::single() const
{
    if (translation->kind != Translation::Kind::Statement)
        notInSelectList();
    // A chosen statement is kept even while the translation's own text is in use, so its presence
    // alone does not decide.
    return chosen && chosenInUse ? *chosen : *steps.front();
}

int OracleStatement::columnCount() const
{
    return translation->kind == Translation::Kind::Statement ? single().columnCount() : 0;
}

QString OracleStatement::columnName(int column) const
{
    return single().columnName(column);
}

db::Variant::Kind OracleStatement::columnKind(int column) const
{
    return single().columnKind(column);
}

db::Variant OracleStatement::value(int column) const
{
    return single().value(column);
}

int OracleStatement::rowsAffected() const
{
    return translation->kind == Translation::Kind::Statement ? single().rowsAffected() : changes;
}

} // namespace server
