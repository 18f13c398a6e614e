-- Stores the NORVA_USER role's salt and verifier (see norva.senha_papel), bound as :SAL and
-- :VERIFICADOR; the bcrypt digest of earlier versions goes.

INSERT INTO norva.senha_papel(papel, sal, verificador) VALUES ('norva_user', :SAL, :VERIFICADOR) ON CONFLICT (papel) DO UPDATE SET sal = EXCLUDED.sal, verificador = EXCLUDED.verificador, senha_hash = NULL
