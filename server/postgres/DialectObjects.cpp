#include "server/postgres/DialectObjects.h"

#include "server/DateFormat.h"

namespace server {

namespace {

// An SQL array of the names, each a quoted literal.
QString textArray(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'');
    return QStringLiteral("ARRAY[") + quoted.join(u',') + u']';
}

int widest(const QStringList &names)
{
    int width = 0;
    for (const QString &name : names)
        width = std::max(width, int(name.size()));
    return width;
}

// The month names of both languages, taken from the same settings the embedded server uses.
QString monthNameFunction()
{
    const NlsSettings english = NlsSettings::oracleDefault(), brazilian = NlsSettings::brazilian();
    return QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.month_name(month integer, abbreviated boolean) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN CASE WHEN norva_dialect.date_language() = '%1'
                THEN (CASE WHEN abbreviated THEN %2 ELSE %3 END)[month]
                ELSE (CASE WHEN abbreviated THEN %4 ELSE %5 END)[month] END;
END
$$)sql")
        .arg(postgresNlsDateLanguage(), textArray(brazilian.monthAbbreviations), textArray(brazilian.monthNames),
             textArray(english.monthAbbreviations), textArray(english.monthNames));
}

// The width a full month name is padded to without FM: the widest name of the language.
QString monthWidthFunction()
{
    return QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.month_width() RETURNS integer LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN CASE WHEN norva_dialect.date_language() = '%1' THEN %2 ELSE %3 END;
END
$$)sql")
        .arg(postgresNlsDateLanguage())
        .arg(widest(NlsSettings::brazilian().monthNames))
        .arg(widest(NlsSettings::oracleDefault().monthNames));
}

} // namespace

QString postgresNlsDateFormat()
{
    return NlsSettings::brazilian().dateFormat;
}

QString postgresNlsDateLanguage()
{
    return QStringLiteral("BRAZILIAN PORTUGUESE");
}

QString postgresDefaultDateLanguage()
{
    return QStringLiteral("AMERICAN");
}

QStringList postgresDialectObjects()
{
    QStringList statements;
    statements << QStringLiteral("CREATE SCHEMA IF NOT EXISTS norva_dialect");
    // The date routines are PL/pgSQL, compiled once per session. The planner would read the body of
    // an SQL function again at every call it writes into a statement, and the module's statements
    // (one per material in a report) call them a few times each over a few rows: reading the bodies
    // cost more than running them. TRUNC and ROUND of dates and the routines for texts and numbers,
    // which a statement may well call on every row of a long scan, stay SQL, which runs fastest per
    // row.
    // The session's NLS settings; Oracle's defaults while they are unset.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.date_format() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN coalesce(nullif(current_setting('norva.nls_date_format', true), ''), '%1');
END
$$)sql")
                      .arg(NlsSettings::oracleDefault().dateFormat);
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.date_language() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN upper(coalesce(nullif(current_setting('norva.nls_date_language', true), ''), '%1'));
END
$$)sql")
                      .arg(postgresDefaultDateLanguage());
    statements << monthNameFunction() << monthWidthFunction();

    // TO_CHAR of a date: Oracle's elements as PostgreSQL writes them, except the month names (in
    // the session's language, cased as the element is written, MONTH padded unless FM), RR, and FM,
    // which in Oracle toggles fill mode for every element after it (PostgreSQL's FM reaches only the
    // next element, so each numeric element in fill mode gets its own).
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value timestamp, format text) RETURNS text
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
    -- Without month names, RR, FM or quoted text PostgreSQL reads the format as Oracle does.
    IF format !~* '(MON|RR|FM|")' THEN
        RETURN nullif(pg_catalog.to_char(value, format), '');
    END IF;
    -- Abbreviated month names among plain elements and punctuation (the report's "MON/YY"): each
    -- MON is a whole element there, written in place and cased as written. Upper case first: no
    -- name written so holds "Mon" or "mon", and no three-letter name cased "Xyz" holds "mon".
    IF format ~ '^([-/ .,:;]|MON|Mon|mon|YYYY|YY|MM|DD|HH24|MI|SS)*$' THEN
        name := norva_dialect.month_name(extract(month FROM value)::integer, true);
        RETURN nullif(pg_catalog.to_char(value, replace(replace(replace(format, 'MON', '"' || name || '"'),
                                                                 'Mon', '"' || initcap(name) || '"'),
                                                         'mon', '"' || lower(name) || '"')), '');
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
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value timestamp) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.to_char(value, norva_dialect.date_format());
END
$$)sql");
    // TO_CHAR of a number without a format: no trailing zeros, no zero before the point.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT regexp_replace(trim_scale(value)::text, '^(-?)0\.', '\1.')
