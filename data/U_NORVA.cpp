/*
 * Asks the server small questions and turns the answers into plain values for the forms. The
 * functions keep no state here: each builds its statement on a local query that reaches the
 * connection through DataBaseAlias(), so that connection must be published first. LogotipoEmpresa
 * and EmpresaAtual depend on the company held in the server session, which TDataModule_Library
 * sets through SET_EMPRESA, while NomeEmpresa takes the code from its caller. LerParametrosSessao
 * also deletes what it reads, so it is not repeatable.
 */
#include "data/U_NORVA.h"

#include "data/U_Datamodule_Library.h"

#include "platform/db/Query.h"
#include "platform/db/StringList.h"

#include <exception>

namespace {

// Upper case for the letters a to z only: accented letters keep their case, as the suite shows
// company names.
QString upperAsciiLetters(QString text)
{
    // Letters are changed in place in the by-value copy, so the caller's text stays as it was:
    // "São" becomes "SãO".
    for (QChar &letter : text) {
        if (letter >= QLatin1Char('a') && letter <= QLatin1Char('z'))
            letter = QChar(letter.unicode() - 'a' + 'A');
    }
    return text;
}
} // namespace

QString NomeEmpresa(double CodigoEmpresa)
{
    if (CodigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(DataBaseAlias());
    query.sql().add(QStringLiteral("select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setFloat(CodigoEmpresa);
    query.open();
    if (query.isEmpty())
        return QString();
    return upperAsciiLetters(query.fieldByName(QStringLiteral("NOME")).asString());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        db::Query query(DataBaseAlias());
        query.sql().add(QStringLiteral("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA"));
        // The company comes from the session package, so the logo follows the last SET_EMPRESA
        // without a parameter.
        query.sql().add(QStringLiteral(" WHERE CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA"));
        query.open();
        if (query.isEmpty() || query.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return nullptr;
        auto picture = std::make_unique<QImage>();
        // The format is fixed, so Qt tries only its BMP reader; a picture stored in another format
        // counts as no logo.
        if (!picture->loadFromData(query.fieldByName(QStringLiteral("LOGOTIPO")).value().toBytes(), "BMP"))
            return nullptr;
        return picture;
    } catch (const std::exception &) {
        return nullptr; // a missing logo never stops a report
    }
}

db::Variant BuscaCampo(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                       const QString &Condicao, const db::Variant &Valor)
{
    db::Query query(DataBaseAlias());
    query.sql().add(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ")
                    + CampoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside Condicao from escaping the key test: "A=1 OR B=2" still
    // applies only to rows whose key matches.
    if (!Condicao.isEmpty())
        query.sql().add(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
    query.paramByName(QStringLiteral("1")).setText(Valor.toString());
    query.open();
    if (query.isEmpty())
        return db::Variant();
    return query.field(0).value();
}

int EmpresaAtual()
{
    db::Query query(DataBaseAlias());
    query.sql().add(QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"));
    query.open();
    const db::Field &empresa = query.fieldByName(QStringLiteral("EMPRESA"));
    // The number is read as floating point and cut to an int, which drops any fraction.
    return empresa.isNull() ? 0 : int(empresa.asFloat());
}

db::DateTime DataHoraServidor()
{
    db::Query query(DataBaseAlias());
    // The quotation marks keep the alias in mixed case; Oracle would otherwise turn it into DATA.
    query.sql().add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

QString LerParametrosSessao()
{
    db::Query query(DataBaseAlias());
    query.sql().add(QStringLiteral("select * from norva.norva_session where name like '*BDE*%' order by n_value"));
    query.open();
    db::StringList lines;
    while (!query.eof()) {
        // A row named "*BDE*X" whose c_value is 5 becomes the line "X=5".
        const QString name = query.fieldByName(QStringLiteral("name")).asString().remove(QStringLiteral("*BDE*"));
        lines.add(name + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value")).asString());
        query.next();
    }
    // The same query object is used again, so the select is closed and its text cleared before the
    // delete is added.
    query.close();
    query.sql().clear();
    query.sql().add(QStringLiteral("delete norva.norva_session where name like '*BDE*%'"));
    query.execSQL();
    return lines.text();
}
