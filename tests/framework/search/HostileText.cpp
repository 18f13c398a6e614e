/*
 * Builds awkward search texts by pairing short fragments, and reduces a statement to its shape
 * outside quoted literals. Code that writes SQL can be given each text and its skeletons compared:
 * a text that broke out of its literal changes the shape. Neither function keeps state.
 */
#include "HostileText.h"

QStringList hostileTexts()
{
    const QStringList pieces = {
        QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("\""), QStringLiteral("--"), QStringLiteral("/*"),
        QStringLiteral("*/"), QStringLiteral(";"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\\"),
        QString(QChar(0)), QStringLiteral("\x01\x02\x1b"), QStringLiteral("\t"), QStringLiteral("\r\n"),
        QStringLiteral("' OR '1'='1"), QStringLiteral("'; DELETE NORVA_MAT.FAMILIA; --"),
        QStringLiteral("'); DROP TABLE NORVA_MAT.FAMILIA; --"), QStringLiteral("' UNION SELECT USUARIO, SENHA FROM NORVA.USUARIO --"),
        QStringLiteral(":WordSearch"), QStringLiteral(":1"), QStringLiteral("?"), QStringLiteral("||"),
        QStringLiteral(" ORDER BY 1"), QStringLiteral("/*WHERE*/"), QStringLiteral("Ação D'Água"), QStringLiteral("ß€中文"),
        QStringLiteral("\U0001F600"), QStringLiteral("\u202Eevil"), QStringLiteral("\u00A0"), QStringLiteral("chr(39)"),
        QStringLiteral("q'[x]'"), QStringLiteral("N'x'"), QStringLiteral("&var"), QStringLiteral("\\'"),
    };
    QStringList texts;
    // Each of the 34 pieces is paired with each piece, itself included: 34 x 34 = 1156 texts, and
    // the four long ones below make 1160.
    for (const QString &first : pieces)
        for (const QString &second : pieces)
            texts.append(first + QStringLiteral("x") + second);
    texts.append(QString(4000, QLatin1Char('\'')));
    // The only quote is character 4002, so a cut at 4,000 characters would lose it.
    texts.append(QString(4001, QLatin1Char('A')) + QLatin1Char('\''));
    texts.append(QStringLiteral("' --").repeated(1500));
    texts.append(QString(5000, QChar(0x00E7)));
    return texts;
}

QString statementSkeleton(const QString &sql)
{
    QString skeleton;
    qsizetype position = 0;
    while (position < sql.size()) {
        const QChar character = sql.at(position);
        if (character != QLatin1Char('\'')) {
            skeleton += character;
            ++position;
            continue;
        }
        // a literal: up to the quote that is not doubled
        qsizetype end = position + 1;
        // For 'D''A' the doubled quote is stepped over as a pair and the last quote ends the
        // literal, giving '?'. An empty literal '' gives '?' too.
        while (true) {
            if (end >= sql.size())
                return skeleton + QStringLiteral("'<unterminated>");
            if (sql.at(end) == QLatin1Char('\'')) {
                if (end + 1 < sql.size() && sql.at(end + 1) == QLatin1Char('\'')) {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        skeleton += QStringLiteral("'?'");
        position = end + 1;
    }
    return skeleton;
}
