-- TO_CHAR, TO_DATE and TO_NUMBER with Oracle's answers.

-- TO_CHAR of a date, element by element, for any format: Oracle's elements as PostgreSQL writes
-- them, except the month names (in the session's language, cased as the element is written, MONTH
-- padded unless FM), RR, and FM, which in Oracle toggles fill mode for every element after it
-- (PostgreSQL's FM reaches only the next element, so each numeric element in fill mode gets its
-- own).
CREATE OR REPLACE FUNCTION norva_dialect.to_char_elements(value timestamp, format text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    pattern text := '';
    place integer := 1;
    rest text;
    name text;
    fill boolean := false; -- fill mode (FM): no padding
    quoted integer;
    element integer;
    unit text;
BEGIN
    IF value IS NULL OR format IS NULL THEN
        RETURN NULL;
    END IF;
    WHILE place <= char_length(format) LOOP
        rest := substr(format, place);
        IF left(rest, 1) = '"' THEN
            quoted := strpos(substr(rest, 2), '"');
            quoted := CASE WHEN quoted = 0 THEN char_length(rest) ELSE quoted + 1 END;
            pattern := pattern || left(rest, quoted);
            place := place + quoted;
        ELSIF upper(left(rest, 2)) = 'FM' THEN
            fill := NOT fill;
            place := place + 2;
        ELSIF upper(left(rest, 3)) = 'MON' THEN
            element := CASE WHEN upper(left(rest, 5)) = 'MONTH' THEN 5 ELSE 3 END;
            name := norva_dialect.month_name(extract(month FROM value)::integer, element = 3);
            IF substr(rest, 2, 1) <> upper(substr(rest, 2, 1)) THEN
                name := CASE WHEN left(rest, 1) = upper(left(rest, 1)) THEN initcap(name) ELSE lower(name) END;
            END IF;
            IF element = 5 AND NOT fill THEN
                name := rpad(name, norva_dialect.month_width());
            END IF;
            pattern := pattern || '"' || name || '"';
            place := place + element;
        ELSIF upper(left(rest, 4)) = 'RRRR' THEN
            pattern := pattern || CASE WHEN fill THEN 'FM' ELSE '' END || 'YYYY';
            place := place + 4;
        ELSIF upper(left(rest, 2)) = 'RR' THEN
            pattern := pattern || CASE WHEN fill THEN 'FM' ELSE '' END || 'YY';
            place := place + 2;
        ELSE
            unit := substring(upper(rest) FROM '^(HH24|HH12|YYYY|DDD|YYY|HH|DD|MM|YY|MI|SS|D|Y)');
            IF unit IS NULL THEN
                pattern := pattern || left(rest, 1);
                place := place + 1;
            ELSE
                pattern := pattern || CASE WHEN fill THEN 'FM' ELSE '' END || left(rest, char_length(unit));
                place := place + char_length(unit);
            END IF;
        END IF;
    END LOOP;
    RETURN nullif(pg_catalog.to_char(value, pattern), '');
END
$$

-- TO_CHAR of a date. The formats statements write (numbers, punctuation, month abbreviations) are read by an SQL
-- expression, which the planner writes into the calling statement: with the format a literal,
-- it keeps only the branch that format takes, and nothing is called per row. A call whose date
-- is itself costly to compute is not written in, and runs as a function. Every other format
-- goes element by element (above).
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value timestamp, format text) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT CASE WHEN format !~* '(MON|RR|FM|")' -- PostgreSQL reads the format as Oracle does
            THEN nullif(pg_catalog.to_char(value, format), '')
            -- Month abbreviations among plain elements and punctuation (the report's "MON/YY"): each
            -- MON is a whole element there, written in place and cased as written. Upper case
            -- first: no name written so holds "Mon" or "mon", and no three-letter name cased "Xyz"
            -- holds "mon".
            WHEN format ~ '^([-/ .,:;]|MON|Mon|mon|YYYY|YY|MM|DD|HH24|MI|SS)*$'
            THEN nullif(pg_catalog.to_char(value, replace(replace(replace(format,
                      'MON', '"' || norva_dialect.month_name(extract(month FROM value)::integer, true) || '"'),
                      'Mon', '"' || initcap(norva_dialect.month_name(extract(month FROM value)::integer, true)) || '"'),
                      'mon', '"' || lower(norva_dialect.month_name(extract(month FROM value)::integer, true)) || '"')), '')
            ELSE norva_dialect.to_char_elements(value, format) END
$$

-- In the session's format. (PL/pgSQL: inside, the date is a plain parameter, so the call with
-- the format is written into its expression whatever the caller passes.)
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value timestamp) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.to_char(value, norva_dialect.date_format());
END
$$

