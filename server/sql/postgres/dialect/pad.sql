-- LPAD or RPAD, as @SIDE@ says: a width below 0 counts as 0, an empty answer is null.

CREATE OR REPLACE FUNCTION norva_dialect.@SIDE@(value text, width numeric, filler text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT nullif(pg_catalog.@SIDE@(value, greatest(trunc(width), 0)::integer, filler), '')
$$

CREATE OR REPLACE FUNCTION norva_dialect.@SIDE@(value numeric, width numeric, filler text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.@SIDE@(norva_dialect.to_char(value), width, filler)
$$
