-- Logins with least privilege.
--
-- Three logins work in an account set: the administrator (owns every object,
-- runs the upgrades), the user (back office and its SQL window) and the till
-- (the till's data exchange). Their names are machine settings, so a set does
-- not name them: grant_logins(user, till) below gives each what it needs, and
-- bookadmin runs it when it creates a set and after it upgrades one. A later
-- step that changes what a login needs replaces grant_logins.
--
-- Password hashes (czyda.pass, skyda.skypass, qx001.passw) are out of reach of
-- both logins: the user checks and sets passwords through the functions below,
-- which answer yes or no; the till copies its cashiers and pass code through
-- two views that only it may read, since it checks them offline.

-- The checks and writes run as the owner, with a search path no caller can
-- put objects ahead of. A password given as NULL counts as the empty one.
CREATE FUNCTION operator_password_ok(p_czyid citext, p_password text) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT pass LIKE '$2%' AND crypt(coalesce(p_password, ''), pass) = pass
                       FROM czyda WHERE czyid = p_czyid), false)
$$;

-- A new password travels as its hash, made by the program; the old one is
-- checked in the same statement that writes the new one.
CREATE FUNCTION require_password_hash(p_hash text) RETURNS void
    LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF p_hash IS NULL OR p_hash !~ '^\$2[abxy]\$[0-9][0-9]\$[./A-Za-z0-9]{53}$' THEN
        RAISE EXCEPTION 'not a password hash' USING ERRCODE = '22023';
    END IF;
END
$$;

CREATE FUNCTION set_operator_password(p_czyid citext, p_old text, p_new_hash text) RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM require_password_hash(p_new_hash);
    UPDATE czyda SET pass = p_new_hash
     WHERE czyid = p_czyid AND pass LIKE '$2%' AND crypt(coalesce(p_old, ''), pass) = pass;
    RETURN FOUND;
END
$$;

-- The operators window sets another operator's password without the old one
-- (清除密码): the user login only.
CREATE FUNCTION reset_operator_password(p_czyid citext, p_new_hash text) RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM require_password_hash(p_new_hash);
    UPDATE czyda SET pass = p_new_hash WHERE czyid = p_czyid;
    RETURN FOUND;
END
$$;

-- A cashier without a password (empty) matches only an empty entry.
CREATE FUNCTION cashier_password_ok(p_skyid citext, p_password text) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT CASE WHEN coalesce(skypass, '') = '' THEN coalesce(p_password, '') = ''
                                 ELSE skypass LIKE '$2%' AND crypt(coalesce(p_password, ''), skypass) = skypass END
                       FROM skyda WHERE skyid = p_skyid), false)
$$;

CREATE FUNCTION set_cashier_password(p_skyid citext, p_old text, p_new_hash text) RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM require_password_hash(p_new_hash);
    UPDATE skyda SET skypass = p_new_hash
     WHERE skyid = p_skyid
       AND CASE WHEN coalesce(skypass, '') = '' THEN coalesce(p_old, '') = ''
                ELSE skypass LIKE '$2%' AND crypt(coalesce(p_old, ''), skypass) = skypass END;
    RETURN FOUND;
END
$$;

-- The till settings row: the price-change switch and, when a hash is given,
-- the supervisor pass code; the row is made when there is none.
CREATE FUNCTION set_till_permission(p_passw_hash text, p_gj text) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF p_passw_hash IS NOT NULL THEN
        PERFORM require_password_hash(p_passw_hash);
    END IF;
    UPDATE qx001 SET gj = p_gj, passw = coalesce(p_passw_hash, passw);
    IF NOT FOUND THEN
        INSERT INTO qx001 (passw, gj) VALUES (p_passw_hash, p_gj);
    END IF;
END
$$;

-- What the till copies down to check offline: its cashiers with their hashes
-- and the supervisor pass code. Only the till login reads these.
CREATE VIEW till_skyda AS SELECT skyid, skyname, skypass FROM skyda;
CREATE VIEW till_qx001 AS SELECT passw, gj FROM qx001;

