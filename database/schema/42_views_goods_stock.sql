-- Goods, stock and stock-count views read by the document windows.

-- Goods in use with their stock: one row per goods and warehouse.
CREATE VIEW SPDA_V AS
SELECT k.ckcode, k.kcsl, s.*
  FROM SPDA s
  JOIN SPKCDA k ON k.spcode = s.code
 WHERE s.sybz = 1;

-- Goods in use with their stock rows and the warehouse of each row.
CREATE VIEW SPKCDA_V AS
SELECT c.code AS ckcode, c.name AS ckname, s.code AS spcode, s.name AS spname, s.lb, s.jldw,
       s.bzgg, s.barcode, k.kcsl, s.kcsx, s.kcxx, k.kkdl, s.jqj, s.zhsp, s.jhj, s.mainghs,
       s.suilu, s.wsjj, s.lsj, s.hyj, s.pfj, s.cxj, s.cxbz, s.sybz, s.czsp, s.czspbm, s.bz
  FROM SPDA s
  JOIN SPKCDA k ON k.spcode = s.code
  JOIN CKDA c ON c.code = k.ckcode
 WHERE s.sybz = 1;

-- Prices of approved sales deliveries, newest document date first (the
-- last-price look-up of the sales windows; live documents only, as the
-- document windows see no archive).
CREATE VIEW xsdj_v AS
SELECT h.kdrq, h.code, h.KH, l.dj, l.spcode
  FROM XSCH002 l
  JOIN XSCH001 h ON h.code = l.code
 WHERE h.zt = '审核入账'
 ORDER BY h.kdrq DESC;

CREATE VIEW ghsda_v AS
SELECT * FROM GHSDA;

-- Components of combined goods with the component's name.
CREATE VIEW ZHSPDA_V AS
SELECT z.code, z.spcode, s.name, z.sl, z.id
  FROM ZHSPDA z
  JOIN SPDA s ON s.code = z.spcode;

-- Counted quantities of all approved count documents per warehouse and goods.
CREATE VIEW PDGX_V AS
SELECT h.ck AS ckcode, l.spcode, sum(l.sl) AS kcsl
  FROM SPSJ002 l
  JOIN SPSJ001 h ON h.code = l.code
 WHERE h.zt = '审核入账'
 GROUP BY h.ck, l.spcode;

-- Count differences: book stock of the snapshot against the counted quantity,
-- valued at the purchase price. Only goods that were counted appear. The sums
-- of PDGX_V are formed here together with the warehouse and goods joins (on
-- the grouping keys, so the rows are the same): joined after the sum, the
-- planner misjudges the row count and probes the goods key row by row.
CREATE VIEW PDYKCX_V AS
SELECT p.ckcode, p.ckname, p.spcode, p.spname, p.jldw, p.lb, p.bzgg, p.barcode, p.jhj,
       z.sl AS zcsl, p.jhj * z.sl AS zcje,
       p.kcsl AS spsl, p.jhj * p.kcsl AS spje,
       p.kcsl - z.sl AS yksl, (p.kcsl - z.sl) * p.jhj AS ykje
  FROM (SELECT c.code AS ckcode, c.name AS ckname, s.code AS spcode, s.name AS spname, s.jldw,
               s.lb, s.bzgg, s.barcode, s.jhj, sum(l.sl) AS kcsl
          FROM SPSJ002 l
          JOIN SPSJ001 h ON h.code = l.code
          JOIN CKDA c ON c.code = h.ck
          JOIN SPDA s ON s.code = l.spcode
         WHERE h.zt = '审核入账'
         GROUP BY c.code, s.code) p
  JOIN PDZCB z ON z.ckcode = p.ckcode AND z.spcode = p.spcode;

-- The count sheet: snapshot rows with names and a blank column for the counted quantity.
CREATE VIEW pdzcb_v AS
SELECT z.ckcode, c.name AS ckname, z.spcode, s.name AS spname, z.sl AS zcsl, ''::text AS spsl
  FROM PDZCB z
  JOIN CKDA c ON c.code = z.ckcode
  JOIN SPDA s ON s.code = z.spcode;
