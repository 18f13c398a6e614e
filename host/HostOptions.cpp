/*
 * Turns the host's argument list into the fields of HostOptions and builds the help text. Both
 * work from one option table, so the parser and the help agree on names and on which options take
 * a value. Parsing goes from the leading command word to the option syntax, then the help and
 * version exits, then the numbers and texts, and last the rules that apply to rendering alone. The
 * first failure ends it with a message in the caller's error string.
 */
#include "host/HostOptions.h"

#include "platform/cli/CommandLine.h"
#include "platform/storage/SameFile.h"

namespace {

// A new entry here is at once accepted and listed in the help, but it has no effect until parse()
// reads it under the same name.
QList<QCommandLineOption> hostOptions()
{
    // An option without a value name is a plain switch to Qt: "modeless" and "projection" take no
    // value, while the others consume one.
    auto option = [](const QString &name, const QString &description, const QString &valueName = QString()) {
        return QCommandLineOption(name, description, valueName);
    };
    return {
        option(QStringLiteral("server"), QStringLiteral("o servidor: um diretório ou um endereço postgresql://USUARIO@HOST:PORTA/BANCO (padrão: NORVA_SERVER, o server_name das configurações ou o servidor de demonstração)"), QStringLiteral("SERVIDOR")),
        option(QStringLiteral("user"), QStringLiteral("usuário da sessão (padrão: o usuário criado com o servidor)"), QStringLiteral("U")),
        option(QStringLiteral("company"), QStringLiteral("empresa da sessão (padrão 1)"), QStringLiteral("N")),
        option(QStringLiteral("language"), QStringLiteral("idioma: 1 português, 2 espanhol, 3 inglês (padrão 1)"), QStringLiteral("1|2|3")),
        option(QStringLiteral("modeless"), QStringLiteral("abre a janela sem bloquear o host")),
        option(QStringLiteral("pdf"), QStringLiteral("render: arquivo PDF a gravar"), QStringLiteral("ARQUIVO")),
        option(QStringLiteral("xlsx"), QStringLiteral("render: planilha (.xlsx) a gravar, com um resumo e uma aba com gráfico por material"),
               QStringLiteral("ARQUIVO")),
        option(QStringLiteral("from"), QStringLiteral("render: início do período"), QStringLiteral("DD/MM/AAAA")),
        option(QStringLiteral("to"), QStringLiteral("render: fim do período"), QStringLiteral("DD/MM/AAAA")),
        option(QStringLiteral("warehouse"), QStringLiteral("render: almoxarifado (0: todos)"), QStringLiteral("N")),
        option(QStringLiteral("family"), QStringLiteral("render: família de materiais (0: todas)"), QStringLiteral("N")),
        option(QStringLiteral("material"), QStringLiteral("render: material (0: todos)"), QStringLiteral("N")),
        option(QStringLiteral("projection"), QStringLiteral("render: inclui a projeção de cada material (ponto de pedido, cobertura, "
                                                            "ruptura prevista), também ligada por projecao=1 nas configurações")),
    };
}

} // namespace

QString HostOptions::usage()
{
    // The usage lines are written by hand and only the option list is generated, so a new command
    // or a changed default has to be edited here too.
    return QStringLiteral(
               "Uso:\n"
               "  norva-host [--server SERVIDOR] [--user U] [--company N] [--language 1|2|3] [--modeless]\n"
               "      abre o relatório Gráfico Acompanhamento Estoque\n"
               "  norva-host check [--server SERVIDOR] [--user U] [--company N] [--language 1|2|3]\n"
               "      carrega o módulo, entrega a sessão (DBSync), mostra o que o módulo recebeu e o descarrega\n"
               "  norva-host render --server SERVIDOR [--pdf ARQUIVO] [--xlsx ARQUIVO] --from DD/MM/AAAA --to DD/MM/AAAA\n"
               "      [--company N] [--warehouse N] [--family N] [--material N] [--user U] [--projection]\n"
               "      gera o relatório em PDF e/ou em planilha sem janela (ao menos um dos dois); quando nenhum material\n"
               "      atende aos filtros, diz \"Nenhum material atende aos filtros escolhidos.\", não grava arquivo e sai com 3\n"
               "\nOpções:\n")
        + cli::CommandLine(hostOptions()).optionsHelp()
        + QStringLiteral("\nA senha do usuário vem da variável NORVA_HOST_PASSWORD ou do arquivo de credenciais do servidor.\n");
}

