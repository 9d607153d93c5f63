-- The plan of the demonstration's till sales: heads, lines and amounts, made
-- from the goods list before the goods are written (their opening stock covers
-- the planned sales). Included by demo.sql; till_sales.sql uploads them.

-- Sales spread evenly over the 60 days up to as_of, each day from 8 to 21
-- o'clock; till 01 with cashier 001 before 15:00, till 02 with cashier 002 after.
CREATE TEMP TABLE sale AS
WITH s AS (
    SELECT i, (i - 1) * 60 / gp.n_sales AS d
    FROM gp, generate_series(1::bigint, gp.n_sales) AS i
), sd AS (
    SELECT i, d, row_number() OVER (PARTITION BY d ORDER BY i) - 1 AS k, count(*) OVER (PARTITION BY d) AS nd
    FROM s
), sh AS (
    SELECT i, d, 8 + (k * 14 / nd)::integer AS hour FROM sd
)
SELECT sh.i, sh.d::integer AS d, gp.as_of - 59 + sh.d::integer AS day, sh.hour,
       t.till, t.cashier,
       '8' || t.till || (1000000 + row_number() OVER (PARTITION BY t.till ORDER BY sh.i))::text AS xsid,
       CASE WHEN pg_temp.rnd(80, sh.i) < 0.05
            THEN '9' || lpad((1 + pg_temp.ri(81, sh.i, 0, gp.n_members - 1))::text, 9, '0') END AS member,
       CASE WHEN sh.d > 48 AND pg_temp.rnd(82, sh.i) < 0.03 THEN '002' ELSE '001' END AS method
FROM gp, sh
CROSS JOIN LATERAL (SELECT CASE WHEN sh.hour < 15 THEN '01' ELSE '02' END AS till,
                           CASE WHEN sh.hour < 15 THEN '001' ELSE '002' END AS cashier) AS t;
CREATE UNIQUE INDEX ON sale (i);

-- Goods the tills sell: everything in use but the gift sets. Popularity falls
-- off with a rank that is spread over the whole goods list.
CREATE TEMP TABLE sg AS
SELECT row_number() OVER (ORDER BY i)::bigint AS n, code, CASE WHEN weighed THEN 1 ELSE 0 END AS czsp,
       lsj, hyj, cxj, cxbz, jhj
FROM g WHERE sybz = 1;
CREATE UNIQUE INDEX ON sg (n);

CREATE TEMP TABLE sale_line AS
WITH l AS (
    SELECT j, 1 + (j - 1) * gp.n_sales / gp.n_lines AS sale_i, c.cnt
    FROM gp, generate_series(1::bigint, gp.n_lines) AS j,
         (SELECT count(*) AS cnt FROM sg) AS c
)
SELECT l.j, s.xsid, s.day, g.code AS spcode, g.jhj, q.sl, pr.dj, pr.sfcx,
       CASE WHEN g.czsp = 1 THEN pr.dj * q.sl ELSE pg_temp.r10(pr.dj * q.sl) END AS je
FROM l
JOIN sale AS s ON s.i = l.sale_i
JOIN sg AS g ON g.n = 1 + (floor(l.cnt * pg_temp.rnd(83, l.j) ^ 1.6)::bigint * 7919) % l.cnt
CROSS JOIN gp
CROSS JOIN LATERAL (SELECT CASE WHEN g.czsp = 1 THEN round((0.3 + 2.2 * pg_temp.rnd(84, l.j))::numeric, 2)
                                ELSE (1 + floor(pg_temp.rnd(84, l.j) ^ 4 * 4))::numeric END AS sl) AS q
CROSS JOIN LATERAL (SELECT CASE WHEN g.cxbz = 1 AND s.day BETWEEN gp.as_of - 14 AND gp.as_of THEN g.cxj
                                WHEN s.member IS NOT NULL THEN g.hyj
                                ELSE g.lsj END AS dj,
                           CASE WHEN g.cxbz = 1 AND s.day BETWEEN gp.as_of - 14 AND gp.as_of THEN '是'
                                ELSE '否' END AS sfcx) AS pr;

-- Amount due per sale, rounded to a tenth as the checkout does.
CREATE TEMP TABLE sale_total AS
SELECT s.i, pg_temp.r10(sum(l.je)) AS xsje
FROM sale AS s JOIN sale_line AS l ON l.xsid = s.xsid
GROUP BY s.i;

