-- The schema norva_dialect, which holds what the translation of the Oracle dialect calls beyond
-- orafce, and its routines that read the session's NLS settings.

CREATE SCHEMA IF NOT EXISTS norva_dialect

-- The date routines that statements call with dates they compute (LAST_DAY, ADD_MONTHS,
-- MONTHS_BETWEEN, the conversions in the session's format) are PL/pgSQL, compiled once per
-- session: the planner writes an SQL function into a statement only when each argument it reads
-- more than once is cheap, and runs it as a function otherwise, which costs more than PL/pgSQL.
-- TO_CHAR of a date with a format, TO_DATE of a text, TRUNC and ROUND of dates and the routines
-- for texts and numbers are SQL: statements call them on every row with a column or a literal,
-- and written into the statement (its plan kept for the session) they cost no call at all.
--
-- The routines below are called only from inside the date routines: they are plain SQL
-- expressions, which the planner writes into their callers' expressions once per session, so
-- that a call of TO_CHAR or TO_DATE costs no further call to read the settings.
--
-- The session's NLS settings; Oracle's defaults while they are unset.
CREATE OR REPLACE FUNCTION norva_dialect.date_format() RETURNS text LANGUAGE sql STABLE AS $$
SELECT coalesce(nullif(current_setting('norva.nls_date_format', true), ''), '@DEFAULT_DATE_FORMAT@')
$$

CREATE OR REPLACE FUNCTION norva_dialect.date_language() RETURNS text LANGUAGE sql STABLE AS $$
SELECT upper(coalesce(nullif(current_setting('norva.nls_date_language', true), ''), '@DEFAULT_DATE_LANGUAGE@'))
$$

-- The month names of both languages, upper case, as SQL arrays of literals.
CREATE OR REPLACE FUNCTION norva_dialect.month_name(month integer, abbreviated boolean) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT CASE WHEN norva_dialect.date_language() = '@NLS_DATE_LANGUAGE@'
            THEN (CASE WHEN abbreviated THEN @BRAZILIAN_MONTH_ABBREVIATIONS@ ELSE @BRAZILIAN_MONTH_NAMES@ END)[month]
            ELSE (CASE WHEN abbreviated THEN @DEFAULT_MONTH_ABBREVIATIONS@ ELSE @DEFAULT_MONTH_NAMES@ END)[month] END
$$

-- The width a full month name is padded to without FM: the widest name of the language.
CREATE OR REPLACE FUNCTION norva_dialect.month_width() RETURNS integer LANGUAGE sql STABLE AS $$
SELECT CASE WHEN norva_dialect.date_language() = '@NLS_DATE_LANGUAGE@' THEN @BRAZILIAN_MONTH_WIDTH@ ELSE @DEFAULT_MONTH_WIDTH@ END
$$
