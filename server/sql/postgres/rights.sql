-- The role's rights, given once the routines exist. A login user is a member of norva_user that
-- does not inherit them, so before SET ROLE it has only PUBLIC's: the schema norva's names (no
-- table is PUBLIC's), the session opener and the role password's challenge and check. The
-- database itself is reached only by the logins made for it (addPostgresUser grants them): the
-- role belongs to the whole cluster, and a login of another suite database on the same cluster
-- must not reach this one.

GRANT USAGE ON SCHEMA norva, norva_mat, norva_fis TO norva_user

GRANT USAGE ON SCHEMA norva TO PUBLIC

REVOKE ALL ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis TO norva_user

REVOKE ALL ON norva.senha_papel FROM norva_user

REVOKE ALL ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC

GRANT EXECUTE ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis TO norva_user

GRANT EXECUTE ON PROCEDURE norva.abrir_sessao() TO PUBLIC

GRANT EXECUTE ON FUNCTION norva.desafio_papel(text), norva.verifica_resposta_papel(text, text, text) TO PUBLIC

DO $$
BEGIN
  EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END
$$
