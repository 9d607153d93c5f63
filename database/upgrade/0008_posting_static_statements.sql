-- Posting by static statements; order states once per statement.
--
-- Approving a 1,000-line receipt ran the purchase order-state trigger once per
-- order line it served, and built its stock and order-progress updates as
-- dynamic SQL, planned anew at every approval. The stock and order-progress
-- updates are now static statements, whose plans the session keeps; the
-- order-state triggers run once per updating statement over the lines it
-- changed. The rows posted and the order states are the same.

-- Adds p_sign times the line quantities (sl) of document p_code in line table
-- p_lines to the stock of warehouse p_ck, the lines summed per goods. One
-- static statement over every line table: the branch of p_lines is the only
-- one read (the others' conditions are false before any row is read).
CREATE OR REPLACE FUNCTION stock_post_lines(p_lines text, p_code citext, p_ck citext, p_sign integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_ck IS NULL THEN
        RETURN;
    END IF;
    UPDATE spkcda k SET kcsl = k.kcsl + p_sign * l.sl
      FROM (SELECT spcode, sum(sl) AS sl
              FROM (SELECT spcode, sl FROM cgsh002 WHERE p_lines = 'cgsh002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM cgth002 WHERE p_lines = 'cgth002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM xsch002 WHERE p_lines = 'xsch002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM xsth002 WHERE p_lines = 'xsth002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM sprk002 WHERE p_lines = 'sprk002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM cktl002 WHERE p_lines = 'cktl002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM ckll002 WHERE p_lines = 'ckll002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM ckdd002 WHERE p_lines = 'ckdd002' AND code = p_code
                    UNION ALL SELECT spcode, sl FROM syd002 WHERE p_lines = 'syd002' AND code = p_code) AS lines
             WHERE sl IS NOT NULL
             GROUP BY spcode) l
     WHERE k.ckcode = p_ck AND k.spcode = l.spcode;
END
$$;

-- Adds the line quantities of document p_code (line table p_lines) to the
-- served quantity shsl of the order lines in p_orders: for each source order
-- (ddcode) and goods, the order line of that goods with the highest id. Each
-- line finds its order line first and the quantities are summed per order
-- line after, which groups by row instead of by case-insensitive codes.
CREATE OR REPLACE FUNCTION order_post_progress(p_lines text, p_orders text, p_code citext)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CASE p_lines || ' ' || p_orders
    WHEN 'cgsh002 cgdd002' THEN
        WITH m AS (SELECT l.sl, d.id, d.ctid AS row_id, max(d.id) OVER (PARTITION BY l.ctid) AS newest
                     FROM cgsh002 l JOIN cgdd002 d ON d.code = l.ddcode AND d.spcode = l.spcode
                    WHERE l.code = p_code AND l.sl IS NOT NULL)
        UPDATE cgdd002 d SET shsl = coalesce(d.shsl, 0) + s.sl
          FROM (SELECT row_id, sum(sl) AS sl FROM m WHERE id = newest GROUP BY row_id) s
         WHERE d.ctid = s.row_id;
    WHEN 'xsch002 xsdd002' THEN
        WITH m AS (SELECT l.sl, d.id, d.ctid AS row_id, max(d.id) OVER (PARTITION BY l.ctid) AS newest
                     FROM xsch002 l JOIN xsdd002 d ON d.code = l.ddcode AND d.spcode = l.spcode
                    WHERE l.code = p_code AND l.sl IS NOT NULL)
        UPDATE xsdd002 d SET shsl = coalesce(d.shsl, 0) + s.sl
          FROM (SELECT row_id, sum(sl) AS sl FROM m WHERE id = newest GROUP BY row_id) s
         WHERE d.ctid = s.row_id;
    END CASE;
END
$$;

-- Order states. A trigger that sees the statement's rows cannot have a column
-- list, yet the state follows exactly the updates whose column list names shsl
-- (as the per-row triggers did, whether or not the value changed). So a
-- statement trigger with the column list marks the statement, and the trigger
-- over the updated rows, which fires after it (same event, name order), acts
-- only on a marked statement and clears the mark.
CREATE FUNCTION order_state_mark() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('shopsys.' || TG_TABLE_NAME || '_shsl_written', 'on', true);
    RETURN NULL;
END
$$;

-- True when the statement of the order lines p_table was marked; takes the mark.
CREATE FUNCTION order_state_take_mark(p_table text) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('shopsys.' || p_table || '_shsl_written', true) IS DISTINCT FROM 'on' THEN
        RETURN false;
    END IF;
    PERFORM set_config('shopsys.' || p_table || '_shsl_written', 'off', true);
    RETURN true;
END
$$;

-- Purchase orders: over-served lines are cut back (in the whole table), then
-- each order of an updated line closes when no line has 0 < shsl < sl.
CREATE OR REPLACE FUNCTION cgupzt() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NOT order_state_take_mark(TG_TABLE_NAME) THEN
        RETURN NULL;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM updated_lines) THEN
        RETURN NULL;
    END IF;
    -- count(*), not EXISTS: the planner then reads the small partial index
    -- instead of scanning the table for a row that is rarely there.
    IF (SELECT count(*) FROM cgdd002 WHERE shsl > sl AND shsl <> sl::numeric(18,0)) > 0 THEN
        PERFORM cgdd_cut_over_served();
    END IF;
    UPDATE cgdd001 h SET zt = '执行完毕'
     WHERE h.code IN (SELECT code FROM updated_lines) AND h.zt::text IS DISTINCT FROM '执行完毕'
       AND NOT EXISTS (SELECT 1 FROM cgdd002 l WHERE l.code = h.code AND l.sl > l.shsl AND l.shsl <> 0);
    RETURN NULL;
END
$$;

-- Sales orders: each order of an updated line whose shsl is above 0 closes
-- when no line has shsl <> sl with shsl not 0.
CREATE OR REPLACE FUNCTION xsupzt() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NOT order_state_take_mark(TG_TABLE_NAME) THEN
        RETURN NULL;
    END IF;
    UPDATE xsdd001 h SET zt = '执行完毕'
     WHERE h.code IN (SELECT code FROM updated_lines WHERE shsl > 0) AND h.zt::text IS DISTINCT FROM '执行完毕'
       AND NOT EXISTS (SELECT 1 FROM xsdd002 l WHERE l.code = h.code AND l.sl <> l.shsl AND l.shsl <> 0);
    RETURN NULL;
END
$$;

DROP TRIGGER cgupzt ON cgdd002;
DROP TRIGGER xsupzt ON xsdd002;

-- The cut-back runs with shopsys.cgupzt_active set and is not marked.
CREATE TRIGGER cgupzt AFTER UPDATE OF shsl ON cgdd002
    FOR EACH STATEMENT WHEN (current_setting('shopsys.cgupzt_active', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION order_state_mark();
CREATE TRIGGER cgupzt_state AFTER UPDATE ON cgdd002 REFERENCING NEW TABLE AS updated_lines
    FOR EACH STATEMENT EXECUTE FUNCTION cgupzt();
CREATE TRIGGER xsupzt AFTER UPDATE OF shsl ON xsdd002
    FOR EACH STATEMENT EXECUTE FUNCTION order_state_mark();
CREATE TRIGGER xsupzt_state AFTER UPDATE ON xsdd002 REFERENCING NEW TABLE AS updated_lines
    FOR EACH STATEMENT EXECUTE FUNCTION xsupzt();
