-- Demonstration data of one sample supermarket, written into a new account set
-- (the schema with its seed rows, nothing else):
--
--   psql -v seed=1 -v scale=1 -v as_of=2026-11-30 -d ACCOUNT_SET -f demo.sql
--
-- seed        any whole number; the same seed (and the same other settings) gives
--             the same rows, down to identity numbers
-- scale       multiplies the counts of the sample (1: 1177 goods, 306 customers,
--             1327 till sales with 1814 lines, one live and one archived set of
--             documents)
-- as_of       the last business day; documents and sales lie in the weeks before
-- goods       optional: number of goods instead of 1177 x scale
-- sale_lines  optional: number of till sale lines instead of 1814 x scale (the
--             number of sales follows in the same ratio)
--
-- Everything is set-based SQL run inside the account set, and every posting goes
-- through the account set's own triggers: documents are written unapproved and
-- then approved one statement per document, till sales are inserted as the till
-- upload does (heads, member purchases, lines, payments), so stock, balances,
-- order progress, settled amounts and member points are what the system itself
-- would have posted. Random choices come from hashint8extended() of the seed and
-- a row number, which is stable across servers and runs (hash partitioning
-- relies on it), so no state is carried between rows and any row can be made on
-- its own.
\set ON_ERROR_STOP 1
\if :{?seed}
\else
\set seed 1
\endif
\if :{?scale}
\else
\set scale 1
\endif
\if :{?as_of}
\else
\set as_of 2026-11-30
\endif
\if :{?goods}
\else
\set goods 0
\endif
\if :{?sale_lines}
\else
\set sale_lines 0
\endif

SET client_min_messages = warning;
-- Short statements over fresh temporary tables: compiling them costs more than it saves.
SET jit = off;
BEGIN;

\ir vocabulary.sql

-- The counts of this run.
CREATE TEMP TABLE gp AS
SELECT seed, as_of, scale,
       greatest(200, CASE WHEN goods_wanted > 0 THEN goods_wanted ELSE round(1177 * scale)::integer END) AS n_goods,
       least(89999, greatest(1, round(306 * scale)::integer)) AS n_customers,
       least(89999, greatest(1, round(scale)::integer)) AS n_suppliers,
       greatest(1, round(scale)::integer) AS n_members,
       greatest(1, round(scale)::integer) AS n_sets,
       greatest(1, CASE WHEN lines_wanted > 0 THEN lines_wanted ELSE round(1814 * scale)::integer END) AS n_lines,
       greatest(1, CASE WHEN lines_wanted > 0 THEN round(lines_wanted * 1327.0 / 1814)::integer
                        ELSE round(1327 * scale)::integer END) AS n_sales
FROM (SELECT :'seed'::bigint AS seed, :'as_of'::date AS as_of, :'scale'::numeric AS scale,
             :'goods'::integer AS goods_wanted, :'sale_lines'::integer AS lines_wanted) AS s;

DO $$
BEGIN
    IF (SELECT scale <= 0 FROM gp) THEN
        RAISE EXCEPTION 'the scale of the demonstration data must be above 0';
    END IF;
    IF EXISTS (SELECT 1 FROM spda) OR EXISTS (SELECT 1 FROM qyda) OR EXISTS (SELECT 1 FROM ckda) THEN
        RAISE EXCEPTION 'the demonstration data needs a new, empty account set';
    END IF;
END
$$;

-- rnd(k, i): a number in [0, 1) for stream k and row i under the run's seed.
SELECT set_config('demo.seed', :'seed', true) AS demo_seed_set \gset
DO $$
BEGIN
    EXECUTE format($f$
        CREATE FUNCTION pg_temp.rnd(k integer, i bigint) RETURNS double precision
        LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
        'SELECT ((hashint8extended(i, %s::bigint * 1000003 + k) >> 11) & 9007199254740991)::double precision
                / 9007199254740992.0'
    $f$, current_setting('demo.seed')::bigint);
END
$$;

