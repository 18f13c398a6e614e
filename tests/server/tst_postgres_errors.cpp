// The suite's wording of PostgreSQL's failures: each SQLSTATE as the Oracle code callers look for,
// and each failed connection attempt as the Oracle code of its cause, with libpq's text.
#include "server/postgres/PostgresOracleErrors.h"

#include <QtTest>

// Qt Test runs each slot ending in _data first, then the slot of the same name without it, once
// per row. The names and types of the columns have to agree between the two.
class PostgresErrorsTest : public QObject {
    Q_OBJECT

private slots:
    void mapsSqlStates_data();
    void mapsSqlStates();
    void mapsConnectFailures_data();
    void mapsConnectFailures();
};

// In the plain rows the expected text is the Oracle code, a colon, a space and the server's
// message untouched: 22012 with "division by zero" gives "ORA-01476: division by zero". Some rows
// need the message as well as the state to settle the result.
void PostgresErrorsTest::mapsSqlStates_data()
{
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("undefined table") << "42P01" << "relation \"nada\" does not exist"
                                     << "ORA-00942: relation \"nada\" does not exist";
    QTest::newRow("undefined column") << "42703" << "column \"x\" does not exist" << "ORA-00904: column \"x\" does not exist";
    QTest::newRow("undefined function") << "42883" << "function f() does not exist" << "ORA-00904: function f() does not exist";
    QTest::newRow("unique") << "23505" << "duplicate key value violates unique constraint \"pai_pkey\""
                            << "ORA-00001: duplicate key value violates unique constraint \"pai_pkey\"";
    QTest::newRow("not null") << "23502" << "null value in column \"nome\"" << "ORA-01400: null value in column \"nome\"";
    QTest::newRow("check") << "23514" << "violates check constraint" << "ORA-02290: violates check constraint";
    QTest::newRow("foreign key, no parent")
        << "23503" << "insert or update on table \"filho\" violates foreign key constraint \"filho_pai_fkey\""
        << "ORA-02291: insert or update on table \"filho\" violates foreign key constraint \"filho_pai_fkey\"";
    // 23503 covers both directions of a broken foreign key, so the state cannot choose the code
    // and the message has to: "insert or update on table" means the parent is absent (ORA-02291),
    // "update or delete on table" means children still point at the row (ORA-02292).
    QTest::newRow("foreign key, children left")
        << "23503" << "update or delete on table \"pai\" violates foreign key constraint \"f\" on table \"filho\""
        << "ORA-02292: update or delete on table \"pai\" violates foreign key constraint \"f\" on table \"filho\"";
    QTest::newRow("division by zero") << "22012" << "division by zero" << "ORA-01476: division by zero";
    QTest::newRow("invalid number") << "22P02" << "invalid input syntax for type numeric: \"abc\""
                                    << "ORA-01722: invalid input syntax for type numeric: \"abc\"";
    QTest::newRow("value too long") << "22001" << "value too long for type character varying(10)"
                                    << "ORA-12899: value too long for type character varying(10)";
    QTest::newRow("privilege") << "42501" << "permission denied for table pai" << "ORA-01031: permission denied for table pai";
    QTest::newRow("bad password") << "28P01" << "password authentication failed for user \"u\""
                                  << "ORA-01017: password authentication failed for user \"u\"";
    QTest::newRow("authorization class") << "28000" << "role is not permitted to log in" << "ORA-01017: role is not permitted to log in";
    QTest::newRow("connection class") << "08006" << "connection failure" << "ORA-03113: connection failure";
    // Same class as 08006, yet with a code of its own. A rule that looked at the first two
    // characters alone would answer ORA-03113 here.
    QTest::newRow("no connection") << "08003" << "no connection" << "ORA-03114: no connection";
    QTest::newRow("session ended by the server") << "57P01" << "terminating connection due to administrator command"
                                                 << "ORA-03113: terminating connection due to administrator command";
    QTest::newRow("missing database") << "3D000" << "database \"nada\" does not exist" << "ORA-12154: database \"nada\" does not exist";
    QTest::newRow("syntax") << "42601" << "syntax error at or near \"selec\"" << "ORA-00900: syntax error at or near \"selec\"";
    // The message already starts with an Oracle code raised by a routine in the server, so no
    // second code goes in front and the text comes back as received.
    QTest::newRow("a server routine's Oracle error kept") << "P0001" << "ORA-20001: Empresa inválida"
                                                          << "ORA-20001: Empresa inválida";
    // A state without a mapping still gets a code, ORA-00604, with the message kept after it.
    QTest::newRow("unmapped") << "XX000" << "internal error" << "ORA-00604: internal error";
    // A server session that changed under the session (a pooler in transaction mode).
    const QString shared = QString::fromUtf8(
        "ORA-00604: A sessão do servidor PostgreSQL é compartilhada com outros clientes entre um comando e outro: há um "
        "pooler de conexões em modo de transação (pool_mode = transaction) no caminho. Este módulo guarda tabelas "
        "temporárias e comandos preparados na sessão; configure o pooler com pool_mode = session.");
    // The explanation comes first and the server's message follows in parentheses, so both the
    // cause and the raw detail reach the reader. 26000 arises when a command lands on a server
    // session where norva_1 was not prepared.
    QTest::newRow("own prepared statement gone") << "26000" << "prepared statement \"norva_1\" does not exist"
                                                 << shared + " (prepared statement \"norva_1\" does not exist)";
    // The opposite symptom of the same cause: the command lands on a server session that already
    // holds a statement called norva_1.
    QTest::newRow("own prepared statement found twice") << "42P05" << "prepared statement \"norva_1\" already exists"
                                                        << shared + " (prepared statement \"norva_1\" already exists)";
    // 42P01 again, as in the first row. The name pg_temp.norva_session in the message turns
    // ORA-00942 into the pooler explanation, so this case has to be recognised before the ordinary
    // one.
    QTest::newRow("private table gone") << "42P01" << "relation \"pg_temp.norva_session\" does not exist"
                                        << shared + " (relation \"pg_temp.norva_session\" does not exist)";
}

