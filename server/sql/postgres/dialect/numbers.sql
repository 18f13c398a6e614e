-- TRUNC and ROUND of numbers to whole places.

CREATE OR REPLACE FUNCTION norva_dialect.trunc(value numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.trunc(value, trunc(places)::integer)
$$

CREATE OR REPLACE FUNCTION norva_dialect.round(value numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.round(value, trunc(places)::integer)
$$

CREATE OR REPLACE FUNCTION norva_dialect.trunc(value double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT norva_dialect.trunc(value::numeric, places)
$$

CREATE OR REPLACE FUNCTION norva_dialect.round(value double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT norva_dialect.round(value::numeric, places)
$$
