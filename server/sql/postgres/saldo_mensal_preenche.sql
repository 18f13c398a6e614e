-- Fills norva_mat.saldo_mensal, empty, from every movement: per material, warehouse and month with
-- movements, the running balance at the month's end and the month's issues. Run in the
-- transaction that made the table and its triggers (which keep writers of movements out until it
-- ends).
INSERT INTO norva_mat.saldo_mensal(codigo_material, codigo_almoxarifado, mes, quantidade_final, saidas)
SELECT codigo_material, codigo_almoxarifado, mes,
       sum(variacao) OVER (PARTITION BY codigo_material, codigo_almoxarifado ORDER BY mes), saidas
  FROM (SELECT codigo_material, codigo_almoxarifado, date_trunc('month', data) AS mes,
               sum(CASE tipo_movimento WHEN 'E' THEN quantidade ELSE -quantidade END) AS variacao,
               sum(CASE tipo_movimento WHEN 'S' THEN quantidade ELSE 0 END) AS saidas
          FROM norva_mat.movimento_estoque
         GROUP BY codigo_material, codigo_almoxarifado, date_trunc('month', data)) mensal
