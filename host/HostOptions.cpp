#include "host/HostOptions.h"

QString HostOptions::usage()
{
    return QStringLiteral(
        "Uso:\n"
        "  norva-host [--server DIR] [--user U] [--company N] [--language 1|2|3] [--modeless]\n"
        "      abre o relatório Gráfico Acompanhamento Estoque\n"
        "  norva-host check [--server DIR] [--user U] [--company N] [--language 1|2|3]\n"
        "      carrega o módulo, entrega a sessão (DBSync), mostra o que o módulo recebeu e o descarrega\n"
        "  norva-host render --server DIR --pdf ARQUIVO --from DD/MM/AAAA --to DD/MM/AAAA\n"
        "      [--company N] [--warehouse N] [--family N] [--material N] [--user U]\n"
        "      gera o relatório em PDF sem janela\n"
        "A senha do usuário vem da variável NORVA_HOST_PASSWORD ou do arquivo de credenciais do servidor.\n");
}

bool HostOptions::parse(const QStringList &arguments, QString &error)
{
    int index = 0;
    if (!arguments.isEmpty() && !arguments.first().startsWith(QLatin1String("--"))) {
        const QString command = arguments.first();
        if (command == QLatin1String("check"))
            mode = Mode::Check;
        else if (command == QLatin1String("render"))
            mode = Mode::Render;
        else {
            error = QStringLiteral("Comando desconhecido: %1").arg(command);
            return false;
        }
        index = 1;
    }
    auto number = [&](const QString &option, const QString &text, int &target) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0) {
            error = QStringLiteral("Valor inválido para %1: %2").arg(option, text);
            return false;
        }
        target = value;
        return true;
    };
    for (; index < arguments.size(); ++index) {
        const QString option = arguments[index];
        if (option == QLatin1String("--modeless")) {
            modeless = true;
            continue;
        }
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            error = usage();
            return false;
        }
        static const QStringList withValue = {"--server", "--user", "--pdf", "--from", "--to", "--company",
                                              "--language", "--warehouse", "--family", "--material"};
        if (!withValue.contains(option)) {
            error = QStringLiteral("Opção desconhecida: %1\n\n%2").arg(option, usage());
            return false;
        }
        if (index + 1 >= arguments.size()) {
            error = QStringLiteral("Falta o valor de %1").arg(option);
            return false;
        }
        const QString value = arguments[++index];
        if (option == QLatin1String("--server"))
            serverDirectory = value;
        else if (option == QLatin1String("--user"))
            user = value;
        else if (option == QLatin1String("--pdf"))
            pdfFile = value;
        else if (option == QLatin1String("--from"))
            from = value;
        else if (option == QLatin1String("--to"))
            to = value;
        else if (option == QLatin1String("--company")) {
            if (!number(option, value, company))
                return false;
        } else if (option == QLatin1String("--language")) {
            if (!number(option, value, language))
                return false;
        } else if (option == QLatin1String("--warehouse")) {
            if (!number(option, value, warehouse))
                return false;
        } else if (option == QLatin1String("--family")) {
            if (!number(option, value, family))
                return false;
        } else if (option == QLatin1String("--material")) {
            if (!number(option, value, material))
                return false;
        }
    }
    if (mode == Mode::Render && (pdfFile.isEmpty() || from.isEmpty() || to.isEmpty())) {
        error = QStringLiteral("render precisa de --pdf, --from e --to");
        return false;
    }
    return true;
}
