-- Issues of a material from the first day to the last one (whole days) in the warehouses of a
-- company, as one scalar subquery over its arguments (the material, the first day, the last one
-- and the company, in order): the kept issues of the whole months in between, the movements of
-- the days before and after them (of the whole period when no month is whole); null when an
-- argument is null. The arguments and the days worked out from them are computed once per call
-- (the fenced subqueries a and p). The kept months are read from the material and the months on
-- (the index saldo_mensal_mes); the movements of the days before and after them, only when there
-- are such days, warehouse by warehouse, so that each sum reads the index from the material,
-- warehouse and day on: a plain join would read every movement of the material.
SELECT (SELECT coalesce(sum(s.saidas), 0)
          FROM norva_mat.almoxarifado w
          JOIN norva_mat.saldo_mensal s
            ON s.codigo_material = p.material AND s.codigo_almoxarifado = w.codigo_almoxarifado
           AND s.mes >= p.meses_de AND s.mes < p.meses_ate
         WHERE w.codigo_empresa = p.empresa)
     + CASE WHEN p.primeiro < p.meses_de OR p.meses_ate < p.ultimo
            THEN (SELECT coalesce(sum((SELECT sum(m.quantidade) FROM norva_mat.movimento_estoque m
                                        WHERE m.codigo_material = p.material AND m.codigo_almoxarifado = w.codigo_almoxarifado
                                          AND m.data >= dias.de AND m.data < dias.ate AND m.tipo_movimento = 'S')), 0)
                    FROM (VALUES (p.primeiro, p.meses_de), (p.meses_ate, p.ultimo)) dias(de, ate)
                    CROSS JOIN norva_mat.almoxarifado w
                   WHERE w.codigo_empresa = p.empresa AND dias.de < dias.ate)
            ELSE 0 END
  FROM (SELECT d.material, d.empresa, d.primeiro, d.ultimo,
               CASE WHEN d.meses_de >= d.meses_ate THEN d.ultimo ELSE d.meses_de END AS meses_de,
               CASE WHEN d.meses_de >= d.meses_ate THEN d.ultimo ELSE d.meses_ate END AS meses_ate
          FROM (SELECT a.material, a.empresa, date_trunc('day', a.inicio) AS primeiro,
                       date_trunc('day', a.fim) + interval '1 day' AS ultimo,
                       date_trunc('month', date_trunc('day', a.inicio) - interval '1 day') + interval '1 month' AS meses_de,
                       date_trunc('month', date_trunc('day', a.fim) + interval '1 day') AS meses_ate
                  FROM (SELECT CAST(@ARGUMENT_1@ AS numeric) AS material, CAST(@ARGUMENT_2@ AS timestamp) AS inicio,
                               CAST(@ARGUMENT_3@ AS timestamp) AS fim, CAST(@ARGUMENT_4@ AS numeric) AS empresa OFFSET 0) a
                 WHERE a.material IS NOT NULL AND a.inicio IS NOT NULL AND a.fim IS NOT NULL AND a.empresa IS NOT NULL) d OFFSET 0) p
