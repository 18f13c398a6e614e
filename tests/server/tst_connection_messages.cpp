// The words a user reads when reaching or using a server failed: for each failure met on either
// server, the server's text as it comes, the Portuguese sentence first and that text after.
#include "server/ConnectionMessages.h"

#include <QTest>

// Checks connectionFailureText from both sides: texts that must gain a Portuguese sentence, and
// texts that must come back unchanged. The second group matters as much as the first, since some
// of its texts share an error code with a failure that is explained.
class TestConnectionMessages : public QObject {
    Q_OBJECT

private slots:
    void explainsEachFailure_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text");     // as the server or libpq gave it
        QTest::addColumn<QString>("sentence"); // the first line the user reads
        QTest::addColumn<QString>("detail");   // the line after it: the server's text, in its style
        // Failures of files and disk are tried with a folder, the others with a database address.
        // The folder's sentences have its path written out, so changing it here means changing
        // them too, while the address is filled in through %1.
        const QString folder = QStringLiteral("/srv/norva");
        const QString address = QStringLiteral("postgresql://estoquista@db.local:5432/estoque");
        // What the sentence must show is kept apart from what is passed in; for this address the
        // two are the same.
        const QString shown = QStringLiteral("postgresql://estoquista@db.local:5432/estoque");
        // The text already carries an ORA code, so it is expected back unaltered as the second
        // line.
        const QString lost = QStringLiteral("ORA-03113: terminating connection due to administrator command");
        QTest::newRow("lost mid-run") << address << lost
            << QStringLiteral("A conexão com o servidor %1 foi perdida: verifique se ele está em execução e tente novamente.").arg(shown)
            << lost;
        const QString malformed = QStringLiteral("ORA-01578: ORACLE data block corrupted (database disk image is malformed)");
        QTest::newRow("malformed file") << folder << malformed
            << QStringLiteral("Os arquivos do servidor /srv/norva estão danificados: verifique-os com \"norvadb check\" e restaure a "
                              "cópia de segurança mais recente.")
            << malformed;
        // Same code as the malformed file with another reason in the parentheses, and the same
        // sentence is due.
        const QString notADatabase = QStringLiteral("ORA-01578: ORACLE data block corrupted (file is not a database)");
        QTest::newRow("not a database") << folder << notADatabase
            << QStringLiteral("Os arquivos do servidor /srv/norva estão danificados: verifique-os com \"norvadb check\" e restaure a "
                              "cópia de segurança mais recente.")
            << notADatabase;
        const QString unopenable = QStringLiteral("ORA-01034: ORACLE not available (norva.db: unable to open database file)");
        QTest::newRow("unopenable file") << folder << unopenable
            << QStringLiteral("Os arquivos do servidor /srv/norva não puderam ser abertos: verifique se a pasta existe e se o seu "
                              "usuário pode ler e gravar nela.")
            << unopenable;
        // This shares ORA-01034 with the unopenable file but needs different advice, so the code
        // alone cannot pick the sentence: the words in the parentheses have to count.
        const QString readOnly = QStringLiteral("ORA-01034: ORACLE not available (norva.db: attempt to write a readonly database)");
        QTest::newRow("read-only folder") << folder << readOnly
            << QStringLiteral("O seu usuário não pode gravar na pasta do servidor /srv/norva ou nos arquivos dela (mesmo uma consulta "
                              "grava neles): peça ao administrador o direito de gravar ali.")
            << readOnly;
        const QString full = QStringLiteral("ORA-01653: unable to extend table (database or disk is full)");
        QTest::newRow("full disk") << folder << full
            << QStringLiteral("Não há espaço no disco do servidor /srv/norva: libere espaço no disco e tente novamente.") << full;
        // The missing schema is taken as a database in which the suite was not created, so the
        // advice is to create it or to check the database name, not to repair anything.
        const QString noSuite = QStringLiteral("ORA-01918: schema \"norva\" does not exist");
        QTest::newRow("database without the suite") << address << noSuite
            << QStringLiteral("O banco de dados %1 não tem o sistema NORVA: crie o servidor nele com \"norvadb create\" ou verifique "
                              "o nome do banco no endereço.").arg(shown)
            << noSuite;
        // This text arrives without an ORA code. The detail gains ORA-01017 in front and loses the
        // SQLSTATE: "FATAL:  28P01: password" becomes "FATAL:  password", with both spaces after
        // the colon kept.
        QTest::newRow("wrong administrator password (libpq's own)") << address
            << QStringLiteral("connection to server at \"127.0.0.1\", port 55432 failed: FATAL:  28P01: password authentication failed "
                              "for user \"norva_admin\"")
            << QStringLiteral("Usuário ou senha inválidos no servidor %1.").arg(shown)
            << QStringLiteral("ORA-01017: connection to server at \"127.0.0.1\", port 55432 failed: FATAL:  password authentication "
                              "failed for user \"norva_admin\"");
        // Here there is no SQLSTATE to take out, so the detail is the text with ORA-16000 put
        // before it.
        QTest::newRow("a standby answered (libpq's own)") << address
            << QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: session is read-only")
            << QStringLiteral("O servidor %1 respondeu, mas só aceita leituras (é uma réplica em espera), e o endereço pede outro: "
                              "inclua no endereço o servidor principal, ou aguarde que uma réplica seja promovida.").arg(shown)
            << QStringLiteral("ORA-16000: connection to server at \"127.0.0.1\", port 5432 failed: session is read-only");
        // The code is already in front and must not be added twice. The row about insufficient
        // privileges further down has the same ORA-01031 and must stay unexplained, so what sets
        // this one apart is the refused connection to a database.
        QTest::newRow("a login of another database") << address
            << QStringLiteral("ORA-01031: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  permission denied for "
                              "database \"estoque\"")
            << QStringLiteral("O seu usuário não tem acesso ao banco de dados %1: peça ao administrador um usuário criado para este "
                              "banco.").arg(shown)
            << QStringLiteral("ORA-01031: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  permission denied for "
                              "database \"estoque\"");
    }
    void explainsEachFailure()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        QFETCH(QString, sentence);
        QFETCH(QString, detail);
        // The whole result is compared: the sentence, one line feed, the detail and no line end
        // after it. A change of wording, even of punctuation, has to be made in the table as well.
        QCOMPARE(server::connectionFailureText(server, text), sentence + u'\n' + detail);
    }

    // A failure that is not about reaching the server, or a sentence already in Portuguese, comes
    // back as it was.
    void leavesOtherFailuresAlone_data()
    {
        QTest::addColumn<QString>("text");
        // An ordinary statement error: the code prefix by itself must not bring a sentence about
        // the connection.
        QTest::newRow("a statement's own error") << QStringLiteral("ORA-00942: table or view does not exist");
        QTest::newRow("insufficient privileges in a statement") << QStringLiteral("ORA-01031: insufficient privileges");
        // Already a full explanation, and it names the same folder that the test passes as server.
        // Wrapping it would give the user two sentences about one failure.
        QTest::newRow("a sentence of the server's") << QString::fromUtf8(
            "O arquivo norva_mat.db do servidor /srv/norva está faltando: restaure a cópia de segurança ou crie o servidor de novo "
            "com norvadb create.");
    }
    void leavesOtherFailuresAlone()
    {
        QFETCH(QString, text);
        // The server is given here too, so an unwanted sentence would show up as an extra first
        // line.
        QCOMPARE(server::connectionFailureText(QStringLiteral("/srv/norva"), text), text);
    }
};

// The function under test works on strings alone, so the cases need neither a running server nor a
// display.
QTEST_GUILESS_MAIN(TestConnectionMessages)
#include "tst_connection_messages.moc"
