-- Issues of a material from the first day to the last one (whole days) in the warehouses of a
-- company, as one scalar subquery over its arguments (the material, the first day, the last one
-- and the company, in order, each computed once): the kept
-- issues of the whole months in between, the movements of the days before and after them (of
-- the whole period when no month is whole); null when an argument is null. Summed warehouse by
-- warehouse, so that each sum reads an index from the material and warehouse on: a plain join
-- would read every row of the material.
SELECT CASE WHEN p.meses_de = p.primeiro AND p.meses_ate = p.ultimo
            THEN (SELECT coalesce(sum(s.saidas), 0)
                    FROM norva_mat.almoxarifado w
                    JOIN norva_mat.saldo_mensal s
                      ON s.codigo_material = p.material AND s.codigo_almoxarifado = w.codigo_almoxarifado
                     AND s.mes >= p.meses_de AND s.mes < p.meses_ate
                   WHERE w.codigo_empresa = p.empresa)
            ELSE (SELECT coalesce(sum(
                           coalesce((SELECT sum(s.saidas) FROM norva_mat.saldo_mensal s
                                      WHERE s.codigo_material = p.material AND s.codigo_almoxarifado = w.codigo_almoxarifado
                                        AND s.mes >= p.meses_de AND s.mes < p.meses_ate), 0)
                         + coalesce((SELECT sum(m.quantidade) FROM norva_mat.movimento_estoque m
                                      WHERE m.codigo_material = p.material AND m.codigo_almoxarifado = w.codigo_almoxarifado
                                        AND m.data >= p.primeiro AND m.data < p.meses_de AND m.tipo_movimento = 'S'), 0)
                         + coalesce((SELECT sum(m.quantidade) FROM norva_mat.movimento_estoque m
                                      WHERE m.codigo_material = p.material AND m.codigo_almoxarifado = w.codigo_almoxarifado
                                        AND m.data >= p.meses_ate AND m.data < p.ultimo AND m.tipo_movimento = 'S'), 0)), 0)
                    FROM norva_mat.almoxarifado w
                   WHERE w.codigo_empresa = p.empresa) END
  FROM (SELECT d.material, d.empresa, d.primeiro, d.ultimo,
               CASE WHEN d.meses_de >= d.meses_ate THEN d.ultimo ELSE d.meses_de END AS meses_de,
               CASE WHEN d.meses_de >= d.meses_ate THEN d.ultimo ELSE d.meses_ate END AS meses_ate
          FROM (SELECT a.material, a.empresa, date_trunc('day', a.inicio) AS primeiro,
                       date_trunc('day', a.fim) + interval '1 day' AS ultimo,
                       date_trunc('month', date_trunc('day', a.inicio) - interval '1 day') + interval '1 month' AS meses_de,
                       date_trunc('month', date_trunc('day', a.fim) + interval '1 day') AS meses_ate
                  FROM (SELECT CAST(@ARGUMENT_1@ AS numeric) AS material, CAST(@ARGUMENT_2@ AS timestamp) AS inicio,
                               CAST(@ARGUMENT_3@ AS timestamp) AS fim, CAST(@ARGUMENT_4@ AS numeric) AS empresa OFFSET 0) a
                 WHERE a.material IS NOT NULL AND a.inicio IS NOT NULL AND a.fim IS NOT NULL AND a.empresa IS NOT NULL) d) p
