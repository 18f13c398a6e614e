-- The role norva_user (NOLOGIN), made once; the session opener grants its tables to it, so it
-- comes before the routines.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'norva_user') THEN
    CREATE ROLE norva_user NOLOGIN;
  END IF;
END
$$
