// The search dialogs' statement builders: whatever is typed in a search box, or whatever a column
// clicked for sorting is called, the statement keeps its shape — one statement (no ";" outside
// literals and comments), the typed value inside exactly one string literal of the WHERE line and
// the column name inside one quoted identifier, the statement's own literals and comments as they
// were (the marker comments aside). The server's tokenizer judges, as the server reads the statement.
//
// Input: one byte choosing the dialog and its statement, then steps separated by zero bytes; a
// step's first byte chooses a search (case mode and operator) or a title click, the rest is the
// typed text or the column name.
#include "FuzzTarget.h"

#include "framework/StatementMarkers.h"
#include "framework/search/SearchCondition.h"
#include "platform/db/StringList.h"
#include "server/dialect/SqlTokens.h"
#include "tests/server/ModuleStatements.h"

#include <QList>

namespace {

using server::SqlToken;

// What the shape check counts. Adjacent quoted identifiers count as one ("a""b" is one name).
struct Shape {
    QStringList literals;
    int identifiers = 0;
    QStringList comments;
    int separators = 0; // ";" outside literals, identifiers and comments
    bool unterminated = false;
};

Shape shapeOf(const QString &sql)
{
    Shape shape;
    bool previousIdentifier = false;
    for (const SqlToken &token : server::tokenize(sql)) {
        const bool identifier = token.kind == SqlToken::QuotedIdentifier;
        if (identifier && !previousIdentifier)
            ++shape.identifiers;
        previousIdentifier = identifier;
        if (token.kind == SqlToken::String) {
            shape.literals.append(token.text);
            shape.unterminated |= token.text.size() < 2 || !token.text.endsWith(u'\'');
        } else if (identifier) {
            shape.unterminated |= token.text.size() < 2 || !token.text.endsWith(u'"');
        } else if (token.kind == SqlToken::Comment) {
            shape.comments.append(token.text);
            shape.unterminated |= token.text.startsWith(QLatin1String("/*")) && (token.text.size() < 4 || !token.text.endsWith(QLatin1String("*/")));
        } else if (token.isSymbol(";")) {
            ++shape.separators;
        }
    }
    return shape;
}

// comments without the marker comments. A marker may come twice after a search for its own text
// or a sort by a column of that name; that changes nothing on the server.
QStringList withoutMarkers(QStringList comments)
{
    comments.removeAll(whereMarker());
    comments.removeAll(orderByMarker());
    return comments;
}

QString literalOf(const QString &value)
{
    return u'\'' + QString(value).replace(u'\'', QLatin1String("''")) + u'\'';
}

// The statements the lookup dialogs are opened with.
QString baseStatement(int choice)
{
    switch (choice % 5) {
    case 0:
        return statements::warehouseLookup(QStringLiteral("1"));
    case 1:
        return statements::familyLookup();
    case 2:
        return QStringLiteral(" Select M.Codigo_Material \"Código\", M.Nome \"Material\"  FROM NORVA_MAT.Material M, "
                              "NORVA_MAT.Estoque E  WHERE E.Codigo_Material = M.Codigo_Material  AND M.Tipo_Material = 'M' "
                              " AND M.Codigo_Familia = decode(2, 0, M.Codigo_Familia, 2) "
                              " AND E.Codigo_Almoxarifado = decode(0, 0, E.Codigo_Almoxarifado, 0) ");
    case 3:
        return statements::companies();
    default:
        return statements::inconsistencies();
    }
}

// The marker dialogs: a search replaces the WHERE line, a title click the ORDER BY lines.
void markerDialog(uint8_t choice, const QList<QByteArray> &steps)
{
    db::StringList lines;
    if (choice & 0x10) {
        lines = db::StringList{QStringLiteral("SELECT T.*  FROM ("), baseStatement(choice), QStringLiteral(") T "), whereMarker(),
                               orderByMarker()};
        if (choice & 0x20)
            lines.add(QStringLiteral(" AND ativo = 1 "));
    } else {
        lines = db::StringList{QStringLiteral("SELECT * FROM ("), baseStatement(choice), QStringLiteral(")"), whereMarker(),
                               orderByMarker()};
    }
    const Shape base = shapeOf(lines.text());
    require(base.separators == 0 && !base.unterminated, "the dialog's own statement is whole");
    QString searchLiteral; // the literal the last search wrote, empty before any
    bool sorted = false;
    for (const QByteArray &step : steps) {
        if (step.isEmpty())
            continue;
        const uint8_t kind = uint8_t(step[0]);
        const QString text = QString::fromUtf8(step.mid(1));
        if (kind & 1) {
            const QString name = QString(text).remove(u'"'); // a server column name never holds '"'
            replaceOrderBy(lines, name);
            require(lines[lines.count() - 1] == QStringLiteral("ORDER BY ") + quotedIdentifier(name),
                    "a title click ends the statement with its ORDER BY");
            sorted = true;
        } else {
            const CaseMode mode = CaseMode((kind >> 1) % 3);
            const QStringList operators = searchOperators();
            const QString operatorText = operators[(kind >> 3) % operators.size()];
            const QString whereLine = searchWhereLine(mode, QStringLiteral("Nome"), operatorText, text);
            replaceWhereLine(lines, whereLine);
            require(lastLineContaining(lines, whereLine) >= 0, "the WHERE line is in the statement");
            QString value = mode == CaseMode::Upper ? toAsciiUpper(text) : mode == CaseMode::Lower ? toAsciiLower(text) : text;
            value = trimControls(value);
            if (operatorText == QStringLiteral("Iniciado"))
                value += u'%';
            else if (operatorText == QStringLiteral("Finalizado"))
                value.prepend(u'%');
            else if (operatorText == QStringLiteral("Contendo"))
                value = u'%' + value + u'%';
            searchLiteral = literalOf(value);
            const Shape line = shapeOf(whereLine);
            require(line.literals == QStringList{searchLiteral}, "the WHERE line holds the typed value in exactly one literal");
            require(line.comments.isEmpty() && line.separators == 0 && line.identifiers == 1, "the WHERE line is one comparison");
        }
        const Shape now = shapeOf(lines.text());
        require(now.separators == 0, "still one statement");
        require(!now.unterminated, "no literal, identifier or comment is left open");
        require(withoutMarkers(now.comments) == withoutMarkers(base.comments), "the statement's own comments stay as they were");
        QStringList expectedLiterals = base.literals;
        if (!searchLiteral.isEmpty())
            expectedLiterals.append(searchLiteral);
        require(now.literals == expectedLiterals, "the statement's own literals stay, the search adds exactly one");
        require(now.identifiers == base.identifiers + (searchLiteral.isEmpty() ? 0 : 1) + (sorted ? 1 : 0),
                "one quoted identifier for the searched column and one for the sort");
    }
}

// The first lookup dialog sorts by rewriting the whole statement text at each title click.
void wholeTextDialog(uint8_t choice, const QList<QByteArray> &steps)
{
    QString text = baseStatement(choice);
    if (!text.endsWith(QLatin1String("\r\n")))
        text += QLatin1String("\r\n");
    const Shape base = shapeOf(text);
    for (const QByteArray &step : steps) {
        if (step.isEmpty())
            continue;
        const QString name = QString::fromUtf8(step.mid(1)).remove(u'"');
        text = orderedStatement(text, name) + QLatin1String("\r\n"); // the query's lines end in CR LF
        const Shape now = shapeOf(text);
        require(now.separators == 0, "still one statement");
        require(!now.unterminated, "no literal, identifier or comment is left open");
        require(now.literals == base.literals, "the statement's literals stay as they were");
        require(text.contains(QStringLiteral(" order by ") + quotedIdentifier(name)) || text.endsWith(quotedIdentifier(name) + QLatin1String("\r\n")),
                "the statement is ordered by the clicked column");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<QByteArray> steps = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split('\0');
    if (data[0] & 0x80)
        wholeTextDialog(data[0], steps);
    else
        markerDialog(data[0], steps);
    return 0;
}