$$)sql");
    // With a format: one place for the sign before the digits, unused leading places dropped, as the
    // embedded server writes it ("99" writes 1 as " 1").
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value numeric, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN upper(format) LIKE 'FM%' THEN pg_catalog.to_char(value, format)
            WHEN value < 0 THEN ltrim(pg_catalog.to_char(value, format))
            ELSE ' ' || ltrim(pg_catalog.to_char(value, format)) END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.to_char(value::numeric)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value double precision, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.to_char(value::numeric, format)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT value
$$)sql");
    // TO_DATE: the month names of the session's language read as month numbers, RR as YY.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value text, format text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    pattern text := upper(format);
    reading text := upper(value);
    month integer;
BEGIN
    IF value IS NULL OR format IS NULL THEN
        RETURN NULL;
    END IF;
    IF strpos(pattern, 'MON') > 0 THEN
        FOR month IN 1..12 LOOP
            reading := regexp_replace(reading, '\m' || norva_dialect.month_name(month, false) || '\M',
                                      lpad(month::text, 2, '0'), 'g');
        END LOOP;
        FOR month IN 1..12 LOOP
            reading := regexp_replace(reading, '\m' || norva_dialect.month_name(month, true) || '\M',
                                      lpad(month::text, 2, '0'), 'g');
        END LOOP;
        pattern := regexp_replace(pattern, 'MONTH|MON', 'MM', 'g');
    END IF;
    pattern := replace(replace(pattern, 'RRRR', 'YYYY'), 'RR', 'YY');
    RETURN pg_catalog.to_timestamp(reading, pattern)::timestamp(0);
END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.to_date(value, norva_dialect.date_format());
END
$$)sql");
    // A date given to TO_DATE goes through the session's format and back, as Oracle converts it.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_date(value timestamp) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.to_date(norva_dialect.to_char(value));
END
$$)sql");
    // A text with a format: a number when the format is a number's, else a date in the session's
    // format.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_char(value text, format text) RETURNS text
LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
    RETURN CASE WHEN upper(format) ~ '^(FM)?[90.,DG]+$' THEN norva_dialect.to_char(value::numeric, format)
                ELSE norva_dialect.to_char(norva_dialect.to_date(value), format) END;
END
$$)sql");

    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_number(value text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT trim(value)::numeric
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.to_number(value numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT value
$$)sql");

    // Date arithmetic, keeping the time of day as Oracle does.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.last_day(value timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN date_trunc('month', value) + interval '1 month' - interval '1 day' + (value - date_trunc('day', value));
END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.last_day(value text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.last_day(norva_dialect.to_date(value));
END
$$)sql");
    // From a month's last day to the target month's last day; else the same day, or the target
    // month's last day when it is shorter. A fraction of a month is dropped.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.add_months(value timestamp, months numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN CASE WHEN date_trunc('day', value) = date_trunc('day', norva_dialect.last_day(value))
                THEN norva_dialect.last_day(value + make_interval(months => trunc(months)::integer))
                ELSE value + make_interval(months => trunc(months)::integer) END;
END
$$)sql");
    // Whole months when both days are the same day of the month or both month ends; otherwise the
    // difference of the days and times counted in months of 31 days.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.months_between(later timestamp, earlier timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN (extract(year FROM later) - extract(year FROM earlier)) * 12 + extract(month FROM later) - extract(month FROM earlier)
           + CASE WHEN extract(day FROM later) = extract(day FROM earlier)
                       OR (date_trunc('day', later) = date_trunc('day', norva_dialect.last_day(later))
                           AND date_trunc('day', earlier) = date_trunc('day', norva_dialect.last_day(earlier)))
                  THEN 0
                  ELSE (extract(day FROM later) - extract(day FROM earlier)
                        + (extract(epoch FROM later - date_trunc('day', later))
                           - extract(epoch FROM earlier - date_trunc('day', earlier))) / 86400) / 31 END;
