-- Every role may call the dialect's routines.

GRANT USAGE ON SCHEMA norva_dialect TO PUBLIC

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA norva_dialect TO PUBLIC
