// norvadb: creates NORVA servers and runs statements on them, the tool a support person reaches
// for. A server is a folder (the embedded server) or a postgresql:// address. It never prints a
// password: generated ones go to a credentials file readable only by its owner.
#include "platform/cli/CommandLine.h"
#include "platform/db/Clock.h"
#include "platform/db/Error.h"
#include "platform/db/ParameterScanner.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/storage/AsideFile.h"
#include "server/ConsoleText.h"
#include "server/demo/DemoData.h"
#include "server/KeptBalances.h"
#include "server/ConnectionMessages.h"
#include "server/Server.h"
#include "server/SuiteServer.h"
#include "server/console/DeskSettings.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The text is UTF-8, so each use decodes it with QString::fromUtf8 before it reaches a stream or a
// message. It ends with its own line break.
const char *usage =
    "Uso:\n"
    "  norvadb create SERVIDOR [--demo] [--materials N] [--years N] [--seed N] [--user NOME]\n"
    "      Cria um servidor NORVA: os esquemas NORVA, NORVA_MAT e NORVA_FIS, o papel NORVA_USER e o\n"
    "      usuário NOME (padrão NORVA). --demo acrescenta dados de demonstração (três empresas,\n"
    "      2.000 materiais, três anos de movimentos até a véspera; o usuário vê as empresas 1 e 2);\n"
    "      --seed N escolhe a semente (padrão 1): a mesma semente no mesmo dia gera os mesmos dados.\n"
    "      --materials N gera N materiais em vez de 2.000 (os 2.000 primeiros são os mesmos).\n"
    "      --years N gera N anos de movimentos em vez de três (os mesmos materiais).\n"
    "      As senhas geradas ficam num arquivo legível só pelo dono; nada é exibido.\n"
    "      Num servidor que já existe (sem --demo), acrescenta o que esta versão define e ele não\n"
    "      tem (como os saldos mensais guardados, calculados dos movimentos), sem tocar nos dados;\n"
    "      para cadastrar mais usuários nele, use norvadb user add.\n"
    "\n"
    "  norvadb sql SERVIDOR [--user U] [--bind NOME=VALOR]... COMANDO [COMANDO]...\n"
    "      Executa os comandos, em ordem, numa sessão do usuário U (padrão: o usuário criado com o\n"
    "      servidor) com os parâmetros nacionais definidos (datas DD/MM/AAAA). Cada --bind vale para\n"
    "      todo comando que tenha o parâmetro :NOME. VALOR é um número (com ponto), um texto ou\n"
    "      date:DD/MM/AAAA[ HH:MM:SS]. Consultas mostram uma linha de títulos e uma linha por registro,\n"
    "      separadas por tabulações; comandos de alteração e blocos mostram quantas linhas alteraram.\n"
    "      Em caso de erro, a mensagem do servidor vai para a saída de erro e o código de saída é 1.\n"
    "\n"
    "      Um comando que comece por \"-\" vai depois de \"--\", que encerra as opções.\n"
    "\n"
    "  norvadb user add SERVIDOR NOME --settings ARQUIVO\n"
    "      Cadastra NOME, uma pessoa que usa o sistema numa mesa: um usuário com senha gerada, os\n"
    "      direitos do papel NORVA_USER e as empresas do usuário criado com o servidor. Grava em\n"
    "      ARQUIVO (legível só pelo dono) o que a mesa dessa pessoa precisa: o servidor, o usuário,\n"
    "      a senha e a senha do papel; nada é exibido. Entregue o arquivo a ela e, na mesa, use-o\n"
    "      como ~/.config/norva/estoque.ini (ou indique-o em NORVA_SETTINGS). Um nome que já\n"
    "      existe é recusado. Rode-o onde o servidor foi criado: ele lê as senhas do servidor.\n"
    "\n"
    "  norvadb user remove SERVIDOR NOME\n"
    "      Tira NOME do servidor: as empresas e o acesso ao banco (no PostgreSQL, o usuário todo,\n"
    "      quando nenhum outro banco o usa).\n"
    "\n"
    "  norvadb check SERVIDOR\n"
    "      Verifica o servidor: num servidor embutido (um diretório), a integridade dos arquivos;\n"
    "      nos dois servidores, recalcula dos movimentos os saldos mensais guardados e mostra cada\n"
    "      diferença (material, almoxarifado, mês, guardado, recalculado). Com algum problema sai\n"
    "      com código 1; sem problemas, uma linha de resumo e código 0. Os arquivos do PostgreSQL,\n"
    "      ele mesmo os verifica (veja pg_amcheck).\n"
    "\n"
    "  SERVIDOR é um diretório (o servidor embutido; as senhas ficam em DIR/credentials.ini) ou um\n"
    "  endereço postgresql://USUARIO@HOST:PORTA/BANCO de um PostgreSQL 15 com orafce. Com um endereço,\n"
    "  create conecta como USUARIO (um administrador que possa criar papéis), com a senha de\n"
    "  PGPASSWORD ou ~/.pgpass, num banco que já exista; as senhas geradas ficam em\n"
    "  ~/.config/norva/servidores/, onde sql e norva-host as encontram. O endereço nunca leva senha.\n"
    "\n"
    "  norvadb --help\n"
    "      Mostra esta ajuda.\n"
    "  norvadb --version\n"
    "      Mostra a versão.\n";

