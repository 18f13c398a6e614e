#include "server/postgres/PostgresSchema.h"

#include "server/postgres/AdminStatements.h"
#include "server/postgres/PostgresObjects.h"

#include <iterator>

namespace server {

namespace {

// The tables of the embedded server's schemas (server/Schema.cpp) in PostgreSQL's types: NUMBER
// is numeric (the driver binds numbers as numeric: an integer column would then lose its index),
// DATE timestamp(0), BLOB bytea. NORVA.USUARIO is not here: the server's login roles hold the
// users and their passwords. The session-private tables come from norva.abrir_sessao.
const char *const tables[] = {
    "CREATE SCHEMA IF NOT EXISTS norva",
    "CREATE SCHEMA IF NOT EXISTS norva_mat",
    "CREATE SCHEMA IF NOT EXISTS norva_fis",
    "CREATE TABLE IF NOT EXISTS norva.usuario_empresa(usuario varchar(30) NOT NULL, codigo_empresa numeric NOT NULL,"
    " PRIMARY KEY(usuario, codigo_empresa))",
    "CREATE TABLE IF NOT EXISTS norva.mensagem_erro(codigo varchar(20) PRIMARY KEY, mensagem varchar(4000))",
    // The digest of the NORVA_USER role's password: only its owner reads it (see
    // norva.verifica_senha_papel).
    "CREATE TABLE IF NOT EXISTS norva.senha_papel(papel varchar(30) PRIMARY KEY, senha_hash text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS norva_mat.almoxarifado(codigo_almoxarifado numeric PRIMARY KEY, nome varchar(60),"
    " ativo numeric DEFAULT 1, codigo_empresa numeric)",
    "CREATE TABLE IF NOT EXISTS norva_mat.familia(codigo_familia numeric PRIMARY KEY, nome varchar(60))",
    "CREATE TABLE IF NOT EXISTS norva_mat.material(codigo_material numeric PRIMARY KEY, nome varchar(100),"
    " codigo_familia numeric, tipo_material varchar(1), lead_time numeric, codigo_almoxarifado numeric)",
    "CREATE TABLE IF NOT EXISTS norva_mat.estoque(codigo_material numeric NOT NULL, codigo_almoxarifado numeric NOT NULL,"
    " PRIMARY KEY(codigo_material, codigo_almoxarifado))",
    "CREATE TABLE IF NOT EXISTS norva_mat.parametro_materiais(codigo_empresa numeric PRIMARY KEY,"
    " estoque_seguranca numeric)",
    "CREATE TABLE IF NOT EXISTS norva_mat.movimento_estoque(codigo_material numeric NOT NULL,"
    " codigo_almoxarifado numeric NOT NULL, data timestamp(0) NOT NULL, tipo_movimento varchar(1) NOT NULL"
    " CHECK (tipo_movimento IN ('E', 'S')), quantidade numeric NOT NULL)",
    // Covers the balance and issue sums of a material in a warehouse over a period.
    "CREATE INDEX IF NOT EXISTS movimento_estoque_material ON norva_mat.movimento_estoque(codigo_material,"
    " codigo_almoxarifado, data, tipo_movimento, quantidade)",
    "CREATE INDEX IF NOT EXISTS material_familia ON norva_mat.material(codigo_familia)",
    // The lookups' typed searches on a material's name, in each case mode: a prefix ("Iniciado")
    // through a pattern index, any other pattern ("Contendo", "Finalizado") through trigrams.
    "CREATE INDEX IF NOT EXISTS material_nome_prefixo ON norva_mat.material(nome text_pattern_ops)",
    "CREATE INDEX IF NOT EXISTS material_nome_maiusculas_prefixo ON norva_mat.material(upper(nome) text_pattern_ops)",
    "CREATE INDEX IF NOT EXISTS material_nome_minusculas_prefixo ON norva_mat.material(lower(nome) text_pattern_ops)",
    "CREATE INDEX IF NOT EXISTS material_nome_trigramas ON norva_mat.material USING gin(nome gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS material_nome_maiusculas_trigramas ON norva_mat.material USING gin(upper(nome) gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS material_nome_minusculas_trigramas ON norva_mat.material USING gin(lower(nome) gin_trgm_ops)",
    "CREATE TABLE IF NOT EXISTS norva_fis.empresa(codigo_empresa numeric PRIMARY KEY, razao_social varchar(100),"
    " uf varchar(2), logotipo bytea)",
    "CREATE TABLE IF NOT EXISTS norva_fis.lancamento_contabil(codigo_empresa numeric, data timestamp(0),"
    " documento varchar(60), valor_debito numeric, valor_credito numeric)",
};

// The role's rights. A login user is a member of norva_user that does not inherit them, so before
// SET ROLE it has only PUBLIC's: the schema norva's names (no table is PUBLIC's), the session
// opener and the role password check.
const char *const rights[] = {
    R"sql(DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'norva_user') THEN
    CREATE ROLE norva_user NOLOGIN;
  END IF;
END
$$)sql",
    "GRANT USAGE ON SCHEMA norva, norva_mat, norva_fis TO norva_user",
    "GRANT USAGE ON SCHEMA norva TO PUBLIC",
    "REVOKE ALL ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC",
    "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis TO norva_user",
    "REVOKE ALL ON norva.senha_papel FROM norva_user",
    "REVOKE ALL ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC",
    "GRANT EXECUTE ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis TO norva_user",
    "GRANT EXECUTE ON PROCEDURE norva.abrir_sessao() TO PUBLIC",
    "GRANT EXECUTE ON FUNCTION norva.verifica_senha_papel(text, text) TO PUBLIC",
};

void runAll(db::Connection &admin, const char *const *statements, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        runStatement(admin, QString::fromUtf8(statements[index]));
}

} // namespace

void installPostgresSchemas(db::Connection &admin)
{
    inTransaction(admin, [&] {
        runStatement(admin, QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce"));
        runStatement(admin, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto"));
        runStatement(admin, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        runAll(admin, tables, std::size(tables));
        // The role first: the session opener grants its tables to it.
        runAll(admin, rights, 1);
        for (const QString &routine : postgresServerObjects(extensionSchema(admin, QStringLiteral("pgcrypto"))))
            runStatement(admin, routine);
        runAll(admin, rights + 1, std::size(rights) - 1);
    });
}

} // namespace server
