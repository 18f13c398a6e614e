-- The role's rights, given once the routines exist. A login user is a member of norva_user that
-- does not inherit them, so before SET ROLE it has only PUBLIC's: the schema norva's names (no
-- table is PUBLIC's), the session opener and the role password check.

GRANT USAGE ON SCHEMA norva, norva_mat, norva_fis TO norva_user

GRANT USAGE ON SCHEMA norva TO PUBLIC

REVOKE ALL ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA norva, norva_mat, norva_fis TO norva_user

REVOKE ALL ON norva.senha_papel FROM norva_user

REVOKE ALL ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis FROM PUBLIC

GRANT EXECUTE ON ALL ROUTINES IN SCHEMA norva, norva_mat, norva_fis TO norva_user

GRANT EXECUTE ON PROCEDURE norva.abrir_sessao() TO PUBLIC

GRANT EXECUTE ON FUNCTION norva.verifica_senha_papel(text, text) TO PUBLIC
