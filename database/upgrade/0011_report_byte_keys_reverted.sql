-- Three views grouped by byte keys since the step before go back to their
-- grouping before it.
--
-- Timed side by side on the large set (the best of three runs each, old and
-- new in turn, in three sessions), the sales per customer and category and the
-- promoted goods' sales were slower with the byte keys every time: these group
-- few lines per category or promotion, so the extra key cost more than the
-- cheaper comparisons saved. Rows and columns are as before either way.

CREATE OR REPLACE VIEW khlbxs_V1 AS
SELECT d.kdrq, s.lb, sum(d.sl) AS sl, sum(d.je) AS je, k.code AS khcode, k.name AS khanme, s.jhj,
       sum(d.sl * s.jhj) AS jjje
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, s.lb, k.code, k.name, s.jhj;

CREATE OR REPLACE VIEW khlbth_V AS
SELECT d.kdrq, s.lb, -sum(d.sl) AS sl, -sum(d.je) AS je, k.code AS khcode, k.name AS khanme, s.jhj,
       -sum(d.sl * s.jhj) AS jjje
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, s.lb, k.code, k.name, s.jhj;

CREATE OR REPLACE VIEW CXSPXSCX_V AS
SELECT l.xsrq, l.spcode, s.name, s.barcode, s.mainghs, sum(l.sl) AS sl, l.dj AS cxj,
       sum(l.je) AS cxje, s.lsj AS yj, sum(l.sl * s.lsj) AS yjje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
 WHERE l.sfcx = '是'
 GROUP BY l.xsrq, l.spcode, s.name, s.barcode, s.mainghs, l.dj, s.lsj;
