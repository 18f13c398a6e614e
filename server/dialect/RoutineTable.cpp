/*
 * Keeps the fixed table of server routines and answers questions about it. Lookups go through a
 * hash built from the table on the first call and unchanged afterwards; it holds pointers into the
 * static array, so a result stays valid for the whole run and callers do not own it.
 */
#include "server/dialect/RoutineTable.h"

#include <QHash>
#include <iterator>

namespace server {

namespace {
// Names must be in upper case here: a lookup raises only the name it is asked for. An entry that
// leaves out the last value is a function.
const ServerRoutine routines[] = {
    {"NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", "norva_mat__estoque_atual_almoxarifado", 3},
    {"NORVA_MAT.SAIDAS", "norva_mat__saidas", 4},
    {"NORVA_MAT.CONSUMO_MEDIO_DESVIO_PADRAO", "norva_mat__consumo_medio_desvio_padrao", 4},
    {"NORVA.PERMISSAO_EMPRESA", "norva__permissao_empresa", 1},
    {"NORVA.PKG_ERRO.MENSAGEM_ERRO", "norva__pkg_erro__mensagem_erro", 1},
    {"NORVA.PKG_NORVA.GET_EMPRESA", "norva__pkg_norva__get_empresa", 0},
    {"NORVA.PKG_NORVA.SET_EMPRESA", "norva__pkg_norva__set_empresa", 1, true},
    {"NORVA.SET_NLS_PARAMETERS", "norva__set_nls_parameters", 0, true},
    {"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
     "norva_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, true},
    {"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
     "norva_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, true},
    {"NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA", "norva_fis__pkg_contabilizacao__contabiliza", 5, true},
};
} // namespace

const ServerRoutine *findServerRoutine(const QString &dottedName)
{
    // Each routine by its full name and by its name without the schema (when that is still dotted).
    static const QHash<QString, const ServerRoutine *> byName = [] {
        QHash<QString, const ServerRoutine *> names;
        for (const ServerRoutine &routine : routines) {
            const QString full = QString::fromLatin1(routine.qualifiedName);
            names.insert(full, &routine);
            const QString withoutSchema = full.section(u'.', 1);
            // "PKG_NORVA.GET_EMPRESA" finds its routine, plain "SAIDAS" does not. Where two
            // routines shorten alike, the earlier one keeps the short name.
            if (withoutSchema.contains(u'.') && !names.contains(withoutSchema))
                names.insert(withoutSchema, &routine);
        }
        return names;
    }();
    return byName.value(dottedName.toUpper(), nullptr);
}

QString postgresRoutineName(const QString &qualifiedName)
{
    const QString name = qualifiedName.toLower();
    const qsizetype schemaEnd = name.indexOf(u'.');
    if (schemaEnd < 0)
        return name;
    // The replacement works only on the text after the first dot, so the schema stays apart.
    return name.left(schemaEnd + 1) + name.mid(schemaEnd + 1).replace(u'.', QStringLiteral("__"));
}

const ServerRoutine *serverRoutines(int &count)
{
    count = int(std::size(routines));
    return routines;
}

} // namespace server
