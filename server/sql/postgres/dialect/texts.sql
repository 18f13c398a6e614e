-- SUBSTR: place 0 is 1, a negative place counts from the end, an empty answer is null.

CREATE OR REPLACE FUNCTION norva_dialect.substr(value text, start numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN count < 1 THEN NULL
            WHEN trunc(start) < 0 AND -trunc(start) > char_length(value) THEN NULL
            ELSE nullif(pg_catalog.substr(value,
                                          CASE WHEN trunc(start) < 0 THEN char_length(value) + trunc(start)::integer + 1
                                               ELSE greatest(trunc(start)::integer, 1) END,
                                          trunc(count)::integer), '') END
$$

CREATE OR REPLACE FUNCTION norva_dialect.substr(value text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(value, start, char_length(value))
$$

CREATE OR REPLACE FUNCTION norva_dialect.substr(value numeric, start numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(norva_dialect.to_char(value), start, count)
$$

CREATE OR REPLACE FUNCTION norva_dialect.substr(value numeric, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(norva_dialect.to_char(value), start)
$$
