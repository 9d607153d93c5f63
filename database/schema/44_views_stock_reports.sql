-- Stock report views and the summaries of transfers and direct receipts.

-- Stock per warehouse and goods category, over all goods (in use or not).
CREATE VIEW LBKCHZ_V AS
SELECT c.code, c.name, s.lb, sum(k.kcsl) AS kcsl
  FROM SPKCDA k
  JOIN SPDA s ON s.code = k.spcode
  JOIN CKDA c ON c.code = k.ckcode
 GROUP BY c.code, c.name, s.lb;

-- Stock values of goods in use at purchase price with tax (hsjjje), without
-- tax (wsjjje), retail (lsje) and wholesale price (pfje).
CREATE VIEW KCJE_V AS
SELECT v.ckcode, v.ckname, v.spcode, v.spname, v.lb, v.jldw, v.bzgg, v.barcode, v.kcsl,
       v.jhj, v.kcsl * v.jhj AS hsjjje,
       v.wsjj, v.kcsl * v.wsjj AS wsjjje,
       v.lsj, v.kcsl * v.lsj AS lsje,
       v.pfj, v.kcsl * v.pfj AS pfje
  FROM SPKCDA_V v;

-- Stock of goods in use against their limits, for goods whose main supplier exists.
CREATE VIEW KCYJ_V AS
SELECT v.ckcode, v.ckname, v.spcode, v.spname, v.lb, v.jldw, v.bzgg, v.barcode, v.kcsl, v.kcsx,
       v.kcxx, v.mainghs, g.name AS ghsname, v.bz
  FROM SPKCDA_V v
  JOIN GHSDA g ON g.code = v.mainghs;

-- Every stock row of every goods with its main supplier and stock value.
CREATE VIEW GHSKCCX_V AS
SELECT g.code AS ghscode, g.name AS ghsname, s.code AS spcode, s.name AS spname, s.barcode, k.kcsl,
       s.jhj, k.kcsl * s.jhj AS hsje, s.wsjj, k.kcsl * s.wsjj AS wsje, s.bz, k.ckcode
  FROM SPKCDA k
  JOIN SPDA s ON s.code = k.spcode
  JOIN GHSDA g ON g.code = s.mainghs;

-- Approved transfer lines, live and archived, per day, goods, cost and warehouses.
CREATE VIEW ckddhz_v1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je,
       d.dcck, d.drck
  FROM (SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002 l JOIN CKDD001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002bak l JOIN CKDD001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.jhj, d.dcck, d.drck;

-- Approved direct-receipt lines, live and archived, per day, goods, cost,
-- warehouse and document remark.
CREATE VIEW sprkhz_v1 AS
SELECT d.kdrq, d.spcode, d.spname, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je, d.ck, d.hbz AS bz
  FROM (SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002 l JOIN SPRK001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002bak l JOIN SPRK001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
 GROUP BY d.kdrq, d.spcode, d.spname, d.jhj, d.ck, d.hbz;
