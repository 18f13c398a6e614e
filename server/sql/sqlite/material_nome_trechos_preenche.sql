-- Fills NORVA_MAT.MATERIAL_NOME_TRECHOS, empty, from every named material. Run in the transaction
-- that made the table, so no material is written in between.
INSERT INTO NORVA_MAT.MATERIAL_NOME_TRECHOS(rowid, NOME, MAIUSCULAS, MINUSCULAS)
SELECT rowid, NOME, norva_upper(NOME), norva_lower(NOME) FROM NORVA_MAT.MATERIAL WHERE NOME IS NOT NULL;
