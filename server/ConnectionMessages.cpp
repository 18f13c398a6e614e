#include "server/ConnectionMessages.h"

#include "platform/db/PostgresAddress.h"

namespace server {

QString connectionFailureText(const QString &serverName, const QString &serverText)
{
    const bool address = db::isPostgresAddress(serverName);
    const QString name = db::shownServerName(serverName);
    QString sentence;
    if (serverText.startsWith(u"ORA-01017"))
        sentence = QStringLiteral("Usuário ou senha inválidos no servidor %1.").arg(name);
    else if (serverText.startsWith(u"ORA-12154") && address)
        sentence = QStringLiteral("O servidor %1 não foi encontrado: verifique o endereço, o nome do computador e o "
                                  "banco de dados (ele precisa existir).").arg(name);
    else if (serverText.startsWith(u"ORA-12154"))
        sentence = QStringLiteral("Não há um servidor NORVA em %1: verifique o diretório ou crie o servidor com "
                                  "\"norvadb create\".").arg(name);
    else if (serverText.startsWith(u"ORA-12541") || serverText.startsWith(u"ORA-12170"))
        sentence = QStringLiteral("Nenhum servidor respondeu em %1: verifique se o PostgreSQL está em execução e se o "
                                  "endereço e a porta estão certos.").arg(name);
    else if (serverText.startsWith(u"ORA-03113") || serverText.startsWith(u"ORA-03114"))
        sentence = QStringLiteral("A conexão com o servidor %1 foi perdida: verifique se ele está em execução.").arg(name);
    else if (serverText.startsWith(u"ORA-01578"))
        sentence = QStringLiteral("Os arquivos do servidor %1 estão danificados: verifique-os com \"norvadb check\" e "
                                  "restaure a cópia de segurança mais recente.").arg(name);
    else if (serverText.startsWith(u"ORA-00018") || serverText.startsWith(u"ORA-01033"))
        sentence = QStringLiteral("O servidor %1 não aceita conexões agora: tente novamente em instantes.").arg(name);
    if (sentence.isEmpty())
        return serverText;
    return sentence + u'\n' + serverText;
}

} // namespace server
