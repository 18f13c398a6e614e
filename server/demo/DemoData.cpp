/*
 * Writes a full set of demonstration rows into an SQLite database inside one transaction.
 * addDemoData first writes companies, warehouses and families, then goes through the materials,
 * giving each one its stock rows and simulating their movements day by day; the error messages
 * come last. Insert carries the rows through one prepared statement per table, and Draw supplies
 * the random choices. One Draw is shared by all materials, so the order and number of its calls
 * decide the outcome, while each stock row gets a separate Draw for its movements.
 */
#include "server/demo/DemoData.h"

#include "platform/db/Error.h"
#include "server/DateArithmetic.h"
#include "server/demo/DemoLogo.h"
#include "server/sqlite/SqliteConnection.h"

#include <QDate>
#include <cmath>
#include <random>
#include <vector>

namespace server {

namespace {

// A prepared insert bound by position.
class Insert {
public:
    Insert(sqlite3 *database, const char *sql) : database(database)
    {
        sqlite3_stmt *prepared = nullptr;
        // On failure SQLite leaves prepared null, so there is nothing to release before the throw;
        // on success statement takes the pointer over.
        if (sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr) != SQLITE_OK)
            throw db::Error(QString::fromUtf8(sqlite3_errmsg(database)));
        statement.reset(prepared);
    }
    // The setters return the object, so that a row reads as one chain ending in run(). A reset
    // statement keeps its bound values: a parameter that is not set again carries the previous
    // row's value into the next row.
    Insert &number(int index, double value)
    {
        sqlite3_bind_double(statement.get(), index, value);
        return *this;
    }
    Insert &text(int index, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        // bytes is gone when this method returns, before run() executes the statement, so
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(statement.get(), index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &null(int index)
    {
        sqlite3_bind_null(statement.get(), index);
        return *this;
    }
    Insert &bytes(int index, const QByteArray &value)
    {
        // A null QByteArray is stored as NULL, an empty but non-null one as a blob of length zero.
        if (value.isNull())
            sqlite3_bind_null(statement.get(), index);
        else
            sqlite3_bind_blob(statement.get(), index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        const int code = sqlite3_step(statement.get());
        // The reset comes before the check, so the statement can take another row even after a
        // failure. It reports the failed step's error again, so sqlite3_errmsg still describes
        // that error.
        sqlite3_reset(statement.get());
        if (code != SQLITE_DONE)
            throw db::Error(QString::fromUtf8(sqlite3_errmsg(database)));
    }

private:
    sqlite3 *database;
    SqliteStatementHandle statement;
};

// Deterministic draws from one seed (the standard distributions differ between libraries).
class Draw {
public:
    explicit Draw(quint32 seed) : engine(seed) {}
    // The engine yields 0 to 4294967295, so dividing by 2^32 gives a value from 0 up to but not
    // including 1. Each call uses up exactly one engine value.
    double uniform() { return double(engine()) / 4294967296.0; }
    // Both ends are included: between(1, 12) with a draw of 0.5 gives 1 + int(6.0) = 7. Because
    // uniform() stays below 1, the result cannot pass high.
    int between(int low, int high) { return low + int(uniform() * (high - low + 1)); }
    // The list must not be empty, since index 0 would be read even then. The result refers into
    // items, so it has to be copied if the list is a temporary.
    template <typename T>
    const T &pick(const std::vector<T> &items) { return items[size_t(between(0, int(items.size()) - 1))]; }

private:
    std::mt19937 engine;
};

// A warehouse as drawn for materials: its code goes into the material and stock rows.
struct Warehouse {
    int code;
    int company;
    bool active;
};

} // namespace

// The caller must not have a transaction open on this connection, because SQLite does not nest
// BEGIN. With the seed unchanged, raising materials only appends materials, as the count takes no
// part in any draw.
void addDemoData(sqlite3 *database, quint32 seed, const QString &user, const QDate &lastDay,
                 const std::function<void(int)> &progress, int materials, int years)
{
    Draw draw(seed);
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    // BEGIN stands outside the try: if it throws, the ROLLBACK below does not run and cannot undo
    // a transaction the caller had open.
    executeSqlite(database, "BEGIN");
    try {
        // The inserts name no columns, so the parameters follow the table's column order and their
        // number must match it. The statements are declared inside the try, so they are destroyed
        // before the handler rolls back.
        Insert company(database, "INSERT INTO NORVA_FIS.EMPRESA VALUES (?1, ?2, ?3, ?4)");
        company.number(1, 1).text(2, QStringLiteral("Norva Metalúrgica Ltda")).text(3, QStringLiteral("SP"))
            .bytes(4, demoLogo(QStringLiteral("NM"), 0x1F4E9A)).run();
        company.number(1, 2).text(2, QStringLiteral("Norva Comércio de Tintas S.A.")).text(3, QStringLiteral("RJ"))
            .bytes(4, demoLogo(QStringLiteral("NT"), 0xB8432E)).run();
        company.number(1, 3).text(2, QStringLiteral("Norva Serviços Industriais")).text(3, QStringLiteral("MG"))
            .bytes(4, demoLogo(QStringLiteral("NS"), 0x2E7D4F)).run();

        Insert factor(database, "INSERT INTO NORVA_MAT.PARAMETRO_MATERIAIS VALUES (?1, ?2)");
        factor.number(1, 1).number(2, 1.65).run();
        factor.number(1, 2).number(2, 1.28).run();
        factor.number(1, 3).number(2, 2.05).run();

        Insert permission(database, "INSERT INTO NORVA.USUARIO_EMPRESA VALUES (?1, ?2)");
        // The name is stored in upper case however the caller wrote it. Company 3 gets no row
        // here.
        permission.text(1, user.toUpper()).number(2, 1).run();
        permission.text(1, user.toUpper()).number(2, 2).run();

        const char *warehouseNames[] = {"Almoxarifado Central", "Almoxarifado de Produção", "Almoxarifado de Manutenção",
                                        "Depósito Antigo (desativado)"};
        Insert warehouseRow(database, "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (?1, ?2, ?3, ?4)");
        std::vector<Warehouse> activeWarehouses;
        for (int companyCode = 1; companyCode <= 3; ++companyCode) {
            for (int index = 0; index < 4; ++index) {
                // Codes join company and position: company 2 with index 3 gives 24, which is
                // inactive and takes the fourth name, the one marked as deactivated.
                const Warehouse warehouse{companyCode * 10 + index + 1, companyCode, index < 3};
                // Materials and stock draw from this list alone: 11, 12, 13, 21, 22 and 23.
                // Company 3 and the inactive warehouses have rows but no stock.
                if (warehouse.active && companyCode < 3)
                    activeWarehouses.push_back(warehouse);
                warehouseRow.number(1, warehouse.code)
                    .text(2, QString::fromUtf8(warehouseNames[index]) + QStringLiteral(" - Empresa %1").arg(companyCode))
                    .number(3, warehouse.active ? 1 : 0)
                    .number(4, companyCode)
                    .run();
            }
        }

        const std::vector<QString> families = {
            QStringLiteral("Parafusos"), QStringLiteral("Porcas e arruelas"), QStringLiteral("Tintas"),
            QStringLiteral("Solventes"), QStringLiteral("Rolamentos"), QStringLiteral("Correias"),
            QStringLiteral("Ferramentas manuais"), QStringLiteral("Equipamentos de proteção"),
            QStringLiteral("Material elétrico"), QStringLiteral("Lubrificantes"), QStringLiteral("Embalagens"),
            QStringLiteral("Material de escritório")};
        const std::vector<QString> sizes = {QStringLiteral("pequeno"), QStringLiteral("médio"), QStringLiteral("grande"),
                                            QStringLiteral("6 mm"), QStringLiteral("10 mm"), QStringLiteral("1/2\""),
                                            QStringLiteral("3,6 L"), QStringLiteral("18 L"), QStringLiteral("caixa c/ 100")};
        Insert family(database, "INSERT INTO NORVA_MAT.FAMILIA VALUES (?1, ?2)");
        // A family's code is its place in the list plus one, and the material loop subtracts one
        // to find the name again. Lengthening the list changes what the same draw selects.
        for (size_t index = 0; index < families.size(); ++index)
            family.number(1, double(index + 1)).text(2, families[index]).run();

        Insert material(database, "INSERT INTO NORVA_MAT.MATERIAL VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        Insert stock(database, "INSERT INTO NORVA_MAT.ESTOQUE VALUES (?1, ?2)");
        Insert movement(database, "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (?1, ?2, ?3, ?4, ?5)");
        // years of movements: from the first day of the month after lastDay's, that many years
        // earlier, to lastDay itself.
        const QDate firstDay = QDate(lastDay.year() - years, lastDay.month(), 1).addMonths(1);
        // Both end days count. With lastDay 15 March 2024 and 3 years, firstDay is 1 April 2021
        // and days is 1080.
        const int days = int(firstDay.daysTo(lastDay)) + 1;
        const double firstCount = dates::dayCount(firstDay);
        for (int code = 1; code <= materials; ++code) {
            // From here to the choice of a second warehouse, the calls on draw form a fixed order.
            // An added, removed or moved call changes this material and the ones after it for the
            // same seed.
            const int familyCode = draw.between(1, int(families.size()));
            const double kindDraw = draw.uniform();
            // One draw decides: below 0.9 gives M, from there to 0.95 S, the rest P, so 0.93 gives
            // S.
            const QString kind = kindDraw < 0.9 ? QStringLiteral("M") : kindDraw < 0.95 ? QStringLiteral("S") : QStringLiteral("P");
            const int leadTime = draw.pick(std::vector<int>{5, 7, 10, 15, 20, 30, 45, 60, 90, 120, 180});
            const Warehouse own = draw.pick(activeWarehouses);
            // The two-string arg fills %1 and %2 in one pass and leaves %3 for the code. Only one
            // draw happens in this chain, so evaluation order cannot alter the sequence.
            material.number(1, code)
                .text(2, QStringLiteral("%1 %2 - item %3").arg(families[size_t(familyCode - 1)], draw.pick(sizes)).arg(code))
                .number(3, familyCode)
                .text(4, kind)
                .number(5, leadTime);
            // The null must be bound explicitly, or the previous material's warehouse would
            // remain. own was drawn anyway and still receives the stock row below.
            if (code % 17 == 0)
                material.null(6); // a few materials have no own warehouse
            else
                material.number(6, own.code);
            material.run();
            // One stock position in the own warehouse, a second one now and then in another.
            std::vector<Warehouse> positions{own};
            // A draw that hits own again is dropped rather than repeated, which would give a
            // duplicate stock row. About 0.3 × 5/6, or a quarter, of the materials get two
            // positions.
            if (draw.uniform() < 0.3) {
                const Warehouse other = draw.pick(activeWarehouses);
                if (other.code != own.code)
                    positions.push_back(other);
            }
            for (const Warehouse &position : positions) {
                stock.number(1, code).number(2, position.code).run();
                // Movements draw from their own sequence, so that the materials and their stock rows
                // stay the same whatever the period.
                Draw moves(seed * 2654435761u + quint32(code) * 40503u + quint32(position.code));
                // Consumption: a base rate, a yearly season and intermittent days without use.
                const double rate = std::pow(10.0, moves.uniform() * 2.0); // 1 to 100 units per issue
                const double chance = 0.03 + moves.uniform() * 0.25;          // issue days per day
                const double peak = moves.uniform() * 12.0;                    // month of the season's peak
                // For a rate of 10 and a lead time of 30 days, 10 × (30 / 7.0 + 4) is 82.86, cut
                // to 82, so the opening entry is 164. The 7.0 keeps the division from dropping the
                // fraction.
                const int reorder = int(rate * (leadTime / 7.0 + 4));
                double balance = reorder * 2.0;
                movement.number(1, code).number(2, position.code).number(3, firstCount).text(4, QStringLiteral("E")).number(5, balance).run();
                for (int day = 0; day < days; ++day) {
                    const QDate date = firstDay.addDays(day);
                    // The factor runs from 0.4 to 1.6. With peak 6, July gets 1.6 and January 0.4,
                    // so a chance of 0.1 becomes 0.16 and 0.04.
                    const double season = 1.0 + 0.6 * std::cos((date.month() - 1 - peak) / 12.0 * 2 * M_PI);
                    if (moves.uniform() < chance * season) {
                        // Between half and one and a half times the rate, in whole units and at
                        // least 1: a rate of 10 and a draw of 0.25 give 7.5, rounded to 8.
                        const double quantity = std::max(1.0, std::round(rate * (0.5 + moves.uniform())));
                        // An issue larger than the balance is left out whole, so the balance
                        // cannot fall below zero.
                        if (quantity <= balance) {
                            movement.number(1, code).number(2, position.code).number(3, firstCount + day + 0.375)
                                .text(4, QStringLiteral("S")).number(5, quantity).run();
                            balance -= quantity;
                        }
                    }
                    // Restocking is possible on one day in seven, counted from firstDay (days 2,
                    // 9, 16 and so on). With reorder 50, a balance of 45 then rises to 145. The
                    // 0.6 dates it after that day's issue at 0.375.
                    if (balance < reorder && day % 7 == 2) {
                        const double quantity = reorder * 2.0;
                        movement.number(1, code).number(2, position.code).number(3, firstCount + day + 0.6)
                            .text(4, QStringLiteral("E")).number(5, quantity).run();
                        balance += quantity;
                    }
                }
            }
            // Multiplying first keeps the integer division useful: 100 of 2000 gives 4. The figure
            // stops at 95, leaving the rest for the messages and the commit.
            if (code % 100 == 0)
                report(code * 95 / materials);
        }

        Insert message(database, "INSERT INTO NORVA.MENSAGEM_ERRO VALUES (?1, ?2)");
        // Each pair is an error code and its text, where \r\n separates what happened from what
        // the user can do. The texts have accents and need fromUtf8; the codes are plain ASCII.
        const std::pair<const char *, const char *> messages[] = {
            {"ORA-00001", "Este registro já existe.\r\nVerifique o código informado."},
            {"ORA-00054", "O registro está sendo alterado por outro usuário.\r\nAguarde um instante e tente novamente."},
            {"ORA-00904", "O sistema tentou usar um campo que não existe no banco de dados.\r\nInforme o suporte."},
            {"ORA-00942", "O sistema tentou usar uma tabela que não existe ou que você não pode acessar.\r\nInforme o suporte."},
            {"ORA-01017", "Usuário ou senha inválidos."},
            {"ORA-01400", "Um campo obrigatório não foi preenchido."},
            {"ORA-01722", "Um valor informado não é um número válido."},
            {"ORA-01843", "O mês informado não é válido."},
            {"ORA-01847", "O dia informado não existe neste mês."},
            {"ORA-01858", "A data informada contém letras onde eram esperados números."},
            {"ORA-01861", "A data informada não está no formato dd/mm/aaaa."},
            {"ORA-01979", "A senha do papel de acesso ao sistema não confere.\r\nInforme o suporte."},
            {"ORA-02292", "Este registro não pode ser excluído: há outros registros que dependem dele."},
            {"ORA-01031", "Você não tem permissão para executar esta operação.\r\nProcure o administrador do sistema."},
            {"ORA-01034", "O servidor de banco de dados não está disponível.\r\nTente novamente em alguns minutos ou procure o suporte."},
            {"ORA-01438", "Um valor numérico informado é maior do que o campo permite."},
            {"ORA-01476", "Um cálculo do servidor encontrou uma divisão por zero.\r\nVerifique os valores informados."},
            {"ORA-02290", "Um valor informado não é permitido para este campo."},
            {"ORA-02291", "O registro informado depende de um cadastro que não existe."},
            {"ORA-03113", "A conexão com o servidor de banco de dados foi perdida.\r\nFeche a tela e entre novamente no sistema."},
            {"ORA-03114", "Não há conexão com o servidor de banco de dados.\r\nFeche a tela e entre novamente no sistema."},
            {"ORA-01653", "Não há espaço no disco do servidor de banco de dados.\r\nLibere espaço no disco do servidor e tente novamente."},
            {"ORA-06550", "Um procedimento do servidor não pôde ser executado.\r\nInforme o suporte."},
            {"ORA-12154", "O servidor de banco de dados não foi encontrado.\r\nVerifique a configuração da conexão ou procure o suporte."},
            {"ORA-12899", "Um valor informado é maior do que o campo permite.\r\nReduza o texto informado."},
            {"ORA-16000", "O servidor de banco de dados só aceita leituras agora (é uma réplica em espera).\r\nFeche a tela e entre novamente no sistema; se continuar, procure o suporte."},
            {"ORA-20100", "A contabilização encontrou inconsistências.\r\nConsulte o relatório de inconsistências."},
        };
        for (const auto &[code, text] : messages)
            message.text(1, QString::fromLatin1(code)).text(2, QString::fromUtf8(text)).run();
        executeSqlite(database, "COMMIT");
        // Reported after COMMIT, so 100 means that the rows are in the database.
        report(100);
    } catch (...) {
        // The result is ignored on purpose: a failing ROLLBACK must not replace the error that is
        // thrown on to the caller.
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace server
