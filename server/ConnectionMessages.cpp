/*
 * Turns the text of a failed connection into a message for the user: a Portuguese sentence that
 * says what to check, with the technical text on the next line. A text that came straight from
 * libpq is first put in the ORA- style, so that one set of tests serves both kinds. The sentence
 * is then chosen by the leading code and, in some cases, by words inside the text. When nothing
 * matches, the caller gets the received text back unchanged.
 */
#include "server/ConnectionMessages.h"

#include "platform/db/postgres/PostgresAddress.h"
#include "server/postgres/PostgresOracleErrors.h"

namespace server {

namespace {

// A failure of libpq's own before the server answered (a connection of the server's
// administrator, made without the suite's wording): in the server's style, so that its kind is
// known.
QString inServerStyle(const QString &text)
{
    if (text.startsWith(u"ORA-") || !(text.startsWith(u"connection to server") || text.startsWith(u"fe_sendauth")
                                       || text.contains(u"could not translate host name")))
        return text;
    // The flag says whether the text began with fe_sendauth, libpq's prefix for a failure while
    // sending the credentials, as when no password was supplied.
    return oracleConnectErrorText(text, text.startsWith(u"fe_sendauth"));
}

// The Portuguese sentence for serverText, a failure met reaching or using the server name (a
// folder or an address); empty when there is none.
QString sentenceFor(const QString &serverText, const QString &name, bool address)
{
    // Codes count only at the start of the text, so one quoted further on does not choose the
    // sentence. The first test that matches wins, which makes the order below part of the logic.
    const auto is = [&](const char16_t *code) { return serverText.startsWith(code); };
    if (is(u"ORA-01017"))
        return QStringLiteral("Usuário ou senha inválidos no servidor %1.").arg(name);
    // The same code covers an address that cannot be resolved and a folder without a server; the
    // address flag picks the advice, and the plain test must come second.
    if (is(u"ORA-12154") && address)
        return QStringLiteral("O servidor %1 não foi encontrado: verifique o endereço, o nome do computador e o "
                              "banco de dados (ele precisa existir).").arg(name);
    if (is(u"ORA-12154"))
        return QStringLiteral("Não há um servidor NORVA em %1: verifique o diretório ou crie o servidor com "
                              "\"norvadb create\".").arg(name);
    if (is(u"ORA-12541") || is(u"ORA-12170"))
        return QStringLiteral("Nenhum servidor respondeu em %1: verifique se o PostgreSQL está em execução e se o "
                              "endereço e a porta estão certos.").arg(name);
    if (is(u"ORA-16000"))
        return QStringLiteral("O servidor %1 respondeu, mas só aceita leituras (é uma réplica em espera), e o endereço "
                              "pede outro: inclua no endereço o servidor principal, ou aguarde que uma réplica seja "
                              "promovida.").arg(name);
    if (is(u"ORA-03113") || is(u"ORA-03114"))
        return QStringLiteral("A conexão com o servidor %1 foi perdida: verifique se ele está em execução e tente "
                              "novamente.").arg(name);
    if (is(u"ORA-01578"))
        return QStringLiteral("Os arquivos do servidor %1 estão danificados: verifique-os com \"norvadb check\" e "
                              "restaure a cópia de segurança mais recente.").arg(name);
    if (is(u"ORA-00018") || is(u"ORA-01033"))
        return QStringLiteral("O servidor %1 não aceita conexões agora: tente novamente em instantes.").arg(name);
    // The words about a full disk are accepted under any code not matched above. This has to
    // precede the ORA-01034 tests, or a full disk reported with that code would be explained as a
    // file that cannot be opened.
    if (is(u"ORA-01653") || serverText.contains(u"database or disk is full"))
        return QStringLiteral("Não há espaço no disco do servidor %1: libere espaço no disco e tente novamente.").arg(name);
    // The narrower case goes first; after the general ORA-01034 test it could not be reached.
    if (is(u"ORA-01034") && serverText.contains(u"readonly"))
        return QStringLiteral("O seu usuário não pode gravar na pasta do servidor %1 ou nos arquivos dela (mesmo uma "
                              "consulta grava neles): peça ao administrador o direito de gravar ali.").arg(name);
    if (is(u"ORA-01034"))
        return QStringLiteral("Os arquivos do servidor %1 não puderam ser abertos: verifique se a pasta existe e se o seu "
                              "usuário pode ler e gravar nela.").arg(name);
    // The search is case-sensitive: a missing user other than lower-case norva gets no sentence
    // here and ends in the empty result.
    if (is(u"ORA-01918") && serverText.contains(u"norva"))
        return QStringLiteral("O banco de dados %1 não tem o sistema NORVA: crie o servidor nele com \"norvadb create\" "
                              "ou verifique o nome do banco no endereço.").arg(name);
    if (is(u"ORA-01031") && serverText.contains(u"permission denied for database"))
        return QStringLiteral("O seu usuário não tem acesso ao banco de dados %1: peça ao administrador um usuário "
                              "criado para este banco.").arg(name);
    return {};
}

} // namespace

QString connectionFailureText(const QString &serverName, const QString &serverText)
{
    const QString text = inServerStyle(serverText);
    const QString sentence = sentenceFor(text, db::shownServerName(serverName), db::isPostgresAddress(serverName));
    // This returns the text as received, not the restyled one, so an unrecognised failure keeps
    // its original wording.
    if (sentence.isEmpty())
        return serverText;
    // The restyled text goes under the sentence, so a libpq failure is shown with its ORA- code,
    // which identifies its kind.
    return sentence + u'\n' + text;
}

} // namespace server
