-- CHR of a code, its fraction dropped.
CREATE OR REPLACE FUNCTION norva_dialect.chr(code numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT pg_catalog.chr(trunc(code)::integer)
$$
