-- Takes away the kept months of one position (?1 material, ?2 warehouse) from a month (?3, its
-- first day) on, before they are made again from the movements.
DELETE FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 AND MES >= ?3

-- Makes the kept months of the position from that month on, as saldo_mensal_preenche.sql makes
-- them all: the balance of its latest month before (0 without one), carried through the running
-- sum of each month's movements, and each month's issues.
INSERT INTO NORVA_MAT.SALDO_MENSAL(CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, MES, QUANTIDADE_FINAL, SAIDAS)
SELECT ?1, ?2, MES,
       IFNULL((SELECT S.QUANTIDADE_FINAL FROM NORVA_MAT.SALDO_MENSAL S WHERE S.CODIGO_MATERIAL = ?1
                  AND S.CODIGO_ALMOXARIFADO = ?2 AND S.MES < ?3 ORDER BY S.MES DESC LIMIT 1), 0)
       + SUM(VARIACAO) OVER (ORDER BY MES), SAIDAS
  FROM (SELECT julianday(round(DATA * 86400) / 86400.0 + 2415018.5, 'start of month') - 2415018.5 AS MES,
               SUM(CASE TIPO_MOVIMENTO WHEN 'E' THEN QUANTIDADE ELSE -QUANTIDADE END) AS VARIACAO,
               SUM(CASE TIPO_MOVIMENTO WHEN 'S' THEN QUANTIDADE ELSE 0 END) AS SAIDAS
          FROM NORVA_MAT.MOVIMENTO_ESTOQUE
         WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 AND DATA >= ?3
         GROUP BY MES)