// QTEST compares the result with the "text" column of the current row, so the whole string has to
// match, punctuation and accents included.
void PostgresErrorsTest::mapsSqlStates()
{
    QFETCH(QString, sqlState);
    QFETCH(QString, message);
    QTEST(server::oracleErrorText(sqlState, message), "text");
}

void PostgresErrorsTest::mapsConnectFailures_data()
{
    // libpq's messages in its verbose form, which carries the server's SQLSTATE.
    QTest::addColumn<QString>("message");
    // Handed to the mapping beside the message. It is true in a single row, "no password found",
    // where libpq itself gives up and the message holds no SQLSTATE to go by.
    QTest::addColumn<bool>("passwordNeeded");
    QTest::addColumn<QString>("text");
    // The state picks the code and is then cut out of the text: "FATAL:  28P01: password" becomes
    // "FATAL:  password", with the two spaces after the colon kept. The LOCATION line, a detail of
    // the server's source, goes too, along with the last newline.
    QTest::newRow("wrong password")
        << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  28P01: password authentication failed "
           "for user \"norva\"\nLOCATION:  auth_failed, auth.c:326\n"
        << false
        << "ORA-01017: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed "
           "for user \"norva\"";
    // A server words its messages in its own language, so the choice must rest on 28P01 and not on
    // English words such as "password".
    QTest::newRow("wrong password, server in Portuguese")
        << "connection to server at \"h\", port 5432 failed: FATAL:  28P01: autenticação do tipo senha falhou para o "
           "usuário \"norva\"\n"
        << false
        << "ORA-01017: connection to server at \"h\", port 5432 failed: FATAL:  autenticação do tipo senha falhou para o "
           "usuário \"norva\"";
    QTest::newRow("no password found") << "connection to server at \"h\", port 5432 failed: fe_sendauth: no password supplied\n"
                                       << true
                                       << "ORA-01017: connection to server at \"h\", port 5432 failed: fe_sendauth: no "
                                          "password supplied";
    QTest::newRow("unknown role") << "connection to server at \"h\", port 5432 failed: FATAL:  28000: role \"ana\" does not exist"
                                  << false
                                  << "ORA-01017: connection to server at \"h\", port 5432 failed: FATAL:  role \"ana\" does "
                                     "not exist";
    QTest::newRow("missing database")
        << "connection to server at \"h\", port 5432 failed: FATAL:  3D000: database \"nada\" does not exist\nLOCATION:  x\n"
        << false << "ORA-12154: connection to server at \"h\", port 5432 failed: FATAL:  database \"nada\" does not exist";
    // The lookup of the host fails before there is a connection, so the text has neither a state
    // nor the "connection to server" start. It shares its code with the missing database: in both
    // cases the address leads nowhere.
    QTest::newRow("unknown host") << "could not translate host name \"nohost\" to address: Name or service not known\n"
                                  << false
                                  << "ORA-12154: could not translate host name \"nohost\" to address: Name or service not known";
    // Only the last newline is dropped. The one in the middle stays, with the tab of libpq's hint
    // after it.
    QTest::newRow("nothing listening") << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n"
                                          "\tIs the server running on that host and accepting TCP/IP connections?\n"
                                       << false
                                       << "ORA-12541: connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n"
                                          "\tIs the server running on that host and accepting TCP/IP connections?";
    QTest::newRow("starting up") << "connection to server at \"h\", port 5432 failed: FATAL:  57P03: the database system is "
                                    "starting up\n"
                                 << false
                                 << "ORA-01033: connection to server at \"h\", port 5432 failed: FATAL:  the database system "
                                    "is starting up";
    QTest::newRow("too many sessions") << "connection to server at \"h\", port 5432 failed: FATAL:  53300: sorry, too many "
                                          "clients already\n"
                                       << false
                                       << "ORA-00018: connection to server at \"h\", port 5432 failed: FATAL:  sorry, too many "
                                          "clients already";
    QTest::newRow("timed out") << "timeout expired" << false << "ORA-12170: timeout expired";
    // TLS refused by the client: the reason in Portuguese, libpq's text after it.
    QTest::newRow("certificate for another name")
        << "connection to server at \"127.0.0.1\", port 5432 failed: server certificate for \"db1.example\" does not "
           "match host name \"db2.example\"\n"
        << false
        << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o certificado do servidor foi emitido para "
                             "\"db1.example\", não para \"db2.example\", o nome do endereço.\n")
               + "connection to server at \"127.0.0.1\", port 5432 failed: server certificate for \"db1.example\" does "
                 "not match host name \"db2.example\"";
    // "(and 2 other names)" stands between the quoted names, so they cannot be found by one fixed
    // text between them. The Portuguese sentence takes the two names and leaves the count to
    // libpq's text. This message also lacks the "connection to server" start.
    QTest::newRow("certificate with more names")
        << "server certificate for \"a.example\" (and 2 other names) does not match host name \"b.example\"" << false
        << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o certificado do servidor foi emitido para "
                             "\"a.example\", não para \"b.example\", o nome do endereço.\n")
               + "server certificate for \"a.example\" (and 2 other names) does not match host name \"b.example\"";
    // With no names to quote, the Portuguese sentence is fixed and points at sslrootcert, the
    // libpq setting that says which authorities the client accepts.
    QTest::newRow("unknown authority")
        << "connection to server at \"h\", port 5432 failed: SSL error: certificate verify failed" << false
        << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o certificado do servidor não foi assinado por uma "
                             "autoridade certificadora em que o endereço confia (sslrootcert).\n")
               + "connection to server at \"h\", port 5432 failed: SSL error: certificate verify failed";
    QTest::newRow("server without TLS")
        << "connection to server at \"h\", port 5432 failed: server does not support SSL, but SSL was required" << false
        << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o servidor não aceita conexões TLS, e o endereço as "
                             "exige (sslmode).\n")
               + "connection to server at \"h\", port 5432 failed: server does not support SSL, but SSL was required";
}

void PostgresErrorsTest::mapsConnectFailures()
{
    QFETCH(QString, message);
    QFETCH(bool, passwordNeeded);
    QTEST(server::oracleConnectErrorText(message, passwordNeeded), "text");
}

// No window is needed, so this main function makes a QCoreApplication and the test runs without a
// display. The moc file is included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(PostgresErrorsTest)
#include "tst_postgres_errors.moc"
