-- Documents of the demonstration data: per set one document of each kind the
-- single warehouse allows (no transfers), written as the windows write them
-- (header unapproved, lines with their arithmetic) and approved one statement
-- per document, so that the account set's triggers post them. Older sets are
-- then carried over into the archive tables, as the data carry-over does.
-- Included by demo.sql.

-- Document numbers: the day as yyyymmdd and a counter per kind and day.
CREATE TEMP TABLE doc_no (kind text, day date, n integer, PRIMARY KEY (kind, day));
CREATE FUNCTION pg_temp.doc_code(p_kind text, p_day date) RETURNS text
LANGUAGE sql AS $$
INSERT INTO doc_no AS d (kind, day, n) VALUES (p_kind, p_day, 1)
ON CONFLICT (kind, day) DO UPDATE SET n = d.n + 1
RETURNING to_char(d.day, 'YYYYMMDD') || lpad(d.n::text, 3, '0')
$$;

-- Every document made, for the carry-over into the archive tables.
CREATE TEMP TABLE made (kind text, code text, archived boolean);

-- Goods that documents pick: ordinary packed goods in use.
CREATE TEMP TABLE dg AS
SELECT row_number() OVER (ORDER BY code)::integer AS n, code, bzgg
FROM spda WHERE sybz = 1 AND zhsp = 0 AND czsp = 0;
CREATE UNIQUE INDEX ON dg (n);
ANALYZE dg;

-- The lines of the document being written: goods, packages, loose units, source.
CREATE TEMP TABLE stage (pos integer, spcode citext, js numeric, ss numeric, ddcode text);

-- Picks n different goods into the stage: js_lo .. js_hi packages each, and with
-- loose a few loose units as well.
CREATE FUNCTION pg_temp.stage_pick(key bigint, n integer, js_lo integer, js_hi integer, loose boolean)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    cnt integer := (SELECT max(d.n) FROM dg AS d);
    start integer := pg_temp.ri(60, key, 0, cnt - 1);
BEGIN
    TRUNCATE stage;
    INSERT INTO stage (pos, spcode, js, ss, ddcode)
    SELECT j, d.code, pg_temp.ri(61, key * 100 + j, js_lo, js_hi),
           CASE WHEN loose THEN pg_temp.ri(62, key * 100 + j, 1, least(d.bzgg::integer - 1, 5)) ELSE 0 END,
           NULL
    FROM generate_series(1, n) AS j
    JOIN dg AS d ON d.n = 1 + (start + (j - 1) * 37) % cnt;
    ANALYZE stage;
END
$$;

-- Header of a goods trade document (receipt, purchase return, delivery, sales return).
CREATE FUNCTION pg_temp.trade_doc(p_kind text, p_day date, p_party text, p_fplx text, p_bz text, p_archived boolean)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_code text := pg_temp.doc_code(p_kind, p_day);
BEGIN
    EXECUTE format('INSERT INTO %I (code, kdrq, kdr, fplx, %I, ck, ywy, zt, bz) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)',
                   lower(p_kind) || '001', CASE WHEN p_kind IN ('CGSH', 'CGTH') THEN 'ghs' ELSE 'kh' END)
        USING v_code, p_day::timestamp, '001', p_fplx, p_party, '01', '001', '未审核', p_bz;
    INSERT INTO made VALUES (p_kind, v_code, p_archived);
    RETURN v_code;
END
$$;

