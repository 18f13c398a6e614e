-- Issues of a material from the first day to the last one (whole days) in the warehouses of a
-- company, as one scalar subquery over its arguments (the material, the first day, the last one
-- and the company, in order): the kept issues of the whole months in between, the movements of
-- the days before and after them (of the whole period when no month is whole); null when an
-- argument is null. The arguments and the days worked out from them are computed once per call
-- (the fenced subqueries a and p). Each sum joins the company's warehouses to the rows of the
-- material in each, so that it reads an index from the material, warehouse and month (or day)
-- on; the movements are read only when such days are asked for.
SELECT (SELECT coalesce(sum(s.saidas), 0)
          FROM norva_mat.almoxarifado w
          JOIN norva_mat.saldo_mensal s
            ON s.codigo_material = p.material AND s.codigo_almoxarifado = w.codigo_almoxarifado
           AND s.mes >= p.meses_de AND s.mes < p.meses_ate
         WHERE w.codigo_empresa = p.empresa)
     + CASE WHEN p.primeiro < p.meses_de
            THEN (SELECT coalesce(sum(m.quantidade), 0)
                    FROM norva_mat.almoxarifado w
                    JOIN norva_mat.movimento_estoque m
                      ON m.codigo_material = p.material AND m.codigo_almoxarifado = w.codigo_almoxarifado
                     AND m.data >= p.primeiro AND m.data < p.meses_de AND m.tipo_movimento = 'S'
                   WHERE w.codigo_empresa = p.empresa)
            ELSE 0 END
     + CASE WHEN p.meses_ate < p.ultimo
            THEN (SELECT coalesce(sum(m.quantidade), 0)
                    FROM norva_mat.almoxarifado w
                    JOIN norva_mat.movimento_estoque m
                      ON m.codigo_material = p.material AND m.codigo_almoxarifado = w.codigo_almoxarifado
                     AND m.data >= p.meses_ate AND m.data < p.ultimo AND m.tipo_movimento = 'S'
                   WHERE w.codigo_empresa = p.empresa)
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
