/*
 * Turns a column, an operator and the typed text into the WHERE line that a search dialog puts
 * into its statement. searchWhereLine picks the SQL case function for the column and changes the
 * typed text to match, then searchPredicate trims, quotes and wraps that value for the operator.
 * The functions keep no state and only return text, so running the query is left to the caller.
 */
#include "framework/search/SearchCondition.h"

#include "framework/QuotedIdentifier.h"

QString toAsciiUpper(const QString &text)
{
    QString changed = text;
    // Works on a copy, so the caller's text is untouched. QString::toUpper would also change
    // accented letters; here "ação" becomes "AçãO".
    for (QChar &character : changed)
        if (character >= QLatin1Char('a') && character <= QLatin1Char('z'))
            character = QChar(character.unicode() - 32);
    return changed;
}

QString toAsciiLower(const QString &text)
{
    QString changed = text;
    for (QChar &character : changed)
        if (character >= QLatin1Char('A') && character <= QLatin1Char('Z'))
            character = QChar(character.unicode() + 32);
    return changed;
}

QString searchPredicate(const QString &operatorText, const QString &value)
{
    QString literal = trimControls(value);
    // Doubling keeps a typed quotation mark inside the literal: D'Ouro with "Iniciado" gives LIKE
    // 'D''Ouro%'.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (operatorText == QStringLiteral("Iniciado"))
        return QStringLiteral("LIKE '") + literal + QStringLiteral("%' ");
    if (operatorText == QStringLiteral("Finalizado"))
        return QStringLiteral("LIKE '%") + literal + QStringLiteral("' ");
    if (operatorText == QStringLiteral("Contendo"))
        return QStringLiteral("LIKE '%") + literal + QStringLiteral("%' ");
    // The value is quoted for numbers too: "<=" with 10 gives <= '10' and a blank.
    return operatorText + QStringLiteral(" '") + literal + QStringLiteral("' ");
}

QString searchWhereLine(CaseMode mode, const QString &column, const QString &operatorText, const QString &typed)
{
    QString expression = quotedIdentifier(column);
    // Identical keeps these two starting values.
    QString value = typed;
    switch (mode) {
    case CaseMode::Upper:
        expression = QStringLiteral("Upper(") + expression + QLatin1Char(')');
        value = toAsciiUpper(typed);
        break;
    case CaseMode::Lower:
        expression = QStringLiteral("Lower(") + expression + QLatin1Char(')');
        value = toAsciiLower(typed);
        break;
    case CaseMode::Identical:
        break;
    }
    return QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + searchPredicate(operatorText, value);
}

QStringList searchOperators()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<>")};
}

QStringList searchOperatorsContainingFirst()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<>")};
}
