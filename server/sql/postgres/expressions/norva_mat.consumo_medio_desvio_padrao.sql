-- Sample standard deviation of the monthly issue totals of a material from the first date's
-- month to the last date's month, in one warehouse (0: all of them), as one scalar subquery over
-- its arguments (the material, the first date, the last date and the warehouse, in order,
-- computed once per call with the months worked out from them); a month without issues counts as
-- 0; 0 with fewer than two months; null when an argument is null. Whole months only: read from the kept issues. The months without issues add
-- nothing to either sum and still count in the mean.
SELECT CASE WHEN p.meses < 2 THEN 0
            ELSE (SELECT sqrt(greatest((coalesce(sum(mensal.total * mensal.total), 0)
                                        - coalesce(sum(mensal.total), 0) * coalesce(sum(mensal.total), 0) / p.meses)
                                       / (p.meses - 1), 0))
                    FROM (SELECT sum(s.saidas) AS total
                            FROM norva_mat.saldo_mensal s
                           WHERE s.codigo_material = p.material
                             AND s.mes >= p.primeiro AND s.mes < p.primeiro + make_interval(months => p.meses)
                             AND (p.almoxarifado = 0 OR s.codigo_almoxarifado = p.almoxarifado)
                           GROUP BY s.mes) mensal) END
  FROM (SELECT a.material, a.almoxarifado, date_trunc('month', a.inicio) AS primeiro,
               (extract(year FROM a.fim)::integer * 12 + extract(month FROM a.fim)::integer)
               - (extract(year FROM a.inicio)::integer * 12 + extract(month FROM a.inicio)::integer) + 1 AS meses
          FROM (SELECT CAST(@ARGUMENT_1@ AS numeric) AS material, CAST(@ARGUMENT_2@ AS timestamp) AS inicio,
                       CAST(@ARGUMENT_3@ AS timestamp) AS fim, CAST(@ARGUMENT_4@ AS numeric) AS almoxarifado OFFSET 0) a
         WHERE a.material IS NOT NULL AND a.inicio IS NOT NULL AND a.fim IS NOT NULL AND a.almoxarifado IS NOT NULL OFFSET 0) p
