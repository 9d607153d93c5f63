-- Till uploads land exactly once, and sale numbers of every till fit their lines.
--
-- till_upload: one row per till row taken over from a till by the data
-- exchange, keyed by the till file's own identity (random, made with the file),
-- the till table and the till row's id (never reused in that file). The row and
-- its marker commit together; a till that finds its marker only deletes its row.
-- Heads keep their sale number, so a member purchase can wait for its head.
CREATE TABLE till_upload (
    till    uuid NOT NULL,
    tbl     text NOT NULL CHECK (tbl = ANY (ARRAY['spxs_m', 'spxs_s', 'syfk', 'hyxf'])),
    till_id bigint NOT NULL,
    xsid    vc15,
    at      timestamp(3) NOT NULL DEFAULT now(),
    CONSTRAINT PK_till_upload PRIMARY KEY (till, tbl, till_id)
);
CREATE INDEX till_upload_head ON till_upload (till, xsid) WHERE tbl = 'spxs_m';

-- Sale numbers are up to 15 characters in heads; lines, payments and their
-- archive take the same. Views and triggers reading these columns are set
-- aside and made again unchanged around the change (views with their grants).
DO $$
DECLARE
    v record;
    g record;
    tr record;
BEGIN
    CREATE TEMP TABLE widen_triggers ON COMMIT DROP AS
    SELECT t.tgname, t.tgrelid::regclass::text AS tbl, pg_get_triggerdef(t.oid) AS def
      FROM pg_trigger t
     WHERE NOT t.tgisinternal
       AND t.tgrelid IN ('spxs_s'::regclass, 'syfk'::regclass, 'xsbak002'::regclass)
       AND EXISTS (SELECT 1 FROM pg_depend d
                    WHERE d.classid = 'pg_trigger'::regclass AND d.objid = t.oid
                      AND d.refobjid = t.tgrelid
                      AND d.refobjsubid = (SELECT a.attnum FROM pg_attribute a
                                            WHERE a.attrelid = t.tgrelid AND a.attname = 'xsid'));

    CREATE TEMP TABLE widen_views ON COMMIT DROP AS
    WITH RECURSIVE deps(oid, depth) AS (
        SELECT DISTINCT r.ev_class, 1
          FROM pg_depend d
          JOIN pg_rewrite r ON r.oid = d.objid
         WHERE d.classid = 'pg_rewrite'::regclass
           AND d.refclassid = 'pg_class'::regclass
           AND d.refobjid IN ('spxs_s'::regclass, 'syfk'::regclass, 'xsbak002'::regclass)
           AND r.ev_class NOT IN ('spxs_s'::regclass, 'syfk'::regclass, 'xsbak002'::regclass)
        UNION ALL
        SELECT r.ev_class, deps.depth + 1
          FROM deps
          JOIN pg_depend d ON d.refobjid = deps.oid AND d.refclassid = 'pg_class'::regclass
                          AND d.classid = 'pg_rewrite'::regclass
          JOIN pg_rewrite r ON r.oid = d.objid
         WHERE r.ev_class <> deps.oid
    )
    SELECT c.oid, max(deps.depth) AS depth, c.oid::regclass::text AS name,
           pg_get_viewdef(c.oid) AS def, c.relacl, c.relowner,
           obj_description(c.oid, 'pg_class') AS note
      FROM deps JOIN pg_class c ON c.oid = deps.oid
     WHERE c.relkind = 'v'
     GROUP BY c.oid;

    FOR v IN SELECT * FROM widen_views ORDER BY depth DESC LOOP
        EXECUTE format('DROP VIEW IF EXISTS %s', v.name);
    END LOOP;
    FOR tr IN SELECT * FROM widen_triggers LOOP
        EXECUTE format('DROP TRIGGER %I ON %s', tr.tgname, tr.tbl);
    END LOOP;

    ALTER TABLE spxs_s ALTER COLUMN xsid TYPE vc15;
    ALTER TABLE syfk ALTER COLUMN xsid TYPE vc15;
    ALTER TABLE xsbak002 ALTER COLUMN xsid TYPE vc15;

    FOR tr IN SELECT * FROM widen_triggers LOOP
        EXECUTE tr.def;
    END LOOP;

    FOR v IN SELECT * FROM widen_views ORDER BY depth LOOP
        EXECUTE format('CREATE VIEW %s AS %s', v.name, v.def);
        IF v.note IS NOT NULL THEN
            EXECUTE format('COMMENT ON VIEW %s IS %L', v.name, v.note);
        END IF;
        CONTINUE WHEN v.relacl IS NULL;
        FOR g IN SELECT a.grantee, a.privilege_type
                   FROM aclexplode(v.relacl) a
                  WHERE a.grantee <> v.relowner LOOP
            IF g.grantee = 0 THEN
                EXECUTE format('GRANT %s ON %s TO PUBLIC', g.privilege_type, v.name);
            ELSE
                EXECUTE format('GRANT %s ON %s TO %I', g.privilege_type, v.name,
                               (SELECT rolname FROM pg_roles WHERE oid = g.grantee));
            END IF;
        END LOOP;
    END LOOP;
END
$$;