// Gives the exit code 1 after writing the message to the error output, so that a command can end
// with "return fail(...)" and its normal output stays free of error text.
int fail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

// Reads a command's options; on failure writes "Argumento inesperado" with the usage and gives false.
bool readOptions(cli::CommandLine &line, const QStringList &arguments, int &exitCode)
{
    if (!line.parse(arguments)) {
        // Both texts go into one arg call, which fills the two places in a single pass: a "%2"
        // typed by the user inside the bad argument is shown as typed and not replaced by the
        // usage.
        exitCode = fail(QStringLiteral("Argumento inesperado: %1\n\n%2").arg(line.failedArgument(), QString::fromUtf8(usage)));
        return false;
    }
    // False here means that the command must stop, not that it failed: help and version have been
    // answered, and exitCode 0 tells the caller to end successfully. Callers therefore return
    // exitCode whatever the reason was.
    if (line.helpAsked() || line.versionAsked()) {
        QTextStream(stdout) << (line.helpAsked() ? QString::fromUtf8(usage) : cli::versionText(QStringLiteral("norvadb")) + u'\n');
        exitCode = 0;
        return false;
    }
    return true;
}

// The server a create command names (its first argument that is not an option), for messages.
QString createdServerName(const QStringList &arguments)
{
    // Works on the raw arguments, since it serves a create that has already thrown. An option
    // whose value is a separate argument must be listed here, or its value would pass for the
    // server: in "--seed 7 /srv/norva" index 0 matches, the extra step passes over 7, and index 2
    // is returned. "--seed=7" is one argument and is passed over by its dash. A new create option
    // that takes a value needs adding to this list.
    for (int index = 0; index < arguments.size(); ++index) {
        if (arguments[index] == u"--seed" || arguments[index] == u"--user" || arguments[index] == u"--materials"
            || arguments[index] == u"--years")
            ++index;
        else if (!arguments[index].startsWith(u'-'))
            return arguments[index];
    }
    return {};
}