-- TO_CHAR of a number without a format: no trailing zeros, no zero before the point.
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT regexp_replace(trim_scale(value)::text, '^(-?)0\.', '\1.')
$$

-- With a format: one place for the sign before the digits, unused leading places dropped, as the
-- embedded server writes it ("99" writes 1 as " 1").
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value numeric, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN upper(format) LIKE 'FM%' THEN pg_catalog.to_char(value, format)
            WHEN value < 0 THEN ltrim(pg_catalog.to_char(value, format))
            ELSE ' ' || ltrim(pg_catalog.to_char(value, format)) END
$$

CREATE OR REPLACE FUNCTION norva_dialect.to_char(value double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.to_char(value::numeric)
$$

CREATE OR REPLACE FUNCTION norva_dialect.to_char(value double precision, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.to_char(value::numeric, format)
$$

CREATE OR REPLACE FUNCTION norva_dialect.to_char(value text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT value
$$

-- TO_DATE with month names in the format: each name of the session's language is read as its
-- month's number.
CREATE OR REPLACE FUNCTION norva_dialect.to_date_names(value text, format text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    pattern text := upper(format);
    reading text := upper(value);
    month integer;
BEGIN
    IF value IS NULL OR format IS NULL THEN
        RETURN NULL;
    END IF;
    FOR month IN 1..12 LOOP
        reading := regexp_replace(reading, '\m' || norva_dialect.month_name(month, false) || '\M',
                                  lpad(month::text, 2, '0'), 'g');
    END LOOP;
    FOR month IN 1..12 LOOP
        reading := regexp_replace(reading, '\m' || norva_dialect.month_name(month, true) || '\M',
                                  lpad(month::text, 2, '0'), 'g');
    END LOOP;
    pattern := regexp_replace(pattern, 'MONTH|MON', 'MM', 'g');
    pattern := replace(replace(pattern, 'RRRR', 'YYYY'), 'RR', 'YY');
    RETURN pg_catalog.to_timestamp(reading, pattern)::timestamp(0);
END
$$

-- TO_DATE: the month names of the session's language read as month numbers, RR as YY. A format
-- without month names is an SQL expression the planner writes into the calling statement (see
-- TO_CHAR of a date); one with them is read by norva_dialect.to_date_names.
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value text, format text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
SELECT CASE WHEN strpos(upper(format), 'MON') = 0
            THEN pg_catalog.to_timestamp(upper(value), replace(replace(upper(format), 'RRRR', 'YYYY'), 'RR', 'YY'))::timestamp(0)
            ELSE norva_dialect.to_date_names(value, format) END
$$

-- In the session's format.
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value text) RETURNS timestamp LANGUAGE sql STABLE AS $$
SELECT norva_dialect.to_date(value, norva_dialect.date_format())
$$

-- A date given to TO_DATE goes through the session's format and back, as Oracle converts it.
-- (PL/pgSQL: each step reads plain parameters, so both calls are written into its expressions.)
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value timestamp) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE
    format text := norva_dialect.date_format();
    shown text := norva_dialect.to_char(value, format);
BEGIN
    RETURN norva_dialect.to_date(shown, format);
END
$$

-- A text with a format: a number when the format is a number's, else a date in the session's
-- format.
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value text, format text) RETURNS text
LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
    day timestamp;
BEGIN
    IF upper(format) ~ '^(FM)?[90.,DG]+$' THEN
        RETURN norva_dialect.to_char(value::numeric, format);
    END IF;
    day := norva_dialect.to_date(value);
    RETURN norva_dialect.to_char(day, format);
END
$$

CREATE OR REPLACE FUNCTION norva_dialect.to_number(value text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT trim(value)::numeric
$$

CREATE OR REPLACE FUNCTION norva_dialect.to_number(value numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT value
$$