-- An uploaded sale line or member purchase posts into stock and points, which
-- the till login may not write itself: the posting runs as the owner.
ALTER FUNCTION spxs_t() SECURITY DEFINER SET search_path = public, pg_temp;
ALTER FUNCTION hyxs_t() SECURITY DEFINER SET search_path = public, pg_temp;

-- The privileges of the two logins, applied whole each time (a login that
-- does not exist is left out). Run by the owner of the set's objects.
CREATE FUNCTION grant_logins(p_user text, p_till text) RETURNS void
    LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    secret record;
    columns text;
BEGIN
    -- A restore without privileges gives every function to PUBLIC again.
    REVOKE ALL ON FUNCTION operator_password_ok(citext, text), set_operator_password(citext, text, text),
        reset_operator_password(citext, text), cashier_password_ok(citext, text),
        set_cashier_password(citext, text, text), set_till_permission(text, text),
        grant_logins(text, text) FROM PUBLIC;
    REVOKE ALL ON till_skyda, till_qx001 FROM PUBLIC;

    IF p_user IS NOT NULL AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_user) THEN
        EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', p_user);
        -- Rows only: no TRUNCATE, TRIGGER or REFERENCES.
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %I', p_user);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %I', p_user);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %I', p_user);
        -- The tables holding a hash: every column but the hash.
        FOR secret IN SELECT * FROM (VALUES ('czyda', 'pass'), ('skyda', 'skypass'), ('qx001', 'passw')) AS s(tbl, col)
        LOOP
            SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO columns
              FROM pg_attribute
             WHERE attrelid = secret.tbl::regclass AND attnum > 0 AND NOT attisdropped AND attname <> secret.col;
            EXECUTE format('REVOKE ALL ON %I FROM %I', secret.tbl, p_user);
            EXECUTE format('GRANT SELECT (%2$s), INSERT (%2$s), UPDATE (%2$s) ON %1$I TO %3$I',
                           secret.tbl, columns, p_user);
            EXECUTE format('GRANT DELETE ON %I TO %I', secret.tbl, p_user);
        END LOOP;
        EXECUTE format('REVOKE ALL ON till_skyda, till_qx001 FROM %I', p_user);
        EXECUTE format('GRANT EXECUTE ON FUNCTION operator_password_ok(citext, text), '
                       'set_operator_password(citext, text, text), reset_operator_password(citext, text), '
                       'cashier_password_ok(citext, text), set_cashier_password(citext, text, text), '
                       'set_till_permission(text, text) TO %I', p_user);
        -- Tables and sequences the owner makes later.
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM %I', p_user);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %I',
                       p_user);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %I',
                       p_user);
    END IF;

    IF p_till IS NOT NULL AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_till) THEN
        EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', p_till);
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %I', p_till);
        EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %I', p_till);
        -- What the exchange and the initial settings copy down, and the version check.
        EXECUTE format('GRANT SELECT ON syfkfs, spda, xscx_t, posprntx, hyda, qyda, schema_version, '
                       'till_skyda, till_qx001 TO %I', p_till);
        -- The next sale number of a till.
        EXECUTE format('GRANT SELECT (posid, xsid) ON spxs_m TO %I', p_till);
        -- The upload: sales, payments and member purchases with their markers.
        EXECUTE format('GRANT INSERT ON spxs_m, spxs_s, syfk, hyxf TO %I', p_till);
        EXECUTE format('GRANT SELECT, INSERT ON till_upload TO %I', p_till);
    END IF;
END
$$;

-- Sets upgraded here already have a user login: whoever holds rows of the
-- operators table other than the owner. bookadmin names both logins after the
-- upgrade; this keeps a set upgraded by other means from keeping the old rights.
DO $$
DECLARE
    grantee text;
BEGIN
    FOR grantee IN
        SELECT DISTINCT r.rolname
          FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a JOIN pg_roles r ON r.oid = a.grantee
         WHERE c.oid = 'czyda'::regclass AND a.grantee <> c.relowner AND a.privilege_type = 'INSERT'
    LOOP
        PERFORM grant_logins(grantee, NULL);
    END LOOP;
    PERFORM grant_logins(NULL, NULL);
END
$$;