-- ri(k, i, lo, hi): a whole number from lo to hi.
CREATE FUNCTION pg_temp.ri(k integer, i bigint, lo integer, hi integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT lo + floor(pg_temp.rnd(k, i) * (hi - lo + 1))::integer';

-- An EAN-13 code: the twelve digits given and their check digit.
CREATE FUNCTION pg_temp.ean13(body text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT body || ((10 - (SELECT sum(substr(body, p, 1)::integer * CASE WHEN p % 2 = 0 THEN 3 ELSE 1 END)
                       FROM generate_series(1, 12) AS p) % 10) % 10)::text
$$;

-- Pinyin initials by the GB2312 code ranges, as the goods editor writes them.
CREATE FUNCTION pg_temp.pybm(name text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    letters CONSTANT text := 'ABCDEFGHJKLMNOPQRSTWXYZ';
    upper_bounds CONSTANT integer[] := ARRAY[
        x'B0C4'::integer, x'B2C0'::integer, x'B4ED'::integer, x'B6E9'::integer, x'B7A1'::integer,
        x'B8C0'::integer, x'B9FD'::integer, x'BBF6'::integer, x'BFA5'::integer, x'C0AB'::integer,
        x'C2E7'::integer, x'C4C2'::integer, x'C5B5'::integer, x'C5BD'::integer, x'C6D9'::integer,
        x'C8BA'::integer, x'C8F5'::integer, x'CBF9'::integer, x'CDD9'::integer, x'CEF3'::integer,
        x'D1B8'::integer, x'D4D0'::integer, x'D7F9'::integer];
    result text := '';
    ch text;
    gbk bytea;
    c integer;
    n integer;
BEGIN
    FOREACH ch IN ARRAY regexp_split_to_array(name, '') LOOP
        IF ascii(ch) < 128 THEN
            result := result || ch;
            CONTINUE;
        END IF;
        gbk := convert_to(ch, 'GBK');
        c := get_byte(gbk, 0) * 256 + get_byte(gbk, 1);
        IF c < x'B0A1'::integer OR c > x'D7F9'::integer THEN
            result := result || ' ';
            CONTINUE;
        END IF;
        n := 1;
        WHILE c > upper_bounds[n] LOOP
            n := n + 1;
        END LOOP;
        result := result || substr(letters, n, 1);
    END LOOP;
    RETURN left(result, 50);
END
$$;

-- A till amount rounded to a tenth, halves to the even neighbour.
CREATE FUNCTION pg_temp.r10(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN x * 10 - floor(x * 10) = 0.5
            THEN (floor(x * 10) + (floor(x * 10)::bigint % 2)) / 10
            ELSE round(x, 1) END
$$;

-- A person's name and a mobile number for row i of stream k.
CREATE FUNCTION pg_temp.person(k integer, i bigint) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT (SELECT word FROM v_surname WHERE n = pg_temp.ri(k, i, 1, 30))
    || (SELECT word FROM v_given WHERE n = pg_temp.ri(k + 1, i, 1, 30))
$$;
CREATE FUNCTION pg_temp.mobile(k integer, i bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT (ARRAY['139', '138', '137', '136', '135', '158', '159', '186', '187', '188', '130', '131', '132', '155', '189'])
           [pg_temp.ri(k, i, 1, 15)] || lpad(pg_temp.ri(k + 1, i, 0, 99999999)::text, 8, '0')
$$;
CREATE FUNCTION pg_temp.address(k integer, i bigint, city text) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT city || (SELECT word FROM v_district WHERE n = pg_temp.ri(k, i, 1, 8))
            || (SELECT word FROM v_street WHERE n = pg_temp.ri(k + 1, i, 1, 15))
            || pg_temp.ri(k + 2, i, 1, 388)::text || '号'
$$;

-- ------------------------------------------------------------------ organisation
INSERT INTO qyda (code, name, dz, dh, cz, lxr, qylx, bz)
VALUES ('01', '惠佳超市示范店', '杭州市城东区人民路88号', '0571-86001234', '0571-86001235', '陈建国', '超市',
        '示范账套');

-- The one warehouse, which is also the till warehouse.
INSERT INTO ckda (code, name, dz, dh, cz, lxr, cklx, bz)
VALUES ('01', '总仓', '杭州市城东区人民路88号', '0571-86001236', NULL, '陈建国', '仓库', NULL);
INSERT INTO posck (code) VALUES ('01');

INSERT INTO bmda (bmname) VALUES ('营业部');
INSERT INTO ryda (code, name, bm, xb, csrq, xl, dh, zz, sfzhm, rzrq, zw, jbgz, ywybz, zzbz, fgzbz, bz)
SELECT '001', '张明', '营业部', '男', '1986-05-12', '大专', pg_temp.mobile(500, 1),
       '杭州市城东区解放路16号', NULL, as_of - 900, '业务主管', 4500, 1, 1, 1, NULL
FROM gp;

-- A second operator with the template's initial password and the daily rights.
INSERT INTO czyda (czyid, czyname) VALUES ('001', '李娜');
INSERT INTO menu (czyid, czyname, menuname)
SELECT '001', '李娜', menuname
FROM (SELECT menuname, ctid FROM menu WHERE czyid = 'SYSTEM') AS m
WHERE menuname NOT IN ('操作员档案', '数据转结', '查询分析器', '合并货品档案', '库存更正单')
ORDER BY ctid;

-- Cashiers with the empty password, stored as a bcrypt hash like every password.
-- The salt comes from the seed, so the same seed gives the same rows.
INSERT INTO skyda (skyid, skyname, skypass)
SELECT c.id, c.name, crypt('', '$2a$06$' || substr(md5(gp.seed::text || '/' || c.id), 1, 22))
FROM gp, (VALUES ('001', '王芳'), ('002', '刘洋')) AS c(id, name)
ORDER BY c.id;

-- ------------------------------------------------------------------ trees
INSERT INTO lbda (lbid, lbname, sjlbid)
SELECT lbid, lbname, 0 FROM v_top ORDER BY lbid;
INSERT INTO lbda (lbid, lbname, sjlbid)
SELECT lbid, lbname, top FROM v_leaf ORDER BY lbid;

INSERT INTO dqda (dqid, dqname, sjdqid)
SELECT dqid, dqname, parent FROM v_region ORDER BY dqid;

-- ------------------------------------------------------------------ parties
CREATE TEMP TABLE v_city AS
SELECT row_number() OVER (ORDER BY dqid)::integer AS n, dqname, area_code
FROM v_region WHERE parent <> 0;

INSERT INTO ghsda (code, name, dq, lxr, lxdh, cz, lxdz, bz, qc, rq, ye)
SELECT (10000 + i)::text,
       rtrim(c.dqname, '市') || w.word
           || (ARRAY['食品批发有限公司', '商贸有限公司', '日用品批发部', '副食品配送中心'])[1 + ((i - 1) / 600) % 4]
           || CASE WHEN i > 2400 THEN '(' || ((i - 1) / 2400 + 1)::text || ')' ELSE '' END,
       c.dqname, pg_temp.person(10, i), pg_temp.mobile(12, i),
       c.area_code || '-' || pg_temp.ri(14, i, 20000000, 89999999)::text,
       pg_temp.address(16, i, c.dqname), NULL, 0, gp.as_of - 700 + pg_temp.ri(19, i, 0, 100), 0
FROM gp, generate_series(1, gp.n_suppliers) AS i
JOIN v_city AS c ON c.n = 1 + (i + 2) % 20
JOIN v_shopword AS w ON w.n = 1 + ((i - 1) / 20 + 6) % 30
ORDER BY i;

INSERT INTO khda (code, name, dq, lxr, lxdh, cz, lxdz, bz, qc, rq, ye)
SELECT (10000 + i)::text,
       rtrim(c.dqname, '市') || w.word || k.word
           || CASE WHEN i > 4800 THEN '(' || ((i - 1) / 4800 + 1)::text || ')' ELSE '' END,
       c.dqname, pg_temp.person(20, i), pg_temp.mobile(22, i),
       CASE WHEN pg_temp.rnd(24, i) < 0.3
            THEN c.area_code || '-' || pg_temp.ri(25, i, 20000000, 89999999)::text END,
       pg_temp.address(26, i, c.dqname), NULL, 0, gp.as_of - 600 + pg_temp.ri(29, i, 0, 500), 0
FROM gp, generate_series(1, gp.n_customers) AS i
JOIN v_city AS c ON c.n = 1 + (i - 1) % 20
JOIN v_shopword AS w ON w.n = 1 + ((i - 1) / 20) % 30
JOIN v_shopkind AS k ON k.n = 1 + ((i - 1) / 600) % 8
ORDER BY i;

INSERT INTO hyda (code, name, lxdh, lxdz, zcrq, yxq, bz, jf)
SELECT '9' || lpad(i::text, 9, '0'), pg_temp.person(30, i), pg_temp.mobile(32, i),
       pg_temp.address(34, i, '杭州市'), gp.as_of - 200 + pg_temp.ri(37, i, 0, 100),
       gp.as_of + 365, NULL, 0
FROM gp, generate_series(1, gp.n_members) AS i
ORDER BY i;

-- ------------------------------------------------------------------ goods
CREATE TEMP TABLE v_leafn AS
SELECT row_number() OVER (ORDER BY lbid)::integer AS ln, l.*,
       cardinality(bases) AS nb, cardinality(specs) AS ns
FROM v_leaf AS l;

CREATE TEMP TABLE v_origin (n integer, word text);
INSERT INTO v_origin
SELECT n, w FROM unnest('{山东,广东,浙江,江苏,河南,四川,福建,湖北,黑龙江,云南,河北,安徽}'::text[])
    WITH ORDINALITY AS t(w, n);

-- Ordinary goods 1 .. n-3, round the leaves of the tree; the last three are
-- combined goods (gift sets) made of ordinary goods.
CREATE TEMP TABLE g AS
SELECT i, l.lbid, l.lbname, l.unit, l.tax, l.weighed, l.price_lo, l.price_hi,
       b.word AS brand,
       l.bases[1 + (k % l.nb)] AS base,
       l.specs[1 + ((k / l.nb) % l.ns)] AS spec,
       CASE WHEN l.weighed THEN 1 ELSE l.packs[pg_temp.ri(41, i, 1, cardinality(l.packs))] END AS bzgg
FROM gp, generate_series(1, gp.n_goods - 3) AS i
JOIN v_leafn AS l ON l.ln = 1 + (i - 1) % 53
CROSS JOIN LATERAL (SELECT (i - 1) / 53 AS k) AS kk
JOIN v_brand AS b ON b.n = 1 + (pg_temp.ri(40, l.lbid * 100000 + kk.k / (l.nb * l.ns), 0, 19) + kk.k / (l.nb * l.ns)) % 20;

-- The two goods on promotion (the first goods of two leaves).
CREATE TEMP TABLE promo AS
SELECT i, n FROM (VALUES (1, 1), (10, 2)) AS p(i, n);

-- Prices (with tax, in yuan), flags and the opening stock before the tills' demand.
ALTER TABLE g ADD COLUMN code text, ADD COLUMN jhj numeric, ADD COLUMN lsj numeric, ADD COLUMN hyj numeric,
    ADD COLUMN cxj numeric, ADD COLUMN cxbz integer, ADD COLUMN sybz integer, ADD COLUMN qckc numeric;
UPDATE g SET code = (100000 + i)::text,
             jhj = round(price_lo + (price_hi - price_lo) * pg_temp.rnd(42, i)::numeric ^ 1.5, 1);
UPDATE g SET lsj = greatest(round(jhj * (1.12 + 0.25 * pg_temp.rnd(43, i)::numeric), 1), jhj + 0.1);
UPDATE g SET hyj = greatest(round(lsj * 0.95, 1), jhj),
             cxj = CASE WHEN i IN (SELECT i FROM promo) THEN round(lsj * 0.85, 1) ELSE 0 END,
             cxbz = CASE WHEN i IN (SELECT i FROM promo) THEN 1 ELSE 0 END,
             sybz = CASE WHEN pg_temp.rnd(45, i) < 0.01 AND i NOT IN (SELECT i FROM promo) THEN 0 ELSE 1 END,
             qckc = CASE WHEN weighed THEN pg_temp.ri(48, i, 20, 80) ELSE bzgg * pg_temp.ri(49, i, 3, 10) END;
CREATE UNIQUE INDEX ON g (i);

-- The components of the gift sets (the first three goods of their leaves) are
-- assembled once per set of documents: their opening stock covers that too.
UPDATE g SET qckc = qckc + gp.n_sets * 10
FROM gp
WHERE g.lbid IN (12, 21, 44) AND g.i <= 3 * 53;

-- The till sales are planned now, so that each goods' opening stock covers
-- what the tills will sell of it.
\ir sales_plan.sql

UPDATE g SET qckc = g.qckc + ceil(d.sl * 1.1)
FROM (SELECT spcode, sum(sl) AS sl FROM sale_line GROUP BY spcode) AS d
WHERE d.spcode = g.code;

CREATE TEMP TABLE v_pybm AS
SELECT word, pg_temp.pybm(word) AS initials
FROM (SELECT brand AS word FROM g UNION SELECT base FROM g UNION SELECT ' ' || spec FROM g) AS w;

INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, suilu, wsjj, lsj, hyj, pfj, jqj, cxj, cxbz,
                  sybz, zhsp, czsp, czspbm, kcsx, kcxx, bz, pybm, qckc, cd)
SELECT g.code,
       g.brand || g.base || ' ' || g.spec,
       g.lbname, g.unit, g.bzgg,
       CASE WHEN g.weighed THEN pg_temp.ean13('2' || lpad(g.i::text, 11, '0'))
            ELSE pg_temp.ean13('69' || lpad(((g.i * 2654435761 + gp.seed * 104729) % 10000000000)::text, 10, '0')) END,
       (10001 + (g.i - 1) % gp.n_suppliers)::text,
       g.jhj, g.tax, round(g.jhj / (1 + g.tax / 100.0), 2), g.lsj, g.hyj,
       round(g.jhj * (1.05 + 0.05 * pg_temp.rnd(44, g.i)::numeric), 2),
       g.jhj, g.cxj, g.cxbz, g.sybz, 0,
       CASE WHEN g.weighed THEN 1 ELSE 0 END,
       CASE WHEN g.weighed THEN lpad(g.i::text, 5, '0') ELSE '' END,
       CASE WHEN g.weighed THEN 200 ELSE pg_temp.ri(46, g.i, 30, 60) * 10 END,
       CASE WHEN g.weighed THEN 10 ELSE pg_temp.ri(47, g.i, 1, 4) * 5 END,
       '',
       pb.initials || pp.initials || ps.initials,
       g.qckc,
       o.word
FROM gp, g
JOIN v_pybm AS pb ON pb.word = g.brand
JOIN v_pybm AS pp ON pp.word = g.base
JOIN v_pybm AS ps ON ps.word = ' ' || g.spec
JOIN v_origin AS o ON o.n = pg_temp.ri(50, g.i, 1, 12)
ORDER BY g.i;

-- Combined goods: gift sets of three to four ordinary goods of one leaf each.
CREATE TEMP TABLE combo AS
SELECT n, (100000 + gp.n_goods - 3 + n)::text AS code, name, leaf, unit
FROM gp, (VALUES (1, '坚果礼盒 1kg', 12, '盒'), (2, '饮料组合装 6瓶', 21, '箱'), (3, '洗护套装 3件', 44, '套'))
    AS c(n, name, leaf, unit);
CREATE TEMP TABLE combo_part AS
SELECT c.code, s.code AS spcode, (1 + (j % 2))::numeric AS sl, c.n, j
FROM combo AS c
CROSS JOIN generate_series(0, 2) AS j
JOIN v_leafn AS l ON l.lbid = c.leaf
JOIN spda AS s ON s.code = (100000 + l.ln + 53 * j)::text;

INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, suilu, wsjj, lsj, hyj, pfj, jqj, cxj, cxbz,
                  sybz, zhsp, czsp, czspbm, kcsx, kcxx, bz, pybm, qckc, cd)
SELECT c.code, c.name, l.lbname, c.unit, 1,
       pg_temp.ean13('69' || lpad(((9999990000 + c.n * 7) % 10000000000)::text, 10, '0')),
       '10001', t.jhj, 13, round(t.jhj / 1.13, 2), round(t.lsj * 0.95, 1), round(t.lsj * 0.9, 1),
       round(t.jhj * 1.05, 2), t.jhj, 0, 0, 1, 1, 0, '', 100, 5, '礼盒', pg_temp.pybm(c.name), 10, '浙江'
FROM combo AS c
JOIN v_leaf AS l ON l.lbid = c.leaf
JOIN (SELECT cp.code, sum(s.jhj * cp.sl) AS jhj, sum(s.lsj * cp.sl) AS lsj
      FROM combo_part AS cp JOIN spda AS s ON s.code = cp.spcode GROUP BY cp.code) AS t ON t.code = c.code
ORDER BY c.n;

INSERT INTO zhspda (code, spcode, sl)
SELECT code, spcode, sl FROM combo_part ORDER BY n, j;

ANALYZE spda;
ANALYZE spkcda;

-- Timed till promotions of the two promotion goods.
INSERT INTO xscx_t (spcode, cxj, rq_s, time_s, rq_e, time_e)
SELECT s.code, s.cxj, to_char(gp.as_of - 14, 'YYYY-MM-DD'),
       CASE p.n WHEN 1 THEN '07:01:01' ELSE '18:00:00' END,
       to_char(gp.as_of + 16, 'YYYY-MM-DD'),
       CASE p.n WHEN 1 THEN '23:59:59' ELSE '21:30:00' END
FROM gp, promo AS p JOIN spda AS s ON s.code = (100000 + p.i)::text
ORDER BY p.n;

-- ------------------------------------------------------------------ documents
\ir documents.sql

-- ------------------------------------------------------------------ till sales
\ir till_sales.sql

-- ------------------------------------------------------------------ stock correction and count
DO $$ BEGIN PERFORM pg_temp.make_corrections(); END $$;

-- The count list: the book stock as it stands now, then a count document for
-- part of the goods, approved (a count moves no stock until it is posted).
INSERT INTO pdzcb (ckcode, spcode, sl)
SELECT ckcode, spcode, kcsl FROM spkcda ORDER BY spcode, ckcode;
DO $$ BEGIN PERFORM pg_temp.make_count(); END $$;

COMMIT;