// Fields are filled as the checks proceed, so after false only the error is of use: "render"
// without a period has already changed mode by then.
bool HostOptions::parse(const QStringList &arguments, QString &error)
{
    QStringList rest = arguments;
    // Only the first argument can be a command. With none, or with an option first, mode keeps its
    // default and the window opens; a bare word left among the options is refused further down.
    if (!rest.isEmpty() && !rest.first().startsWith(QLatin1Char('-'))) {
        const QString command = rest.takeFirst();
        if (command == QLatin1String("check"))
            mode = Mode::Check;
        else if (command == QLatin1String("render"))
            mode = Mode::Render;
        else {
            error = QStringLiteral("Comando desconhecido: %1").arg(command);
            return false;
        }
    }
    cli::CommandLine line(hostOptions());
    if (!line.parse(rest)) {
        // A missing value gets a short message, while every other failure counts as an unknown
        // option and brings the whole usage text with it.
        if (line.failure() == cli::CommandLine::Failure::MissingValue)
            error = QStringLiteral("Falta o valor de %1").arg(line.failedArgument());
        else
            error = QStringLiteral("Opção desconhecida: %1\n\n%2").arg(line.failedArgument(), usage());
        return false;
    }
    // This comes after the command and the option syntax were accepted: "render --help" succeeds
    // without a period, but an unknown command followed by --help is still refused.
    help = line.helpAsked();
    version = line.versionAsked();
    if (help || version)
        return true;
    if (!line.positionalArguments().isEmpty()) {
        error = QStringLiteral("Opção desconhecida: %1\n\n%2").arg(line.positionalArguments().first(), usage());
        return false;
    }
    // Reads one whole number of zero or more. An option not given leaves the target at its default
    // and counts as success, and the target is written only after the check. So "12" is stored,
    // while "-1", "abc" and a number too large for an int are refused with the option's name and
    // the text typed.
    auto number = [&](const char *name, int &target) {
        const QString option = QStringLiteral("--") + QLatin1String(name);
        if (!line.isSet(QLatin1String(name)))
            return true;
        const QString text = line.value(QLatin1String(name));
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0) {
            error = QStringLiteral("Valor inválido para %1: %2").arg(option, text);
            return false;
        }
        target = value;
        return true;
    };
    // The chain stops at the first bad number, so with several the message names the first in this
    // order, not the first typed.
    if (!number("company", company) || !number("language", language) || !number("warehouse", warehouse)
        || !number("family", family) || !number("material", material))
        return false;
    // Left out, the server and user keep what the fields held, empty by default, which HostSession
    // takes as the request to choose them itself.
    serverName = line.isSet(QStringLiteral("server")) ? line.value(QStringLiteral("server")) : serverName;
    user = line.isSet(QStringLiteral("user")) ? line.value(QStringLiteral("user")) : user;
    pdfFile = line.value(QStringLiteral("pdf"));
    xlsxFile = line.value(QStringLiteral("xlsx"));
    from = line.value(QStringLiteral("from"));
    to = line.value(QStringLiteral("to"));
    modeless = line.isSet(QStringLiteral("modeless"));
    projection = line.isSet(QStringLiteral("projection"));
    // Only presence is tested here; the dates stay as typed and are not parsed. With --xlsx,
    // --from and --to this passes, but with both files and no --to it fails.
    if (mode == Mode::Render && ((pdfFile.isEmpty() && xlsxFile.isEmpty()) || from.isEmpty() || to.isEmpty())) {
        error = QStringLiteral("render precisa de --pdf e/ou --xlsx, e de --from e --to");
        return false;
    }
    // One file cannot hold both: the second written would take the first's place.
    if (mode == Mode::Render && !pdfFile.isEmpty() && !xlsxFile.isEmpty() && storage::sameFile(pdfFile, xlsxFile)) {
        error = QStringLiteral("--pdf e --xlsx indicam o mesmo arquivo (%1): informe um arquivo para cada um").arg(xlsxFile);
        return false;
    }
    return true;
}
