-- The till permission row. The supervisor pass code is chosen when the template
-- is built (psql variable supervisor_code, from the build setting
-- SHOPSYS_SUPERVISOR_CODE) and stored as a bcrypt hash, which the tills check.
-- Without the variable on the command line, the build's settings file beside
-- this script supplies it.
\if :{?supervisor_code}
\else
\ir template-settings.sql
\endif

SELECT set_config('shopsys.supervisor_code', :'supervisor_code', true) AS supervisor_code_set \gset

DO $$
BEGIN
    IF current_setting('shopsys.supervisor_code') !~ '^[0-9]{4}$' THEN
        RAISE EXCEPTION 'the supervisor pass code must be four digits';
    END IF;
END
$$;

INSERT INTO qx001 (passw, gj)
VALUES (crypt(current_setting('shopsys.supervisor_code'), gen_salt('bf')), NULL);

SELECT set_config('shopsys.supervisor_code', '', true) AS supervisor_code_set \gset
\unset supervisor_code_set
