-- The suite's schemas on PostgreSQL: the extensions orafce, pgcrypto and pg_trgm (the trigram
-- indexes of the lookups' typed searches), then the tables of the embedded server's schemas
-- (sqlite/*.sql) in PostgreSQL's types: NUMBER is numeric (the driver binds numbers as numeric: an
-- integer column would then lose its index), DATE timestamp(0), BLOB bytea. NORVA.USUARIO is not
-- here: the server's login roles hold the users and their passwords. The session-private tables
-- come from norva.abrir_sessao (routines.sql). Run one statement at a time, in order.

CREATE EXTENSION IF NOT EXISTS orafce

CREATE EXTENSION IF NOT EXISTS pgcrypto

CREATE EXTENSION IF NOT EXISTS pg_trgm

CREATE SCHEMA IF NOT EXISTS norva

CREATE SCHEMA IF NOT EXISTS norva_mat

CREATE SCHEMA IF NOT EXISTS norva_fis

CREATE TABLE IF NOT EXISTS norva.usuario_empresa(usuario varchar(30) NOT NULL, codigo_empresa numeric NOT NULL, PRIMARY KEY(usuario, codigo_empresa))

CREATE TABLE IF NOT EXISTS norva.mensagem_erro(codigo varchar(20) PRIMARY KEY, mensagem varchar(4000))

-- The NORVA_USER role's password as the server keeps it, readable by its owner only: a salt and
-- the verifier, the SHA-256 in hex of the salt followed by the password. A session proves it knows
-- the password by answering a challenge given to that session alone (norva.desafio_papel,
-- norva.verifica_resposta_papel), so the password itself never reaches the server or its logs.
-- senha_hash, the bcrypt digest of earlier versions, is no longer written or read.
CREATE TABLE IF NOT EXISTS norva.senha_papel(papel varchar(30) PRIMARY KEY, senha_hash text)

ALTER TABLE norva.senha_papel ALTER COLUMN senha_hash DROP NOT NULL

ALTER TABLE norva.senha_papel ADD COLUMN IF NOT EXISTS sal text

ALTER TABLE norva.senha_papel ADD COLUMN IF NOT EXISTS verificador text

CREATE TABLE IF NOT EXISTS norva_mat.almoxarifado(codigo_almoxarifado numeric PRIMARY KEY, nome varchar(60), ativo numeric DEFAULT 1, codigo_empresa numeric)

CREATE TABLE IF NOT EXISTS norva_mat.familia(codigo_familia numeric PRIMARY KEY, nome varchar(60))

CREATE TABLE IF NOT EXISTS norva_mat.material(codigo_material numeric PRIMARY KEY, nome varchar(100), codigo_familia numeric, tipo_material varchar(1), lead_time numeric, codigo_almoxarifado numeric)

CREATE TABLE IF NOT EXISTS norva_mat.estoque(codigo_material numeric NOT NULL, codigo_almoxarifado numeric NOT NULL, PRIMARY KEY(codigo_material, codigo_almoxarifado))

CREATE TABLE IF NOT EXISTS norva_mat.parametro_materiais(codigo_empresa numeric PRIMARY KEY, estoque_seguranca numeric)

CREATE TABLE IF NOT EXISTS norva_mat.movimento_estoque(codigo_material numeric NOT NULL, codigo_almoxarifado numeric NOT NULL, data timestamp(0) NOT NULL, tipo_movimento varchar(1) NOT NULL CHECK (tipo_movimento IN ('E', 'S')), quantidade numeric NOT NULL)

-- Covers the balance and issue sums of a material in a warehouse over a period.
CREATE INDEX IF NOT EXISTS movimento_estoque_material ON norva_mat.movimento_estoque(codigo_material, codigo_almoxarifado, data, tipo_movimento, quantidade)

CREATE INDEX IF NOT EXISTS material_familia ON norva_mat.material(codigo_familia)

-- The lookups' typed searches on a material's name, in each case mode: a prefix ("Iniciado")
-- through a pattern index, any other pattern ("Contendo", "Finalizado") through trigrams.
CREATE INDEX IF NOT EXISTS material_nome_prefixo ON norva_mat.material(nome text_pattern_ops)

CREATE INDEX IF NOT EXISTS material_nome_maiusculas_prefixo ON norva_mat.material(upper(nome) text_pattern_ops)

CREATE INDEX IF NOT EXISTS material_nome_minusculas_prefixo ON norva_mat.material(lower(nome) text_pattern_ops)

CREATE INDEX IF NOT EXISTS material_nome_trigramas ON norva_mat.material USING gin(nome gin_trgm_ops)

CREATE INDEX IF NOT EXISTS material_nome_maiusculas_trigramas ON norva_mat.material USING gin(upper(nome) gin_trgm_ops)

CREATE INDEX IF NOT EXISTS material_nome_minusculas_trigramas ON norva_mat.material USING gin(lower(nome) gin_trgm_ops)

CREATE TABLE IF NOT EXISTS norva_fis.empresa(codigo_empresa numeric PRIMARY KEY, razao_social varchar(100), uf varchar(2), logotipo bytea)

CREATE TABLE IF NOT EXISTS norva_fis.lancamento_contabil(codigo_empresa numeric, data timestamp(0), documento varchar(60), valor_debito numeric, valor_credito numeric)

-- The month-end balances the server keeps: per material, warehouse and month (its first day) in
-- which the position has had a movement, the balance at the month's end and the month's issues.
-- The stock routines read whole months here and raw movements only since the last month end; the
-- triggers of movimento_estoque (triggers.sql) keep it. A row whose movements were all removed
-- stays, with the balance carried over and no issues.
CREATE TABLE IF NOT EXISTS norva_mat.saldo_mensal(codigo_material numeric NOT NULL, codigo_almoxarifado numeric NOT NULL, mes timestamp(0) NOT NULL, quantidade_final numeric NOT NULL, saidas numeric NOT NULL, PRIMARY KEY(codigo_material, codigo_almoxarifado, mes))

-- A material's months across its warehouses (the issues of a company's warehouses, the deviation
-- of all of them): read from the first month asked for on, so that the years kept before are not
-- read. Its columns never change, so the routines' updates of the balances stay in place.
CREATE INDEX IF NOT EXISTS saldo_mensal_mes ON norva_mat.saldo_mensal(codigo_material, mes)

-- One row per position with kept balances: what sessions changing a position's balances lock, in
-- one order, before they change them.
CREATE TABLE IF NOT EXISTS norva_mat.saldo_mensal_posicao(codigo_material numeric NOT NULL, codigo_almoxarifado numeric NOT NULL, PRIMARY KEY(codigo_material, codigo_almoxarifado))
