-- LAST_DAY, ADD_MONTHS, MONTHS_BETWEEN, and TRUNC and ROUND of dates.

-- Date arithmetic, keeping the time of day as Oracle does.
CREATE OR REPLACE FUNCTION norva_dialect.last_day(value timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN date_trunc('month', value) + interval '1 month' - interval '1 day' + (value - date_trunc('day', value));
END
$$

CREATE OR REPLACE FUNCTION norva_dialect.last_day(value text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN norva_dialect.last_day(norva_dialect.to_date(value));
END
$$

-- From a month's last day to the target month's last day; else the same day, or the target
-- month's last day when it is shorter. A fraction of a month is dropped. (The month ends are
-- written out: LAST_DAY's call would cost more than the arithmetic.)
CREATE OR REPLACE FUNCTION norva_dialect.add_months(value timestamp, months numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    moved timestamp := value + make_interval(months => trunc(months)::integer);
BEGIN
    IF date_trunc('day', value) = date_trunc('month', value) + interval '1 month' - interval '1 day' THEN
        RETURN date_trunc('month', moved) + interval '1 month' - interval '1 day' + (value - date_trunc('day', value));
    END IF;
    RETURN moved;
END
$$

-- Whole months when both days are the same day of the month or both month ends; otherwise the
-- difference of the days and times counted in months of 31 days.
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
$$

-- TRUNC and ROUND of a date to the unit a format names; ORA-01899 for any other.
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
$$

CREATE OR REPLACE FUNCTION norva_dialect.trunc(value timestamp, format text DEFAULT 'DD') RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
SELECT date_trunc(norva_dialect.date_unit(format), value)
$$

-- Rounds up from noon, the 16th of the month, July, the second month of a quarter, half past.
CREATE OR REPLACE FUNCTION norva_dialect.round(value timestamp, format text DEFAULT 'DD') RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE norva_dialect.date_unit(format)
       WHEN 'day' THEN date_trunc('day', value + interval '12 hours')
       WHEN 'month' THEN date_trunc('month', value) + CASE WHEN extract(day FROM value) >= 16 THEN interval '1 month' ELSE interval '0' END
       WHEN 'year' THEN date_trunc('year', value) + CASE WHEN extract(month FROM value) >= 7 THEN interval '1 year' ELSE interval '0' END
       WHEN 'quarter' THEN date_trunc('quarter', value) + CASE WHEN extract(month FROM value - interval '1 month' + interval '16 days') > extract(month FROM date_trunc('quarter', value)) THEN interval '3 months' ELSE interval '0' END
       WHEN 'hour' THEN date_trunc('hour', value + interval '30 minutes')
       ELSE date_trunc('minute', value + interval '30 seconds') END
$$
