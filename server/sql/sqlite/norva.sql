-- The tables and indexes of the schema NORVA on the embedded server, run inside the attached schema
-- as one script (every statement IF NOT EXISTS, so it also completes a server made by an earlier
-- version). Codes and quantities are NUMBER (numeric affinity: a bound text '5' compares as 5),
-- texts VARCHAR2, dates DATE (REAL days since 30/12/1899). Each statement stays on one line: SQLite
-- keeps a CREATE statement's text as written.

CREATE TABLE IF NOT EXISTS NORVA.USUARIO(USUARIO VARCHAR2(30) PRIMARY KEY, SAL BLOB NOT NULL, SENHA_HASH BLOB NOT NULL, ITERACOES NUMBER NOT NULL);

CREATE TABLE IF NOT EXISTS NORVA.USUARIO_EMPRESA(USUARIO VARCHAR2(30) NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL, PRIMARY KEY(USUARIO, CODIGO_EMPRESA));

CREATE TABLE IF NOT EXISTS NORVA.MENSAGEM_ERRO(CODIGO VARCHAR2(20) PRIMARY KEY, MENSAGEM VARCHAR2(4000));
