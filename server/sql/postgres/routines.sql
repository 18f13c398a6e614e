-- The server's routines on PostgreSQL: the functions and procedures the module calls, named as the
-- Oracle name in lower case with the first point kept and later ones as "__"
-- (NORVA.PKG_NORVA.GET_EMPRESA is norva.pkg_norva__get_empresa), the session opener
-- norva.abrir_sessao and the role password check. Every name is qualified, so the routines need no
-- search_path of their own; they run with the caller's rights (norva_user after SET ROLE), except
-- the role password check. Dates compare by whole days, as on the embedded server: "up to a day"
-- means before the start of the next day.

-- The three stock routines are PL/pgSQL so that each session plans their queries once and
-- keeps the plans (an SQL-language function is planned again in every statement that calls
-- it, which costs more than running it).
--
-- Stock of a material in a warehouse at the end of a day: entries minus issues; null when an
-- argument is null.
CREATE OR REPLACE FUNCTION norva_mat.estoque_atual_almoxarifado(material numeric, almoxarifado numeric,
                                                                dia timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN (SELECT coalesce(sum(CASE m.tipo_movimento WHEN 'E' THEN m.quantidade ELSE -m.quantidade END), 0)
            FROM norva_mat.movimento_estoque m
           WHERE m.codigo_material = material AND m.codigo_almoxarifado = almoxarifado
             AND m.data < date_trunc('day', dia) + interval '1 day');
END
$$

-- Issues of a material from the first day to the last one (whole days) in the warehouses of a
-- company. Summed warehouse by warehouse, so that each sum reads the index from the material,
-- warehouse and first day on: a plain join would read every movement of the material.
CREATE OR REPLACE FUNCTION norva_mat.saidas(material numeric, inicio timestamp, fim timestamp, empresa numeric)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN (SELECT coalesce(sum(por_almoxarifado.total), 0)
            FROM norva_mat.almoxarifado a
           CROSS JOIN LATERAL (SELECT sum(m.quantidade) AS total
                                 FROM norva_mat.movimento_estoque m
                                WHERE m.codigo_material = material AND m.codigo_almoxarifado = a.codigo_almoxarifado
                                  AND m.data >= date_trunc('day', inicio) AND m.data < date_trunc('day', fim) + interval '1 day'
                                  AND m.tipo_movimento = 'S') por_almoxarifado
           WHERE a.codigo_empresa = empresa);
END
$$

-- Sample standard deviation of the monthly issue totals of a material from the first date's
-- month to the last date's month, in one warehouse (0: all of them); a month without issues
-- counts as 0; 0 with fewer than two months.
CREATE OR REPLACE FUNCTION norva_mat.consumo_medio_desvio_padrao(material numeric, inicio timestamp,
                                                                 fim timestamp, almoxarifado numeric)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  primeiro timestamp := date_trunc('month', inicio);
  meses integer := (extract(year FROM fim)::integer * 12 + extract(month FROM fim)::integer)
                 - (extract(year FROM inicio)::integer * 12 + extract(month FROM inicio)::integer) + 1;
  soma numeric;
  quadrados numeric;
BEGIN
  IF meses < 2 THEN
    RETURN 0;
  END IF;
  -- One pass over the material's issues of the period; the months without issues add nothing to
  -- either sum and still count in the mean.
  SELECT coalesce(sum(total), 0), coalesce(sum(total * total), 0) INTO soma, quadrados
    FROM (SELECT sum(m.quantidade) AS total
            FROM norva_mat.movimento_estoque m
           WHERE m.codigo_material = material AND m.tipo_movimento = 'S'
             AND m.data >= primeiro AND m.data < primeiro + make_interval(months => meses)
             AND (almoxarifado = 0 OR m.codigo_almoxarifado = almoxarifado)
           GROUP BY date_trunc('month', m.data)) mensal;
  RETURN sqrt(greatest((quadrados - soma * soma / meses) / (meses - 1), 0));
END
$$

-- 1 when the session's user (the login, whatever role is set) may see the company, else 0.
CREATE OR REPLACE FUNCTION norva.permissao_empresa(empresa numeric)
RETURNS numeric LANGUAGE sql STABLE STRICT AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM norva.usuario_empresa u
                            WHERE u.usuario = upper(session_user) AND u.codigo_empresa = empresa) THEN 1 ELSE 0 END
$$

-- The user's message for an error text: the message of its first "ORA-nnnnn" code, else the
-- general one.
CREATE OR REPLACE FUNCTION norva.pkg_erro__mensagem_erro(texto text)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT e.mensagem FROM norva.mensagem_erro e WHERE e.codigo = substring(texto FROM 'ORA-[0-9]{5}')),
                  E'Ocorreu um erro inesperado no servidor de banco de dados.\r\n'
                  'Verifique as informações técnicas e, se o erro persistir, procure o suporte.')
$$

-- The session's current company (a setting of the session: no other session sees it); null
-- until one is set.
CREATE OR REPLACE FUNCTION norva.pkg_norva__get_empresa()
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT nullif(pg_catalog.current_setting('norva.empresa', true), '')::numeric
$$

