-- A server of an earlier version, whose database every login could reach: before that ends
-- (rights.sql), the logins it has, the role's members, are given the database, so that none of
-- its users is locked out. Logins made from now on get only their own database.

DO $$
DECLARE
  login regrole;
BEGIN
  IF has_database_privilege('public', current_database(), 'CONNECT') THEN
    FOR login IN SELECT m.member::regrole FROM pg_catalog.pg_auth_members m WHERE m.roleid = 'norva_user'::regrole LOOP
      EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %s', current_database(), login);
    END LOOP;
  END IF;
END
$$
