-- Stores the bcrypt digest of the NORVA_USER role's password, bound as :SENHA; @CRYPTO_SCHEMA@ is
-- pgcrypto's schema as an SQL identifier.

INSERT INTO norva.senha_papel(papel, senha_hash) VALUES ('norva_user', @CRYPTO_SCHEMA@.crypt(:SENHA, @CRYPTO_SCHEMA@.gen_salt('bf'))) ON CONFLICT (papel) DO UPDATE SET senha_hash = EXCLUDED.senha_hash