CREATE OR REPLACE PROCEDURE norva.pkg_norva__set_empresa(empresa numeric) LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_catalog.set_config('norva.empresa', coalesce(empresa::text, ''), false);
END
$$

-- Sets the session's NLS date format and language to the ones the module works with.
CREATE OR REPLACE PROCEDURE norva.set_nls_parameters() LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_catalog.set_config('norva.nls_date_format', '@NLS_DATE_FORMAT@', false);
  PERFORM pg_catalog.set_config('norva.nls_date_language', '@NLS_DATE_LANGUAGE@', false);
END
$$

-- Makes the session's private tables (temporary: each session has its own, gone with it),
-- usable also after SET ROLE norva_user. Any user may run it, before SET ROLE too.
CREATE OR REPLACE PROCEDURE norva.abrir_sessao() LANGUAGE plpgsql AS $$
BEGIN
  IF pg_catalog.to_regclass('pg_temp.norva_session') IS NULL THEN
    CREATE TEMPORARY TABLE norva_session(name varchar(100), c_value varchar(4000), n_value numeric);
    GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.norva_session TO norva_user;
  END IF;
  IF pg_catalog.to_regclass('pg_temp.inconsistencia_contabilizacao') IS NULL THEN
    CREATE TEMPORARY TABLE inconsistencia_contabilizacao(codigo_empresa numeric, data timestamp(0),
      chave varchar(60), especie varchar(60), documento varchar(60), descricao_erro varchar(4000));
    GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.inconsistencia_contabilizacao TO norva_user;
  END IF;
END
$$

-- Writes the inconsistencies of the session's last failed posting into its private table
-- (they stay pending until ZERA_INCONSISTENCIA or a posting that succeeds).
CREATE OR REPLACE PROCEDURE norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO pg_temp.inconsistencia_contabilizacao(codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT r.codigo_empresa, r.data, r.chave, r.especie, r.documento, r.descricao_erro
    FROM json_to_recordset(nullif(pg_catalog.current_setting('norva.contabilizacao_pendente', true), '')::json)
      AS r(codigo_empresa numeric, data timestamp(0), chave varchar(60), especie varchar(60), documento varchar(60),
           descricao_erro varchar(4000));
END
$$

CREATE OR REPLACE PROCEDURE norva_fis.pkg_inconsistencia_contabil__zera_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM pg_temp.inconsistencia_contabilizacao;
  PERFORM pg_catalog.set_config('norva.contabilizacao_pendente', '', false);
END
$$

-- Posts one accounting entry. An entry whose debit and credit differ is refused with
-- ORA-20100 (CTB_ONLINE) and its inconsistency is kept for the session: the procedure commits
-- it as a session setting before it raises the error, so the failure does not take it back.
-- That commit needs a CALL outside a transaction block (autocommit, as the module runs, or a
-- DO block that is itself outside one); inside one the server refuses it.
CREATE OR REPLACE PROCEDURE norva_fis.pkg_contabilizacao__contabiliza(empresa numeric, dia timestamp,
                                                                      documento text, debito numeric, credito numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF empresa IS NULL OR dia IS NULL OR debito IS NULL OR credito IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = '22P02', MESSAGE = 'ORA-01722: invalid number';
  END IF;
  IF abs(debito - credito) > 0.005 THEN
    PERFORM pg_catalog.set_config('norva.contabilizacao_pendente', json_build_array(json_build_object(
      'codigo_empresa', empresa, 'data', date_trunc('day', dia), 'chave', documento,
      'especie', 'LANÇAMENTO CONTÁBIL', 'documento', documento,
      'descricao_erro', format('Débito (%s) diferente do crédito (%s) no documento %s.',
                               round(debito, 2), round(credito, 2), documento)))::text, false);
    COMMIT;
    RAISE EXCEPTION USING ERRCODE = 'P0001',
      MESSAGE = format('ORA-20100: CTB_ONLINE - Contabilização inconsistente do documento %s.', documento);
  END IF;
  INSERT INTO norva_fis.lancamento_contabil(codigo_empresa, data, documento, valor_debito, valor_credito)
  VALUES (empresa, dia, documento, debito, credito);
  PERFORM pg_catalog.set_config('norva.contabilizacao_pendente', '', false);
END
$$

-- True when senha is the role's password; false for a wrong one or an unknown role. Runs with
-- its owner's rights (the digests are readable by no one else) and a fixed search_path, in which
-- @CRYPTO_SCHEMA@ is pgcrypto's schema as an SQL identifier.
CREATE OR REPLACE FUNCTION norva.verifica_senha_papel(papel text, senha text)
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, @CRYPTO_SCHEMA@, pg_temp AS $$
  SELECT coalesce((SELECT s.senha_hash = crypt(senha, s.senha_hash) FROM norva.senha_papel s
                    WHERE s.papel = lower(verifica_senha_papel.papel)), false)
$$
