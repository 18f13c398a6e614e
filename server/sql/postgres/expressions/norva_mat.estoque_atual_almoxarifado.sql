-- Stock of a material in a warehouse at the end of a day, as one scalar subquery over its
-- arguments (the material, the warehouse and the day, in order): the kept balance of the
-- position's latest month before the day's month (norva_mat.saldo_mensal), plus the movements
-- from that month's start to the end of the day (none when the day is its month's last); null
-- when an argument is null. The arguments and the days worked out from them are computed once
-- per call (the fenced subqueries a and p).
SELECT coalesce((SELECT s.quantidade_final FROM norva_mat.saldo_mensal s
                  WHERE s.codigo_material = p.material AND s.codigo_almoxarifado = p.almoxarifado
                    AND s.mes < p.inicio_mes
                  ORDER BY s.mes DESC LIMIT 1), 0)
     + CASE WHEN p.inicio_mes = p.fim THEN 0
            ELSE coalesce((SELECT sum(CASE m.tipo_movimento WHEN 'E' THEN m.quantidade ELSE -m.quantidade END)
                             FROM norva_mat.movimento_estoque m
                            WHERE m.codigo_material = p.material AND m.codigo_almoxarifado = p.almoxarifado
                              AND m.data >= p.inicio_mes AND m.data < p.fim), 0) END
  FROM (SELECT a.material, a.almoxarifado, date_trunc('day', a.dia) + interval '1 day' AS fim,
               date_trunc('month', date_trunc('day', a.dia) + interval '1 day') AS inicio_mes
          FROM (SELECT CAST(@ARGUMENT_1@ AS numeric) AS material, CAST(@ARGUMENT_2@ AS numeric) AS almoxarifado,
                       CAST(@ARGUMENT_3@ AS timestamp) AS dia OFFSET 0) a
         WHERE a.material IS NOT NULL AND a.almoxarifado IS NOT NULL AND a.dia IS NOT NULL OFFSET 0) p
