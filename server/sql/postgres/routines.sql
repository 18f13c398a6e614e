-- The server's routines on PostgreSQL: the functions and procedures the module calls, named as the
-- Oracle name in lower case with the first point kept and later ones as "__"
-- (NORVA.PKG_NORVA.GET_EMPRESA is norva.pkg_norva__get_empresa), the session opener
-- norva.abrir_sessao and the role password's challenge and check. Every name is qualified, so the
-- routines need no search_path of their own; they run with the caller's rights (norva_user after
-- SET ROLE), except the role password's challenge and check. Dates compare by whole days, as on
-- the embedded server: "up to a day" means before the start of the next day.

-- The three stock routines are PL/pgSQL so that each session plans their queries once and
-- keeps the plans (an SQL-language function is planned again in every statement that calls
-- it, which costs more than running it). The module's statements do not call them by name: the
-- translation writes their expressions (server/sql/postgres/expressions) into the statement,
-- and here each runs the same expression over its parameters.
--
-- Stock of a material in a warehouse at the end of a day: the kept balance of the position's
-- latest month before the day's month (norva_mat.saldo_mensal), plus the movements from that
-- month's start to the end of the day (none when the day is its month's last); null when an
-- argument is null.
CREATE OR REPLACE FUNCTION norva_mat.estoque_atual_almoxarifado(material numeric, almoxarifado numeric,
                                                                dia timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN (@ESTOQUE_ATUAL_ALMOXARIFADO@);
END
$$

-- Issues of a material from the first day to the last one (whole days) in the warehouses of a
-- company: the kept issues of the whole months in between, the movements of the days before and
-- after them.
CREATE OR REPLACE FUNCTION norva_mat.saidas(material numeric, inicio timestamp, fim timestamp, empresa numeric)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN (@SAIDAS@);
END
$$

-- Sample standard deviation of the monthly issue totals of a material from the first date's
-- month to the last date's month, in one warehouse (0: all of them); a month without issues
-- counts as 0; 0 with fewer than two months. Whole months only: read from the kept issues.
CREATE OR REPLACE FUNCTION norva_mat.consumo_medio_desvio_padrao(material numeric, inicio timestamp,
                                                                 fim timestamp, almoxarifado numeric)
RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  RETURN (@CONSUMO_MEDIO_DESVIO_PADRAO@);
END
$$

-- Applies changes to the kept month-end balances: per material, warehouse and month (its first
-- day), the change of the balance and of the month's issues, one element of each array per
-- change, at most one per position and month. The positions are locked first, in one order (rows
-- of norva_mat.saldo_mensal_posicao, made when new), so concurrent sessions changing the same
-- position wait for one another instead of losing an update or deadlocking; each later statement
-- then sees what they committed. Then every month of a position from its earliest change on is
-- written once, with its new figures: the balance it had (a new month: the balance of the
-- position's latest earlier month) plus the changes of it and of the months before, and its
-- issues plus its own change.
CREATE OR REPLACE FUNCTION norva_mat.guarda_saldos_mensais(materiais numeric[], almoxarifados numeric[],
                                                           meses timestamp[], variacoes numeric[], saidas_do_mes numeric[])
RETURNS void LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF coalesce(array_length(materiais, 1), 0) = 0 THEN
    RETURN;
  END IF;
  INSERT INTO norva_mat.saldo_mensal_posicao(codigo_material, codigo_almoxarifado)
  SELECT DISTINCT c.material, c.almoxarifado FROM unnest(materiais, almoxarifados) AS c(material, almoxarifado)
   ORDER BY 1, 2
  ON CONFLICT DO NOTHING;
  PERFORM 1 FROM norva_mat.saldo_mensal_posicao p
   WHERE (p.codigo_material, p.codigo_almoxarifado) IN
         (SELECT c.material, c.almoxarifado FROM unnest(materiais, almoxarifados) AS c(material, almoxarifado))
   ORDER BY p.codigo_material, p.codigo_almoxarifado
     FOR UPDATE;
  WITH mudanca AS (
         SELECT c.material, c.almoxarifado, c.mes, c.variacao, c.saidas
           FROM unnest(materiais, almoxarifados, meses, variacoes, saidas_do_mes) AS c(material, almoxarifado, mes, variacao, saidas)),
       posicao AS ( -- each position's earliest change, and its balance before that month
         SELECT p.material, p.almoxarifado, p.desde,
                coalesce((SELECT s.quantidade_final FROM norva_mat.saldo_mensal s
                           WHERE s.codigo_material = p.material AND s.codigo_almoxarifado = p.almoxarifado
                             AND s.mes < p.desde
                           ORDER BY s.mes DESC LIMIT 1), 0) AS anterior
           FROM (SELECT m.material, m.almoxarifado, min(m.mes) AS desde FROM mudanca m GROUP BY 1, 2) p),
       guardado AS ( -- the kept months from each position's earliest change on
         SELECT s.codigo_material AS material, s.codigo_almoxarifado AS almoxarifado, s.mes,
                s.quantidade_final, s.saidas
           FROM posicao p
           JOIN norva_mat.saldo_mensal s
             ON s.codigo_material = p.material AND s.codigo_almoxarifado = p.almoxarifado AND s.mes >= p.desde),
       mes AS ( -- every month to write, in order: a kept month's balance starts a group that
                -- the new months after it take theirs from
         SELECT coalesce(g.material, m.material) AS material, coalesce(g.almoxarifado, m.almoxarifado) AS almoxarifado,
                coalesce(g.mes, m.mes) AS mes, g.quantidade_final, coalesce(g.saidas, 0) AS saidas,
                coalesce(m.variacao, 0) AS variacao, coalesce(m.saidas, 0) AS saidas_mudanca
           FROM guardado g
           FULL JOIN mudanca m ON m.material = g.material AND m.almoxarifado = g.almoxarifado AND m.mes = g.mes),
       ordem AS (
         SELECT x.*,
                sum(x.variacao) OVER (PARTITION BY x.material, x.almoxarifado ORDER BY x.mes) AS variacao_ate,
                count(x.quantidade_final) OVER (PARTITION BY x.material, x.almoxarifado ORDER BY x.mes) AS grupo
           FROM mes x)
  INSERT INTO norva_mat.saldo_mensal(codigo_material, codigo_almoxarifado, mes, quantidade_final, saidas)
  SELECT o.material, o.almoxarifado, o.mes,
         coalesce(first_value(o.quantidade_final) OVER (PARTITION BY o.material, o.almoxarifado, o.grupo ORDER BY o.mes),
                  p.anterior) + o.variacao_ate,
         o.saidas + o.saidas_mudanca
    FROM ordem o
    JOIN posicao p ON p.material = o.material AND p.almoxarifado = o.almoxarifado
  ON CONFLICT (codigo_material, codigo_almoxarifado, mes)
  DO UPDATE SET quantidade_final = EXCLUDED.quantidade_final, saidas = EXCLUDED.saidas;
END
$$

-- The statement triggers of norva_mat.movimento_estoque: the statement's rows, summed per
-- position and month (new ones added, old ones taken away), reach the kept balances in the same
-- transaction, so a change that fails takes its balances back with it.
CREATE OR REPLACE FUNCTION norva_mat.movimento_estoque_saldo() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM norva_mat.guarda_saldos_mensais(array_agg(material), array_agg(almoxarifado), array_agg(mes),
                                            array_agg(variacao), array_agg(saidas))
       FROM (SELECT n.codigo_material AS material, n.codigo_almoxarifado AS almoxarifado,
                    date_trunc('month', n.data) AS mes,
                    sum(CASE n.tipo_movimento WHEN 'E' THEN n.quantidade ELSE -n.quantidade END) AS variacao,
                    sum(CASE n.tipo_movimento WHEN 'S' THEN n.quantidade ELSE 0 END) AS saidas
               FROM novos n GROUP BY 1, 2, 3) c;
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM norva_mat.guarda_saldos_mensais(array_agg(material), array_agg(almoxarifado), array_agg(mes),
                                            array_agg(variacao), array_agg(saidas))
       FROM (SELECT o.codigo_material AS material, o.codigo_almoxarifado AS almoxarifado,
                    date_trunc('month', o.data) AS mes,
                    -sum(CASE o.tipo_movimento WHEN 'E' THEN o.quantidade ELSE -o.quantidade END) AS variacao,
                    -sum(CASE o.tipo_movimento WHEN 'S' THEN o.quantidade ELSE 0 END) AS saidas
               FROM antigos o GROUP BY 1, 2, 3) c;
  ELSE
    PERFORM norva_mat.guarda_saldos_mensais(array_agg(material), array_agg(almoxarifado), array_agg(mes),
                                            array_agg(variacao), array_agg(saidas))
       FROM (SELECT t.material, t.almoxarifado, t.mes, sum(t.variacao) AS variacao, sum(t.saidas) AS saidas
               FROM (SELECT n.codigo_material AS material, n.codigo_almoxarifado AS almoxarifado,
                            date_trunc('month', n.data) AS mes,
                            CASE n.tipo_movimento WHEN 'E' THEN n.quantidade ELSE -n.quantidade END AS variacao,
                            CASE n.tipo_movimento WHEN 'S' THEN n.quantidade ELSE 0 END AS saidas
                       FROM novos n
                     UNION ALL
                     SELECT o.codigo_material, o.codigo_almoxarifado, date_trunc('month', o.data),
                            -CASE o.tipo_movimento WHEN 'E' THEN o.quantidade ELSE -o.quantidade END,
                            -CASE o.tipo_movimento WHEN 'S' THEN o.quantidade ELSE 0 END
                       FROM antigos o) t
              GROUP BY 1, 2, 3) c;
  END IF;
  RETURN NULL;
END
$$

-- 1 when the session's user (the login, whatever role is set) may see the company, else 0.
CREATE OR REPLACE FUNCTION norva.permissao_empresa(empresa numeric)
RETURNS numeric LANGUAGE sql STABLE STRICT AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM norva.usuario_empresa u
                            WHERE u.usuario = upper(session_user) AND u.codigo_empresa = empresa) THEN 1 ELSE 0 END
$$

-- The user's message for an error text: the message of its first "ORA-nnnnn" code, else the
-- general one; a text with no such code is no server error (the module's own words, a device's)
-- and is its own message.
CREATE OR REPLACE FUNCTION norva.pkg_erro__mensagem_erro(texto text)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN texto IS NOT NULL AND texto !~ 'ORA-[0-9]{5}' THEN texto
              ELSE coalesce((SELECT e.mensagem FROM norva.mensagem_erro e WHERE e.codigo = substring(texto FROM 'ORA-[0-9]{5}')),
                            E'Ocorreu um erro inesperado no servidor de banco de dados.\r\n'
                            'Verifique as informações técnicas e, se o erro persistir, procure o suporte.') END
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
-- usable also after SET ROLE norva_user. Any user may run it, before SET ROLE too. A server whose
-- creation did not finish (norva.criacao_incompleta is there) opens no session.
CREATE OR REPLACE PROCEDURE norva.abrir_sessao() LANGUAGE plpgsql AS $$
BEGIN
  IF pg_catalog.to_regclass('norva.criacao_incompleta') IS NOT NULL THEN
    RAISE EXCEPTION 'A criação do servidor neste banco de dados não terminou (foi interrompida): apague o banco, crie-o de novo vazio e rode norvadb create.';
  END IF;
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

-- The check of earlier versions, which took the password itself (and so wrote it into the
-- server's log of bound values).
DROP FUNCTION IF EXISTS norva.verifica_senha_papel(text, text)

-- A challenge for the role papel to this session: "SALT:CHALLENGE", the role's salt, then when it
-- was given, this server process and its start, and 16 random bytes; null for a role without a
-- verifier. Nothing is written, so a session on a hot standby is given one too. Runs with its
-- owner's rights (the verifiers are readable by no one else) and a fixed search_path, in which
-- @CRYPTO_SCHEMA@ is pgcrypto's schema as an SQL identifier.
CREATE OR REPLACE FUNCTION norva.desafio_papel(papel text)
RETURNS text LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, @CRYPTO_SCHEMA@, pg_temp AS $$
  SELECT s.sal || ':' || floor(extract(epoch FROM clock_timestamp()))::bigint || '.' || pg_backend_pid() || '.'
         || (SELECT floor(extract(epoch FROM a.backend_start) * 1000000)::bigint FROM pg_stat_activity a WHERE a.pid = pg_backend_pid())
         || '.' || encode(gen_random_bytes(16), 'hex')
    FROM norva.senha_papel s WHERE s.papel = lower(desafio_papel.papel) AND s.verificador IS NOT NULL
$$

-- True when resposta is the HMAC-SHA256 in hex, keyed with the role's verifier, of desafio, a
-- challenge norva.desafio_papel gave this very session less than a minute ago: the session knows
-- the password. A challenge and its answer read in a log are worth nothing to another session (it
-- is another server process, or one started later) nor later. Runs as norva.desafio_papel does.
CREATE OR REPLACE FUNCTION norva.verifica_resposta_papel(papel text, desafio text, resposta text)
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, @CRYPTO_SCHEMA@, pg_temp AS $$
  SELECT coalesce((
    SELECT encode(hmac(verifica_resposta_papel.desafio, s.verificador, 'sha256'), 'hex') = lower(resposta)
      FROM norva.senha_papel s,
           (SELECT pg_catalog.split_part(pg_catalog.split_part(verifica_resposta_papel.desafio, ':', 2), '.', 1) AS emitido,
                   pg_catalog.split_part(pg_catalog.split_part(verifica_resposta_papel.desafio, ':', 2), '.', 2) AS processo,
                   pg_catalog.split_part(pg_catalog.split_part(verifica_resposta_papel.desafio, ':', 2), '.', 3) AS inicio) d
     WHERE s.papel = lower(verifica_resposta_papel.papel) AND s.verificador IS NOT NULL
       AND pg_catalog.split_part(verifica_resposta_papel.desafio, ':', 1) = s.sal
       AND d.processo = pg_backend_pid()::text
       AND d.inicio = (SELECT floor(extract(epoch FROM a.backend_start) * 1000000)::bigint::text FROM pg_stat_activity a
                        WHERE a.pid = pg_backend_pid())
       AND d.emitido ~ '^[0-9]{1,12}$'
       AND d.emitido::bigint BETWEEN floor(extract(epoch FROM clock_timestamp()))::bigint - 60
                                 AND floor(extract(epoch FROM clock_timestamp()))::bigint), false)
$$