END
$$)sql");
    // TRUNC and ROUND of a date to the unit a format names; ORA-01899 for any other.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.date_unit(format text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    CASE upper(coalesce(format, 'DD'))
    WHEN 'DD', 'DDD', 'J' THEN RETURN 'day';
    WHEN 'MM', 'MON', 'MONTH', 'RM' THEN RETURN 'month';
    WHEN 'YYYY', 'YEAR', 'YYY', 'YY', 'Y', 'SYYYY', 'RRRR', 'RR' THEN RETURN 'year';
    WHEN 'Q' THEN RETURN 'quarter';
    WHEN 'HH', 'HH12', 'HH24' THEN RETURN 'hour';
    WHEN 'MI' THEN RETURN 'minute';
    ELSE RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END CASE;
END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.trunc(value timestamp, format text DEFAULT 'DD') RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
SELECT date_trunc(norva_dialect.date_unit(format), value)
$$)sql");
    // Rounds up from noon, the 16th of the month, July, the second month of a quarter, half past.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.round(value timestamp, format text DEFAULT 'DD') RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE norva_dialect.date_unit(format)
       WHEN 'day' THEN date_trunc('day', value + interval '12 hours')
       WHEN 'month' THEN date_trunc('month', value) + CASE WHEN extract(day FROM value) >= 16 THEN interval '1 month' ELSE interval '0' END
       WHEN 'year' THEN date_trunc('year', value) + CASE WHEN extract(month FROM value) >= 7 THEN interval '1 year' ELSE interval '0' END
       WHEN 'quarter' THEN date_trunc('quarter', value) + CASE WHEN extract(month FROM value - interval '1 month' + interval '16 days') > extract(month FROM date_trunc('quarter', value)) THEN interval '3 months' ELSE interval '0' END
       WHEN 'hour' THEN date_trunc('hour', value + interval '30 minutes')
       ELSE date_trunc('minute', value + interval '30 seconds') END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.trunc(value numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.trunc(value, trunc(places)::integer)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.round(value numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.round(value, trunc(places)::integer)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.trunc(value double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT norva_dialect.trunc(value::numeric, places)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.round(value double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
SELECT norva_dialect.round(value::numeric, places)
$$)sql");

    // Texts: place 0 is 1, a negative place counts from the end, an empty answer is null.
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.substr(value text, start numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN count < 1 THEN NULL
            WHEN trunc(start) < 0 AND -trunc(start) > char_length(value) THEN NULL
            ELSE nullif(pg_catalog.substr(value,
                                          CASE WHEN trunc(start) < 0 THEN char_length(value) + trunc(start)::integer + 1
                                               ELSE greatest(trunc(start)::integer, 1) END,
                                          trunc(count)::integer), '') END
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.substr(value text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(value, start, char_length(value))
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.substr(value numeric, start numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(norva_dialect.to_char(value), start, count)
$$)sql");
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.substr(value numeric, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.substr(norva_dialect.to_char(value), start)
$$)sql");
    for (const char *side : {"lpad", "rpad"}) {
        statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.%1(value text, width numeric, filler text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT nullif(pg_catalog.%1(value, greatest(trunc(width), 0)::integer, filler), '')
$$)sql").arg(QLatin1String(side));
        statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.%1(value numeric, width numeric, filler text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT norva_dialect.%1(norva_dialect.to_char(value), width, filler)
$$)sql").arg(QLatin1String(side));
    }
    statements << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION norva_dialect.chr(code numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT pg_catalog.chr(trunc(code)::integer)
$$)sql");

    statements << QStringLiteral("GRANT USAGE ON SCHEMA norva_dialect TO PUBLIC");
    statements << QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA norva_dialect TO PUBLIC");
    return statements;
}

} // namespace server