// Checks all its arguments before the first call that touches a server, so a mistyped number
// leaves nothing half made. It catches no db::Error itself: main does, and adds the server's name
// to the message.
int create(const QStringList &arguments)
{
    cli::CommandLine line({QCommandLineOption(QStringLiteral("demo"), QStringLiteral("dados de demonstração")),
                           QCommandLineOption(QStringLiteral("seed"), QStringLiteral("semente"), QStringLiteral("N"), QStringLiteral("1")),
                           QCommandLineOption(QStringLiteral("materials"), QStringLiteral("materiais"), QStringLiteral("N"), QStringLiteral("2000")),
                           QCommandLineOption(QStringLiteral("years"), QStringLiteral("anos"), QStringLiteral("N"), QStringLiteral("3")),
                           QCommandLineOption(QStringLiteral("user"), QStringLiteral("usuário"), QStringLiteral("NOME"), QStringLiteral("NORVA"))});
    int exitCode = 0;
    if (!readOptions(line, arguments, exitCode))
        return exitCode;
    const QStringList positional = line.positionalArguments();
    if (positional.size() > 1)
        return fail(QStringLiteral("Argumento inesperado: %1\n\n%2").arg(positional[1], QString::fromUtf8(usage)));
    // A missing argument gives an empty name here rather than an error; the isEmpty test below
    // refuses it once the numbers have been checked.
    const QString serverName = positional.value(0);
    const QString user = line.value(QStringLiteral("user"));
    const bool demo = line.isSet(QStringLiteral("demo"));
    bool ok = false;
    const quint32 seed = line.value(QStringLiteral("seed")).toUInt(&ok);
    // ok is false for text, for a negative number and for one above 4294967295, so the seed
    // reaching the generator is exactly the one typed. Without the option the default "1" is
    // parsed the same way.
    if (!ok)
        return fail(QStringLiteral("Semente inválida: %1").arg(line.value(QStringLiteral("seed"))));
    const int materials = line.value(QStringLiteral("materials")).toInt(&ok);
    // Zero and negative counts are refused along with text that is not a whole number. The
    // conversion takes no thousands separator, so 2000 is accepted and "2.000" is not.
    if (!ok || materials < 1)
        return fail(QStringLiteral("Número de materiais inválido: %1 (informe um inteiro a partir de 1).")
                        .arg(line.value(QStringLiteral("materials"))));
    const int years = line.value(QStringLiteral("years")).toInt(&ok);
    // Both ends of the range are allowed: 1 and 50 pass, 0 and 51 are refused.
    if (!ok || years < 1 || years > 50)
        return fail(QStringLiteral("Número de anos inválido: %1 (informe um inteiro de 1 a 50).")
                        .arg(line.value(QStringLiteral("years"))));
    if (serverName.isEmpty())
        return fail(QStringLiteral("Informe o servidor (um diretório ou um endereço postgresql://).\n\n") + QString::fromUtf8(usage));
    // The empty test must come first, because at(0) needs a character to look at. Only the first
    // character is examined here: "9ANA" is refused at this point, while what follows a leading
    // letter is not looked at.
    if (user.isEmpty() || !user.at(0).isLetter())
        return fail(QStringLiteral("Nome de usuário inválido: %1").arg(user));
    QTextStream out(stdout);
    // Only a create without --demo may complete an existing server. With --demo the test is
    // skipped and createSuiteServer is called directly, which throws when a server is there
    // already, so demo data is never mixed into someone's rows.
    if (!demo && server::suiteServerExists(serverName)) {
        server::completeSuiteServer(serverName);
        out << QStringLiteral("Servidor em %1 atualizado; os dados foram mantidos.").arg(db::shownServerName(serverName))
            << Qt::endl;
        // A user asked for by name is not made on an existing server: create would have to show
        // or keep its password somewhere; user add writes it into that person's settings file.
        const QString made = server::readServerCredentials(serverName).user;
        // Only a name typed with --user counts, not the default NORVA, and case is ignored:
        // "--user norva" on a server made for NORVA is no complaint. With another name the command
        // ends with code 1, though the update above has been done and stays.
        if (line.isSet(QStringLiteral("user")) && user.compare(made, Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("O usuário %1 não foi criado: o servidor já existia. Para cadastrá-lo, use norvadb user "
                                       "add %2 %1 --settings ARQUIVO.")
                            .arg(user.toUpper(), serverName));
        return 0;
    }
    // With demo data still to come the server stays marked as being created, and the
    // finishSuiteServer call below ends that. If the generation throws, that call is not reached
    // and the mark remains.
    const server::Credentials credentials =
        server::createSuiteServer(serverName, user, demo ? server::Creation::Unfinished : server::Creation::Finished);
    if (demo) {
        int shown = -1;
        // The movements reach the day before today, so the last complete months have figures.
        server::addSuiteDemoData(serverName, credentials, seed, db::Clock::today().addDays(-1), [&](int percent) {
            // Integer division limits the progress to one line for each new group of ten: after a
            // line for 10, calls with 14 and 19 print nothing and 23 prints again. Qt::endl
            // flushes, so each line is seen while the generation is still running.
            if (percent / 10 != shown / 10) {
                shown = percent;
                out << QStringLiteral("Gerando dados de demonstração: %1%").arg(percent) << Qt::endl;
            }
        }, materials, years);
        // Must come after the last demo row: from here on the server opens sessions like any
        // other.
        server::finishSuiteServer(serverName);
    }
    out << QStringLiteral("Servidor criado em %1 para o usuário %2.").arg(db::shownServerName(serverName), credentials.user)
        << Qt::endl;
    // Shows only where the passwords are kept, never their text, so the output can be copied into
    // a log.
    out << QStringLiteral("As senhas estão em %1 (legível só pelo dono).").arg(server::credentialsLocation(serverName)) << Qt::endl;
    return 0;
}

// norvadb user add SERVER NAME --settings FILE, norvadb user remove SERVER NAME.
int user(const QStringList &arguments)
{
    // value(0) gives an empty text when nothing follows "user", which then fails the test below
    // like any unknown action.
    const QString action = arguments.value(0);
    if (action != u"add" && action != u"remove")
        return fail(QStringLiteral("Use norvadb user add ou norvadb user remove.\n\n") + QString::fromUtf8(usage));
    cli::CommandLine line({QCommandLineOption(QStringLiteral("settings"), QStringLiteral("arquivo de configurações da mesa"),
                                              QStringLiteral("ARQUIVO"))});
    int exitCode = 0;
    // The action word is dropped first, so that the positional arguments left are exactly the
    // server and the name.
    if (!readOptions(line, arguments.mid(1), exitCode))
        return exitCode;
    const QStringList positional = line.positionalArguments();
    if (positional.size() != 2)
        return fail(QStringLiteral("Informe o servidor e o nome do usuário.\n\n") + QString::fromUtf8(usage));
    const QString &serverName = positional[0];
    const QString &name = positional[1];
    QTextStream out(stdout);
    try {
        // Removal ends here, before the settings file is asked for, because only a new login has
        // passwords to hand over.
        if (action == u"remove") {
            server::removeSuiteUser(serverName, name);
            out << QStringLiteral("Usuário %1 removido de %2.").arg(name.toUpper(), db::shownServerName(serverName)) << Qt::endl;
            return 0;
        }
        const QString file = line.value(QStringLiteral("settings"));
        // Tested before addSuiteUser, so that forgetting the option creates no login at all.
        if (file.isEmpty())
            return fail(QStringLiteral("Informe com --settings o arquivo onde gravar as configurações da mesa."));
        // The user first (a name refused writes nothing); a file that cannot be written takes the
        // new user back, so that no login is left whose password no one has.
        const server::Credentials made = server::addSuiteUser(serverName, name);
        try {
            // Uses the login as the server returned it, not as it was typed, so that the address,
            // the user_name line and the removal below all name the same user.
            writeDeskSettings(file, deskServerName(serverName, made.user), made);
        } catch (...) {
            server::removeSuiteUser(serverName, made.user); // no login whose password no one has
            // Passes on the same exception once the login is gone, so the handler below still
            // reports why the file could not be written.
            throw;
        }
        out << QStringLiteral("Usuário %1 criado em %2; as configurações da mesa estão em %3 (legível só pelo dono).")
                   .arg(made.user, db::shownServerName(serverName), file)
            << Qt::endl;
        return 0;
    } catch (const db::Error &error) {
        // Caught here and not left to main because the message is built with the server's name,
        // which main does not have for this command.
        return fail(server::connectionFailureText(serverName, error.message()));
    } catch (const storage::WriteFailure &failure) {
        return fail(QString::fromUtf8(failure.what()));
    }
}

// Declared ahead because runStatements calls it before its definition.
void writeResults(db::Connection &session, const QStringList &statements, const QList<QPair<QString, db::Variant>> &binds);

// Goes from the arguments to the parsed binds, then to one session, then to the statements in the
// order given. A bind that cannot be parsed ends the command before a connection is opened, so
// none of the statements has run by then.
int runStatements(const QStringList &arguments)
{
    cli::CommandLine line({QCommandLineOption(QStringLiteral("user"), QStringLiteral("usuário"), QStringLiteral("U")),
                           QCommandLineOption(QStringLiteral("bind"), QStringLiteral("parâmetro"), QStringLiteral("NOME=VALOR"))});
    int exitCode = 0;
    if (!readOptions(line, arguments, exitCode))
        return exitCode;
    // Stays empty when --user is not given, which connectAsTool takes as the user the server was
    // created with.
    QString user = line.value(QStringLiteral("user"));
    QList<QPair<QString, db::Variant>> binds;
    for (const QString &bind : line.values(QStringLiteral("bind"))) {
        // Splits at the first equals sign, so a value may contain others: "NOME=a=b" gives the
        // name NOME and the value "a=b". The test refuses both -1, no sign at all, and 0, a value
        // without a name.
        const int equals = int(bind.indexOf(u'='));
        if (equals <= 0)
            return fail(QStringLiteral("Parâmetro inválido: %1 (use NOME=VALOR).").arg(bind));
        db::Variant value;
        QString error;
        if (!server::parseConsoleValue(bind.mid(equals + 1), value, error))
            return fail(error);
        // Only the name is trimmed; spaces in the value reach parseConsoleValue as typed. The list
        // keeps the order of the command line and may hold the same name twice.
        binds.append({bind.left(equals).trimmed(), value});
    }
    QStringList statements = line.positionalArguments();
    // The first positional argument is the server and takeFirst removes it, leaving only
    // statements in the list. The empty test guards takeFirst, which needs at least one element.
    const QString serverName = statements.isEmpty() ? QString() : statements.takeFirst();
    if (serverName.isEmpty() || statements.isEmpty())
        return fail(QStringLiteral("Informe o servidor e ao menos um comando.\n\n") + QString::fromUtf8(usage));
    // Declared outside the try blocks because the session opened in the first is used in the
    // second. All the statements share it, so what one sets for the session is there for the next.
    std::unique_ptr<db::Connection> session;
    try {
        session = server::connectAsTool(serverName, user);
    } catch (const db::Error &error) {
        return fail(server::connectionFailureText(serverName, error.message()));
    }
    try {
        writeResults(*session, statements, binds);
    } catch (const db::Error &error) {
        return fail(server::connectionFailureText(serverName, error.message()));
    }
    return 0;
}

// Runs each statement on session and writes what it gives; throws db::Error with the server's text.
void writeResults(db::Connection &session, const QStringList &statements, const QList<QPair<QString, db::Variant>> &binds)
{
    QTextStream out(stdout);
    for (int position = 0; position < statements.size(); ++position) {
        const QString &sql = statements[position];
        // A blank line separates two results; none is written before the first, so a single query
        // gives just its titles and rows.
        if (position > 0)
            out << Qt::endl;
        auto statement = session.prepare(sql);
        const QStringList names = db::distinctParameterNames(sql);
        // Each bind goes only to statements that have the parameter, matched without regard to
        // case. With "--bind MES=3" a statement using :mes receives 3 and one without it is left
        // alone, so one list can serve statements with different parameters. Binding comes before
        // the first step, which needs the values.
        for (const auto &bind : binds)
            if (names.contains(bind.first, Qt::CaseInsensitive))
                statement->bind(bind.first, bind.second);
        // The column count tells the two kinds of output apart: above zero means titles and rows,
        // zero means a count of changed rows. The titles are written before stepping, so a query
        // that finds nothing still shows them.
        const int columns = statement->columnCount();
        if (columns > 0) {
            QStringList header;
            for (int column = 0; column < columns; ++column)
                header.append(statement->columnName(column));
            out << header.join(u'\t') << Qt::endl;
        }
        // The loop is needed for statements without columns too, since stepping is what runs them;
        // rowsAffected is therefore read after it. Each row is flushed as it is written, so when a
        // later step throws, the rows before it have already been shown.
        while (statement->step()) {
            QStringList line;
            for (int column = 0; column < columns; ++column)
                line.append(server::consoleText(statement->value(column)));
            out << line.join(u'\t') << Qt::endl;
        }
        if (columns == 0)
            out << QStringLiteral("Linhas alteradas: %1").arg(statement->rowsAffected()) << Qt::endl;
    }
}

// Takes exactly one argument and no options, so it tests the dash itself instead of using
// readOptions: "check --help" gets the usage on the error output and code 1.
int check(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments[0].startsWith(u'-'))
        return fail(QStringLiteral("Informe o servidor a verificar.\n\n") + QString::fromUtf8(usage));
    const QString &serverName = arguments[0];
    const bool postgres = db::isPostgresAddress(serverName);
    QTextStream out(stdout);
    QStringList problems;
    // Only an embedded server has files to examine here; for a PostgreSQL address the list stays
    // empty, so the recount below goes ahead.
    if (!postgres)
        problems = server::Server::integrityProblems(serverName);
    for (const QString &problem : problems)
        out << problem << Qt::endl;
    // The kept balances are recounted on sound files only: a damaged file answers anything.
    server::KeptBalanceRecount recount;
    if (problems.isEmpty()) {
        try {
            // The empty user selects the one the server was created with. A failure to connect or
            // to recount returns at once, so it can never be mistaken for a server without
            // differences.
            auto session = server::connectAsTool(serverName, QString());
            recount = server::recountKeptBalances(*session);
        } catch (const db::Error &error) {
            return fail(server::connectionFailureText(serverName, error.message()));
        }
        for (const server::KeptBalanceDifference &difference : recount.differences)
            out << server::keptBalanceDifferenceText(difference) << Qt::endl;
    }
    // Differences are looked for only when the file check found nothing, so one of the two terms
    // is zero: three damaged files give 3 + 0, five wrong balances on sound files give 0 + 5.
    const qsizetype found = problems.size() + qsizetype(recount.differences.size());
    const QString shown = db::shownServerName(serverName);
    if (found > 0) {
        // The details above went to the normal output and only this count goes to the error
        // output, so a script can collect the list apart from the verdict.
        QTextStream(stderr) << QStringLiteral("%1 problema(s) encontrado(s) em %2.").arg(found).arg(shown) << Qt::endl;
        return 1;
    }
    if (postgres)
        out << QStringLiteral("Servidor %1 íntegro: os %2 saldos mensais guardados conferem com os movimentos "
                              "(os arquivos do PostgreSQL, verifique com pg_amcheck).")
                   .arg(shown).arg(recount.monthsCompared)
            << Qt::endl;
    else
        out << QStringLiteral("Servidor %1 íntegro: os arquivos dos esquemas passaram na verificação e os %2 saldos "
                              "mensais guardados conferem com os movimentos.")
                   .arg(shown).arg(recount.monthsCompared)
            << Qt::endl;
    return 0;
}

} // namespace

