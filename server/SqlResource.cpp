#include "server/SqlResource.h"

#include "platform/db/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace server {

namespace {

// The resource's text as stored, without its final line break. Throws db::Error when it is absent.
QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("O texto SQL %1 não existe entre os recursos do servidor.").arg(name));
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// The statements of text: runs of lines between blank lines, less the comment lines that open them;
// a run of comment lines alone is no statement.
QStringList splitStatements(const QString &text)
{
    QStringList statements;
    QStringList lines;
    bool opening = true;
    const auto finish = [&] {
        if (!lines.isEmpty())
            statements << lines.join(u'\n');
        lines.clear();
        opening = true;
    };
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            finish();
        } else if (opening && line.startsWith(QLatin1String("--"))) {
            continue;
        } else {
            opening = false;
            lines << line;
        }
    }
    finish();
    return statements;
}

// statement with each placeholder replaced by its value; the names used are added to used. Throws
// db::Error naming the resource for a placeholder without a value.
QString filled(const QString &statement, const QString &name, const QHash<QString, QString> &values, QSet<QString> &used)
{
    static const QRegularExpression placeholder(QStringLiteral("@([A-Z][A-Z0-9_]*)@"));
    QString result;
    qsizetype copied = 0;
    for (auto matches = placeholder.globalMatch(statement); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QString key = match.captured(1);
        const auto value = values.constFind(key);
        if (value == values.constEnd())
            throw db::Error(QStringLiteral("O texto SQL %1 pede o valor %2, que não foi dado.").arg(name, key));
        used.insert(key);
        result += QStringView(statement).sliced(copied, match.capturedStart() - copied);
        result += *value;
        copied = match.capturedEnd();
    }
    result += QStringView(statement).sliced(copied);
    return result;
}

} // namespace

QStringList sqlStatements(const QString &name, const QHash<QString, QString> &values)
{
    QStringList statements = splitStatements(resourceText(name));
    QSet<QString> used;
    for (QString &statement : statements)
        statement = filled(statement, name, values, used);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        if (!used.contains(value.key()))
            throw db::Error(QStringLiteral("O texto SQL %1 não usa o valor %2.").arg(name, value.key()));
    return statements;
}

QString sqlStatement(const QString &name, const QHash<QString, QString> &values)
{
    const QStringList statements = sqlStatements(name, values);
    if (statements.size() != 1)
        throw db::Error(QStringLiteral("O texto SQL %1 tem %2 comandos onde se espera um.").arg(name).arg(statements.size()));
    return statements.constFirst();
}

} // namespace server
