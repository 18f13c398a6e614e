-- The schema norva_dialect, which holds what the translation of the Oracle dialect calls beyond
-- orafce, and its routines that read the session's NLS settings.

CREATE SCHEMA IF NOT EXISTS norva_dialect

-- The date routines are PL/pgSQL, compiled once per session. The planner would read the body of
-- an SQL function again at every call it writes into a statement, and the module's statements
-- (one per material in a report) call them a few times each over a few rows: reading the bodies
-- cost more than running them. TRUNC and ROUND of dates and the routines for texts and numbers,
-- which a statement may well call on every row of a long scan, stay SQL, which runs fastest per
-- row.
--
-- The session's NLS settings; Oracle's defaults while they are unset.
CREATE OR REPLACE FUNCTION norva_dialect.date_format() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN coalesce(nullif(current_setting('norva.nls_date_format', true), ''), '@DEFAULT_DATE_FORMAT@');
END
$$

CREATE OR REPLACE FUNCTION norva_dialect.date_language() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN upper(coalesce(nullif(current_setting('norva.nls_date_language', true), ''), '@DEFAULT_DATE_LANGUAGE@'));
END
$$

-- The month names of both languages, upper case, as SQL arrays of literals.
CREATE OR REPLACE FUNCTION norva_dialect.month_name(month integer, abbreviated boolean) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN CASE WHEN norva_dialect.date_language() = '@NLS_DATE_LANGUAGE@'
                THEN (CASE WHEN abbreviated THEN @BRAZILIAN_MONTH_ABBREVIATIONS@ ELSE @BRAZILIAN_MONTH_NAMES@ END)[month]
                ELSE (CASE WHEN abbreviated THEN @DEFAULT_MONTH_ABBREVIATIONS@ ELSE @DEFAULT_MONTH_NAMES@ END)[month] END;
END
$$

-- The width a full month name is padded to without FM: the widest name of the language.
CREATE OR REPLACE FUNCTION norva_dialect.month_width() RETURNS integer LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN CASE WHEN norva_dialect.date_language() = '@NLS_DATE_LANGUAGE@' THEN @BRAZILIAN_MONTH_WIDTH@ ELSE @DEFAULT_MONTH_WIDTH@ END;
END
$$