-- Lines of a goods trade document or an order from the stage: purchase at the
-- price without tax, sales at the wholesale price without tax; the amount is
-- quantity x price x (1 + tax rate / 100).
CREATE FUNCTION pg_temp.trade_lines(p_kind text, p_code text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    purchase boolean := p_kind IN ('CGDD', 'CGSH', 'CGTH');
    is_order boolean := p_kind IN ('CGDD', 'XSDD');
    with_cost boolean := p_kind IN ('XSCH', 'XSTH');
BEGIN
    EXECUTE format($q$
        INSERT INTO %I (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, kcsl %s %s)
        SELECT $1, s.code, s.name, s.jldw, s.bzgg, st.js, st.ss, s.bzgg * st.js + st.ss, p.dj, s.suilu,
               round((s.bzgg * st.js + st.ss) * p.dj * (1 + s.suilu / 100.0), 2), round(k.kcsl) %s %s
        FROM stage AS st
        JOIN spda AS s ON s.code = st.spcode
        LEFT JOIN spkcda AS k ON k.spcode = s.code AND k.ckcode = '01'
        CROSS JOIN LATERAL (SELECT CASE WHEN %L::boolean THEN s.wsjj
                                        ELSE round(s.pfj / (1 + s.suilu / 100.0), 2) END AS dj) AS p
        ORDER BY st.pos
    $q$, lower(p_kind) || '002',
         CASE WHEN is_order THEN '' ELSE ', ddcode' END, CASE WHEN with_cost THEN ', jhj' ELSE '' END,
         CASE WHEN is_order THEN '' ELSE ', st.ddcode' END, CASE WHEN with_cost THEN ', s.jhj' ELSE '' END,
         purchase)
        USING p_code;
END
$$;

-- An order (purchase or sales) with its lines from the stage.
CREATE FUNCTION pg_temp.order_doc(p_kind text, p_day date, p_party text, p_archived boolean)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_code text := pg_temp.doc_code(p_kind, p_day);
BEGIN
    EXECUTE format('INSERT INTO %I (code, kdrq, kdr, %I, jhrq, jhdz, ywy, bz) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
                   lower(p_kind) || '001', CASE WHEN p_kind = 'CGDD' THEN 'ghs' ELSE 'kh' END)
        USING v_code, p_day::timestamp, '001', p_party, (p_day + 3)::timestamp,
              CASE WHEN p_kind = 'CGDD' THEN '杭州市城东区人民路88号' ELSE (SELECT lxdz FROM khda WHERE code = p_party::citext) END,
              '张明', NULL::text;
    PERFORM pg_temp.trade_lines(p_kind, v_code);
    INSERT INTO made VALUES (p_kind, v_code, p_archived);
    RETURN v_code;
END
$$;

-- Stages the lines of a source document; with short, the first line one package short.
CREATE FUNCTION pg_temp.stage_from(p_lines text, p_code text, short boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    TRUNCATE stage;
    EXECUTE format($q$
        INSERT INTO stage (pos, spcode, js, ss, ddcode)
        SELECT row_number() OVER (ORDER BY id), spcode,
               js - CASE WHEN $2 AND id = (SELECT min(id) FROM %1$I WHERE code = $1) AND js > 1 THEN 1 ELSE 0 END,
               ss, code
        FROM %1$I WHERE code = $1
    $q$, p_lines) USING p_code::citext, short;
    ANALYZE stage;
END
$$;

-- A return of a few loose units of the first lines of a receipt or delivery.
CREATE FUNCTION pg_temp.stage_return(p_lines text, p_code text, key bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    TRUNCATE stage;
    EXECUTE format($q$
        INSERT INTO stage (pos, spcode, js, ss, ddcode)
        SELECT pos, spcode, 0, pg_temp.ri(63, $2 * 10 + pos, 1, 3), $1
        FROM (SELECT row_number() OVER (ORDER BY id) AS pos, spcode FROM %I WHERE code = $1) AS l
        WHERE pos <= 2
    $q$, p_lines) USING p_code::citext, key;
    ANALYZE stage;
END
$$;

-- A settlement (purchase payment or sales collection) of part of one document.
CREATE FUNCTION pg_temp.settle_doc(p_kind text, p_day date, p_party text, p_source text, p_share numeric,
                                   p_archived boolean)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_code text := pg_temp.doc_code(p_kind, p_day);
    src text := CASE WHEN p_kind = 'CGFK' THEN 'cgsh001' ELSE 'xsch001' END;
    total numeric;
    settled numeric;
    amount numeric;
BEGIN
    EXECUTE format('SELECT zje, yfje FROM %I WHERE code = $1', src) INTO total, settled USING p_source::citext;
    amount := round((total - settled) * p_share, 2);
    EXECUTE format('INSERT INTO %I (code, %I, fkfs, fkje, ywy, kdrq, kdr, %I, bz, zt) '
                   'VALUES ($1, $2, $3, $4, $5, $6, $7, 0, NULL, $8)',
                   lower(p_kind) || '001', CASE WHEN p_kind = 'CGFK' THEN 'ghs' ELSE 'kh' END,
                   CASE WHEN p_kind = 'CGFK' THEN 'yfk' ELSE 'ysk' END)
        USING v_code, p_party, CASE WHEN p_kind = 'CGFK' THEN '汇款' ELSE '现金' END, amount, '001',
              p_day::timestamp, '001', '未审核';
    EXECUTE format('INSERT INTO %I (code, cgdh, djje, yfje, fkje, bz) VALUES ($1, $2, $3, $4, $5, NULL)',
                   lower(p_kind) || '002')
        USING v_code, p_source, total, settled, amount;
    INSERT INTO made VALUES (p_kind, v_code, p_archived);
    RETURN v_code;
END
$$;

-- A stock document (direct receipt, material issue or return, loss or gain,
-- assembly, dismantling) with its lines from the stage at cost price.
CREATE FUNCTION pg_temp.stock_doc(p_kind text, p_day date, p_lx text, p_bz text, p_archived boolean)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v_code text := pg_temp.doc_code(p_kind, p_day);
BEGIN
    IF p_kind = 'SYD' THEN
        INSERT INTO syd001 (code, kdrq, dkr, ck, ywy, lx, bz, zt)
        VALUES (v_code, p_day, '001', '01', '001', p_lx, p_bz, '未审核');
    ELSE
        EXECUTE format('INSERT INTO %I (code, kdrq, dkr, ck, ywy, bz, zt) VALUES ($1, $2, $3, $4, $5, $6, $7)',
                       lower(p_kind) || '001')
            USING v_code, p_day::timestamp, '001', '01', '001', p_bz, '未审核';
    END IF;
    EXECUTE format($q$
        INSERT INTO %I (code, spcode, spname, jldw, bzgg, js, ss, sl, jhj, je)
        SELECT $1, s.code, s.name, s.jldw, s.bzgg, st.js, st.ss, s.bzgg * st.js + st.ss, s.jhj,
               round((s.bzgg * st.js + st.ss) * s.jhj, 2)
        FROM stage AS st JOIN spda AS s ON s.code = st.spcode
        ORDER BY st.pos
    $q$, lower(p_kind) || '002') USING v_code;
    INSERT INTO made VALUES (p_kind, v_code, p_archived);
    RETURN v_code;
END
$$;

-- Approval as the approve command writes it: state, approver and date in one
-- statement on one unapproved header; the kind's trigger posts it.
CREATE FUNCTION pg_temp.approve(p_kind text, p_code text, p_day date) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    EXECUTE format('UPDATE %I SET zt = $1, shr = $2, shrq = $3 WHERE code = $4 AND zt = $5', lower(p_kind) || '001')
        USING '审核入账', 'SYSTEM', p_day::timestamp, p_code::citext, '未审核';
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n <> 1 THEN
        RAISE EXCEPTION 'document % % was not approved', p_kind, p_code;
    END IF;
END
$$;

-- One set of documents around one day: purchase order, receipt against it,
-- purchase return, payment; sales order, delivery against it, sales return,
-- collection; direct receipt, material issue and return, loss, gain, assembly
-- and dismantling. Live sets leave the purchase order partly received and add
-- two unapproved drafts.
CREATE FUNCTION pg_temp.make_set(s integer, archived boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    p gp;
    key bigint := s * 2 + CASE WHEN archived THEN 1 ELSE 0 END;
    base date;
    supplier text;
    customer text;
    doc text;
    src text;
    combos text[];
BEGIN
    SELECT * INTO p FROM gp;
    base := CASE WHEN archived THEN p.as_of - 80 + ((s - 1) * 7) % 20
                 ELSE p.as_of - 27 + ((s - 1) * 7) % 18 END;
    supplier := (10001 + (s - 1) % p.n_suppliers)::text;
    customer := (10001 + pg_temp.ri(70, key, 0, p.n_customers - 1))::text;
    combos := ARRAY(SELECT code FROM combo ORDER BY n);

    -- Purchasing.
    PERFORM pg_temp.stage_pick(key * 10 + 1, 5, 2, 8, false);
    src := pg_temp.order_doc('CGDD', base, supplier, archived);
    PERFORM pg_temp.stage_from('cgdd002', src, NOT archived);
    doc := pg_temp.trade_doc('CGSH', base + 2, supplier, '增值税发票', NULL, archived);
    PERFORM pg_temp.trade_lines('CGSH', doc);
    PERFORM pg_temp.approve('CGSH', doc, base + 2);
    src := doc;
    PERFORM pg_temp.stage_return('cgsh002', src, key);
    doc := pg_temp.trade_doc('CGTH', base + 4, supplier, '增值税发票', '包装破损退回', archived);
    PERFORM pg_temp.trade_lines('CGTH', doc);
    PERFORM pg_temp.approve('CGTH', doc, base + 4);
    doc := pg_temp.settle_doc('CGFK', base + 6, supplier, src, 0.6, archived);
    PERFORM pg_temp.approve('CGFK', doc, base + 6);

    -- Wholesale.
    PERFORM pg_temp.stage_pick(key * 10 + 2, 4, 1, 3, false);
    src := pg_temp.order_doc('XSDD', base + 1, customer, archived);
    PERFORM pg_temp.stage_from('xsdd002', src, false);
    doc := pg_temp.trade_doc('XSCH', base + 3, customer, '普通发票', NULL, archived);
    PERFORM pg_temp.trade_lines('XSCH', doc);
    PERFORM pg_temp.approve('XSCH', doc, base + 3);
    src := doc;
    PERFORM pg_temp.stage_return('xsch002', src, key + 1000);
    doc := pg_temp.trade_doc('XSTH', base + 5, customer, '普通发票', '客户退货', archived);
    PERFORM pg_temp.trade_lines('XSTH', doc);
    PERFORM pg_temp.approve('XSTH', doc, base + 5);
    doc := pg_temp.settle_doc('XSSK', base + 7, customer, src, 0.5, archived);
    PERFORM pg_temp.approve('XSSK', doc, base + 7);

    -- Stock documents.
    PERFORM pg_temp.stage_pick(key * 10 + 3, 4, 1, 3, false);
    doc := pg_temp.stock_doc('SPRK', base + 1, NULL, '赠品入库', archived);
    PERFORM pg_temp.approve('SPRK', doc, base + 1);
    PERFORM pg_temp.stage_pick(key * 10 + 4, 3, 0, 0, true);
    doc := pg_temp.stock_doc('CKLL', base + 2, NULL, '门店自用', archived);
    PERFORM pg_temp.approve('CKLL', doc, base + 2);
    PERFORM pg_temp.stage_pick(key * 10 + 5, 2, 0, 0, true);
    doc := pg_temp.stock_doc('CKTL', base + 3, NULL, '领用未用退回', archived);
    PERFORM pg_temp.approve('CKTL', doc, base + 3);
    PERFORM pg_temp.stage_pick(key * 10 + 6, 2, 0, 0, true);
    doc := pg_temp.stock_doc('SYD', base + 4, '报损', '过期报损', archived);
    PERFORM pg_temp.approve('SYD', doc, base + 4);
    PERFORM pg_temp.stage_pick(key * 10 + 7, 1, 0, 0, true);
    doc := pg_temp.stock_doc('SYD', base + 4, '报溢', '盘点报溢', archived);
    PERFORM pg_temp.approve('SYD', doc, base + 4);

    TRUNCATE stage;
    INSERT INTO stage VALUES (1, combos[1 + s % 3], 0, 2 + s % 3, NULL);
    ANALYZE stage;
    doc := pg_temp.stock_doc('SPZZ', base + 5, NULL, '组装礼盒', archived);
    PERFORM pg_temp.approve('SPZZ', doc, base + 5);
    TRUNCATE stage;
    INSERT INTO stage VALUES (1, combos[1 + (s + 1) % 3], 0, 1, NULL);
    ANALYZE stage;
    doc := pg_temp.stock_doc('SPCX', base + 6, NULL, '拆散礼盒', archived);
    PERFORM pg_temp.approve('SPCX', doc, base + 6);

    IF NOT archived THEN
        PERFORM pg_temp.stage_pick(key * 10 + 8, 3, 1, 4, false);
        doc := pg_temp.trade_doc('CGSH', base + 8, supplier, '增值税发票', '待验收', archived);
        PERFORM pg_temp.trade_lines('CGSH', doc);
        PERFORM pg_temp.stage_pick(key * 10 + 9, 2, 1, 2, false);
        doc := pg_temp.trade_doc('XSCH', base + 9, customer, '收据', '待发货', archived);
        PERFORM pg_temp.trade_lines('XSCH', doc);
    END IF;
END
$$;

-- Carries the archived sets over: rows copied whole into the archive tables,
-- then the live headers deleted (their lines go with them).
CREATE FUNCTION pg_temp.carry_over() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    k text;
BEGIN
    FOREACH k IN ARRAY ARRAY['CGDD', 'CGSH', 'CGTH', 'CGFK', 'XSDD', 'XSCH', 'XSTH', 'XSSK',
                             'SPRK', 'CKLL', 'CKTL', 'SYD', 'SPZZ', 'SPCX'] LOOP
        EXECUTE format('INSERT INTO %I SELECT * FROM %I WHERE code IN (SELECT code FROM made WHERE kind = $1 AND archived) ORDER BY id',
                       lower(k) || '001bak', lower(k) || '001') USING k;
        EXECUTE format('INSERT INTO %I SELECT * FROM %I WHERE code IN (SELECT code FROM made WHERE kind = $1 AND archived) ORDER BY id',
                       lower(k) || '002bak', lower(k) || '002') USING k;
        EXECUTE format('DELETE FROM %I WHERE code IN (SELECT code FROM made WHERE kind = $1 AND archived)',
                       lower(k) || '001') USING k;
    END LOOP;
END
$$;

-- Stock corrections: per live set one document setting two goods to the
-- quantity found on the shelf.
CREATE FUNCTION pg_temp.make_corrections() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    p gp;
    s integer;
    v_code text;
    v_day date;
BEGIN
    SELECT * INTO p FROM gp;
    FOR s IN 1 .. p.n_sets LOOP
        v_day := p.as_of - 2 - (s - 1) % 10;
        v_code := pg_temp.doc_code('KCGZ', v_day);
        PERFORM pg_temp.stage_pick(s * 10 + 7000, 2, 0, 0, false);
        INSERT INTO kcgz001 (code, kdrq, dkr, ck, ywy, bz, zt)
        VALUES (v_code, v_day, '001', '01', '001', '货架实点更正', '未审核');
        INSERT INTO kcgz002 (code, spcode, spname, jldw, bzgg, kcsl, gzsl, yksl)
        SELECT v_code, sp.code, sp.name, sp.jldw, sp.bzgg, k.kcsl, c.gzsl, c.gzsl - k.kcsl
        FROM stage AS st
        JOIN spda AS sp ON sp.code = st.spcode
        JOIN spkcda AS k ON k.spcode = sp.code AND k.ckcode = '01'
        CROSS JOIN LATERAL (SELECT greatest(0, k.kcsl + pg_temp.ri(64, s * 10 + st.pos, -3, 2)) AS gzsl) AS c
        ORDER BY st.pos;
        INSERT INTO made VALUES ('KCGZ', v_code, false);
        PERFORM pg_temp.approve('KCGZ', v_code, v_day);
    END LOOP;
END
$$;

-- The stock count: one count document for part of the goods of the count list,
-- counted at retail price, approved.
CREATE FUNCTION pg_temp.make_count() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    p gp;
    v_code text;
BEGIN
    SELECT * INTO p FROM gp;
    v_code := pg_temp.doc_code('SPSJ', p.as_of);
    PERFORM pg_temp.stage_pick(9999, least(20 * p.n_sets, 2000), 0, 0, false);
    INSERT INTO spsj001 (code, kdrq, dkr, ck, ywy, bz, zt)
    VALUES (v_code, p.as_of, '001', '01', NULL, '月末盘点', '未审核');
    INSERT INTO spsj002 (code, spcode, spname, jldw, bzgg, js, ss, sl, jhj, je, barcode)
    SELECT v_code, sp.code, sp.name, sp.jldw, sp.bzgg, floor(c.sl / sp.bzgg), c.sl - floor(c.sl / sp.bzgg) * sp.bzgg,
           c.sl, sp.lsj, round(c.sl * sp.lsj, 2), sp.barcode
    FROM stage AS st
    JOIN spda AS sp ON sp.code = st.spcode
    JOIN pdzcb AS z ON z.spcode = sp.code AND z.ckcode = '01'
    CROSS JOIN LATERAL (SELECT greatest(0, z.sl + CASE WHEN pg_temp.rnd(65, st.pos) < 0.8 THEN 0
                                                      ELSE pg_temp.ri(66, st.pos, -2, 1) END) AS sl) AS c
    ORDER BY st.pos;
    INSERT INTO made VALUES ('SPSJ', v_code, false);
    PERFORM pg_temp.approve('SPSJ', v_code, p.as_of);
END
$$;

-- Older sets first (then carried over), then the live ones.
DO $$
DECLARE
    s integer;
BEGIN
    FOR s IN 1 .. (SELECT n_sets FROM gp) LOOP
        PERFORM pg_temp.make_set(s, true);
    END LOOP;
    PERFORM pg_temp.carry_over();
    FOR s IN 1 .. (SELECT n_sets FROM gp) LOOP
        PERFORM pg_temp.make_set(s, false);
    END LOOP;
END
$$;
