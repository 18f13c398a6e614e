-- The tables and indexes of the schema NORVA_FIS on the embedded server, run inside the attached
-- schema as one script (every statement IF NOT EXISTS, so it also completes a server made by an
-- earlier version). Codes and quantities are NUMBER (numeric affinity: a bound text '5' compares as
-- 5), texts VARCHAR2, dates DATE (REAL days since 30/12/1899). Each statement stays on one line:
-- SQLite keeps a CREATE statement's text as written.

CREATE TABLE IF NOT EXISTS NORVA_FIS.EMPRESA(CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100), UF VARCHAR2(2), LOGOTIPO BLOB);

CREATE TABLE IF NOT EXISTS NORVA_FIS.LANCAMENTO_CONTABIL(CODIGO_EMPRESA NUMBER, DATA DATE, DOCUMENTO VARCHAR2(60), VALOR_DEBITO NUMBER, VALOR_CREDITO NUMBER);
