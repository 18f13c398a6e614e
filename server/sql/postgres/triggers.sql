-- The triggers that keep norva_mat.saldo_mensal with every change of a movement (statement
-- triggers: a bulk insert or COPY changes each position and month once). Run after the routines.

CREATE OR REPLACE TRIGGER movimento_estoque_saldo_inclui AFTER INSERT ON norva_mat.movimento_estoque
  REFERENCING NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION norva_mat.movimento_estoque_saldo()

CREATE OR REPLACE TRIGGER movimento_estoque_saldo_altera AFTER UPDATE ON norva_mat.movimento_estoque
  REFERENCING OLD TABLE AS antigos NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION norva_mat.movimento_estoque_saldo()

CREATE OR REPLACE TRIGGER movimento_estoque_saldo_exclui AFTER DELETE ON norva_mat.movimento_estoque
  REFERENCING OLD TABLE AS antigos FOR EACH STATEMENT EXECUTE FUNCTION norva_mat.movimento_estoque_saldo()