// Picks the command by the first argument and returns its exit code. What a command does not catch
// is turned into a message and code 1 here, instead of ending the program abruptly.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    // Running without arguments shows the same help but returns 1, since no command was carried
    // out; asking for help returns 0. The isEmpty test comes first because arguments[0] needs an
    // element.
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
        QTextStream(stdout) << QString::fromUtf8(usage);
        return arguments.isEmpty() ? 1 : 0;
    }
    // Seen here only as the first argument; after a command that reads options, readOptions
    // answers it.
    if (arguments[0] == u"--version" || arguments[0] == u"-v") {
        QTextStream(stdout) << cli::versionText(QStringLiteral("norvadb")) << Qt::endl;
        return 0;
    }
    try {
        if (arguments[0] == u"create") {
            // This inner handler exists only for create, which leaves its server errors uncaught.
            // The name is found again from the raw arguments because the one create had parsed is
            // gone once the exception has left it.
            try {
                return create(arguments.mid(1));
            } catch (const db::Error &error) {
                return fail(server::connectionFailureText(createdServerName(arguments.mid(1)), error.message()));
            }
        }
        if (arguments[0] == u"sql")
            return runStatements(arguments.mid(1));
        if (arguments[0] == u"check")
            return check(arguments.mid(1));
        if (arguments[0] == u"user")
            return user(arguments.mid(1));
    } catch (const db::Error &error) {
        // Reached by a db::Error raised outside the commands' own handlers, where no server name
        // is at hand; the text is shown as it came.
        return fail(error.message());
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    // Every known command has returned by now, so only an unknown first word gets here.
    return fail(QStringLiteral("Comando desconhecido: %1\n\n%2").arg(arguments[0], QString::fromUtf8(usage)));
}
