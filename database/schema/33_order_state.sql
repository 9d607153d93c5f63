-- Order state: an order becomes "执行完毕" when none of its lines is partly
-- served. A line nothing was served against (shsl 0) does not keep the order
-- open.

-- Purchase orders (cgupzt): after served quantities change, lines served
-- beyond their ordered quantity are cut back to it (in the whole table), then
-- the order of the changed line closes when no line has 0 < shsl < sl.
--
-- The cut-back updates CGDD002 again; it must not fire cgupzt once more (that
-- would check, and could close, the orders of the lines it cut back, and with
-- a fractional ordered quantity it would never end). It therefore runs with
-- shopsys.cgupzt_active set, which the trigger's WHEN clause tests. shsl holds
-- whole numbers: a line whose shsl already is its ordered quantity as shsl
-- can hold it (2.5 stored as 3) is left alone.

-- Partial indexes keep both look-ups to the few lines that match.
CREATE INDEX cgdd002_over_served ON cgdd002 (id) WHERE shsl > sl;
CREATE INDEX cgdd002_part_served ON cgdd002 (code) WHERE sl > shsl AND shsl <> 0;
CREATE INDEX xsdd002_part_served ON xsdd002 (code) WHERE sl <> shsl AND shsl <> 0;

-- The setting is switched in the body, not by a SET clause of the function: a
-- SET clause with a custom setting cannot be restored by a non-superuser (the
-- login that creates account sets from the carried backups).
CREATE FUNCTION cgdd_cut_over_served() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('shopsys.cgupzt_active', 'on', true);
    UPDATE cgdd002 SET shsl = sl WHERE shsl > sl AND shsl <> sl::numeric(18,0);
    PERFORM set_config('shopsys.cgupzt_active', 'off', true);
END
$$;

-- The state is compared as plain text (it is never a matter of letter case),
-- and an order already done is not looked at again: both run once per
-- changed line.
CREATE FUNCTION cgupzt() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    -- count(*), not EXISTS: the planner then reads the small partial index
    -- instead of scanning the table for a row that is rarely there.
    IF (SELECT count(*) FROM cgdd002 WHERE shsl > sl AND shsl <> sl::numeric(18,0)) > 0 THEN
        PERFORM cgdd_cut_over_served();
    END IF;
    UPDATE cgdd001 SET zt = '执行完毕'
     WHERE code = NEW.code AND zt::text IS DISTINCT FROM '执行完毕'
       AND NOT EXISTS (SELECT 1 FROM cgdd002 WHERE code = NEW.code AND sl > shsl AND shsl <> 0);
    RETURN NULL;
END
$$;
CREATE TRIGGER cgupzt AFTER UPDATE OF shsl ON cgdd002
    FOR EACH ROW WHEN (current_setting('shopsys.cgupzt_active', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION cgupzt();

-- Sales orders (xsupzt): when a line's served quantity is written and above 0,
-- the order closes when no line has shsl <> sl with shsl not 0. There is no
-- cut-back: an over-delivered line keeps the order open.
CREATE FUNCTION xsupzt() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE xsdd001 SET zt = '执行完毕'
     WHERE code = NEW.code AND zt::text IS DISTINCT FROM '执行完毕'
       AND NOT EXISTS (SELECT 1 FROM xsdd002 WHERE code = NEW.code AND sl <> shsl AND shsl <> 0);
    RETURN NULL;
END
$$;
CREATE TRIGGER xsupzt AFTER UPDATE OF shsl ON xsdd002
    FOR EACH ROW WHEN (NEW.shsl > 0)
    EXECUTE FUNCTION xsupzt();
