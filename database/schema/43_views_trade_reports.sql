-- Purchase and wholesale report views, open orders and unsettled documents.
--
-- Only approved documents count. Each summary is the union of a half over
-- receipts (deliveries) and a half over returns, in which every quantity and
-- amount is negated, so that summing the union gives the net figure. Unless
-- noted, a half covers the live and the archived documents; archived lines are
-- joined with archived headers only, as the carry-over moves documents whole.

-- ---------------------------------------------------------------- per document

CREATE VIEW CGSHHZ_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS GHSname, h.ck, c.name AS ckname, h.zje,
       h.ywy, r.name AS ywyname, h.bz
  FROM (SELECT * FROM CGSH001 UNION ALL SELECT * FROM CGSH001bak) h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账';

CREATE VIEW CGTHHZ_V AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS GHSname, h.ck, c.name AS ckname, -h.zje AS zje,
       h.ywy, r.name AS ywyname, h.bz
  FROM (SELECT * FROM CGTH001 UNION ALL SELECT * FROM CGTH001bak) h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账';

CREATE VIEW CGSHHZ_V AS
SELECT * FROM CGSHHZ_V1
UNION ALL
SELECT * FROM CGTHHZ_V;

CREATE VIEW XSCHHZ_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS khname, h.ck, c.name AS ckname, h.zje,
       h.ywy, r.name AS ywyname, h.bz
  FROM (SELECT * FROM XSCH001 UNION ALL SELECT * FROM XSCH001bak) h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账';

CREATE VIEW XSTHHZ_V AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS khname, h.ck, c.name AS ckname, -h.zje AS zje,
       h.ywy, r.name AS ywyname, h.bz
  FROM (SELECT * FROM XSTH001 UNION ALL SELECT * FROM XSTH001bak) h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账';

CREATE VIEW XSCHHZ_V AS
SELECT * FROM XSCHHZ_V1
UNION ALL
SELECT * FROM XSTHHZ_V;

-- Sales per customer, region and day (header totals).
CREATE VIEW khdqxs_v1 AS
SELECT k.code, k.name, k.dq, sum(h.zje) AS je, h.kdrq
  FROM (SELECT * FROM XSCH001 UNION ALL SELECT * FROM XSCH001bak) h
  JOIN KHDA k ON k.code = h.KH
 WHERE h.zt = '审核入账'
 GROUP BY k.code, k.name, k.dq, h.kdrq;

CREATE VIEW khdqth_v AS
SELECT k.code, k.name, k.dq, -sum(h.zje) AS je, h.kdrq
  FROM (SELECT * FROM XSTH001 UNION ALL SELECT * FROM XSTH001bak) h
  JOIN KHDA k ON k.code = h.KH
 WHERE h.zt = '审核入账'
 GROUP BY k.code, k.name, k.dq, h.kdrq;

CREATE VIEW khdqxs_v AS
SELECT * FROM khdqxs_v1
UNION ALL
SELECT * FROM khdqth_v;

-- ---------------------------------------------------------------- per goods line

CREATE VIEW CGSHMX_V1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss,
       sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je, s.lb, s.barcode, s.mainghs, s.bz
  FROM (SELECT h.kdrq, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui, s.lb, s.barcode, s.mainghs, s.bz;

CREATE VIEW CGTHMX_V AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss,
       -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je, s.lb, s.barcode, s.mainghs, s.bz
  FROM (SELECT h.kdrq, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui, s.lb, s.barcode, s.mainghs, s.bz;

CREATE VIEW CGSHMX_V AS
SELECT * FROM CGSHMX_V1
UNION ALL
SELECT * FROM CGTHMX_V;

-- Wholesale lines per document with cost (jhje) and gross margin (mlje).
CREATE VIEW XSCHMX_V1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss,
       sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je, d.jhj, sum(d.jhj * d.sl) AS jhje,
       sum(d.je - d.jhj * d.sl) AS mlje, s.lb, s.barcode, s.mainghs, s.bz, d.code
  FROM (SELECT h.kdrq, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui, d.jhj, s.lb, s.barcode,
          s.mainghs, s.bz, d.code;

CREATE VIEW XSTHMX_V AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss,
       -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je, d.jhj, -sum(d.jhj * d.sl) AS jhje,
       -sum(d.je - d.jhj * d.sl) AS mlje, s.lb, s.barcode, s.mainghs, s.bz, d.code
  FROM (SELECT h.kdrq, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui, d.jhj, s.lb, s.barcode,
          s.mainghs, s.bz, d.code;

CREATE VIEW XSCHMX_V AS
SELECT * FROM XSCHMX_V1
UNION ALL
SELECT * FROM XSTHMX_V;

-- Purchases per supplier, goods, price and day.
CREATE VIEW GHSGHCX_V1 AS
SELECT d.kdrq, g.code AS ghscode, g.name AS ghaname, d.spcode, d.spname, sum(d.sl) AS sl, d.dj,
       d.sui, sum(d.je) AS je
  FROM (SELECT h.kdrq, h.ghs, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ghs, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN GHSDA g ON g.code = d.ghs
 GROUP BY d.kdrq, g.code, g.name, d.spcode, d.spname, d.dj, d.sui;

CREATE VIEW GHSTHCX_V AS
SELECT d.kdrq, g.code AS ghscode, g.name AS ghaname, d.spcode, d.spname, -sum(d.sl) AS sl, d.dj,
       d.sui, -sum(d.je) AS je
  FROM (SELECT h.kdrq, h.ghs, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ghs, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN GHSDA g ON g.code = d.ghs
 GROUP BY d.kdrq, g.code, g.name, d.spcode, d.spname, d.dj, d.sui;

CREATE VIEW GHSGHCX_V AS
SELECT * FROM GHSGHCX_V1
UNION ALL
SELECT * FROM GHSTHCX_V;

-- Sales per customer, goods, price and day.
CREATE VIEW KHXSHZ_V1 AS
SELECT d.kdrq, k.code AS KHcode, k.name AS khname, d.spcode, d.spname, sum(d.sl) AS sl, d.dj,
       d.sui, sum(d.je) AS je
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, k.code, k.name, d.spcode, d.spname, d.dj, d.sui;

CREATE VIEW KHTHHZ_V AS
SELECT d.kdrq, k.code AS KHcode, k.name AS khname, d.spcode, d.spname, -sum(d.sl) AS sl, d.dj,
       d.sui, -sum(d.je) AS je
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, k.code, k.name, d.spcode, d.spname, d.dj, d.sui;

CREATE VIEW KHXSHZ_V AS
SELECT * FROM KHXSHZ_V1
UNION ALL
SELECT * FROM KHTHHZ_V;

-- Sales per customer, goods category and day, valued at the goods' current purchase price.
CREATE VIEW khlbxs_V1 AS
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

CREATE VIEW khlbth_V AS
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

CREATE VIEW khlbxs_V AS
SELECT * FROM khlbxs_V1
UNION ALL
SELECT * FROM khlbth_V;

-- Purchases per goods category and day; live documents only.
CREATE VIEW LBJHCX_V1 AS
SELECT h.kdrq, s.lb, sum(l.sl) AS sl, sum(l.je) AS je
  FROM CGSH002 l
  JOIN CGSH001 h ON h.code = l.code
  JOIN SPDA s ON s.code = l.spcode
 WHERE h.zt = '审核入账'
 GROUP BY h.kdrq, s.lb;

CREATE VIEW LBFCCX_V AS
SELECT h.kdrq, s.lb, -sum(l.sl) AS sl, -sum(l.je) AS je
  FROM CGTH002 l
  JOIN CGTH001 h ON h.code = l.code
  JOIN SPDA s ON s.code = l.spcode
 WHERE h.zt = '审核入账'
 GROUP BY h.kdrq, s.lb;

CREATE VIEW LBJHCX_V AS
SELECT * FROM LBJHCX_V1
UNION ALL
SELECT * FROM LBFCCX_V;

-- ---------------------------------------------------------------- open orders and balances
-- Live documents only.

-- Purchase orders still executing and not stopped by hand.
CREATE VIEW CGDDZZQK_V AS
SELECT h.code, h.kdrq, h.kdr, h.ghs, g.name AS GHSname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz
  FROM CGDD001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs
 WHERE h.zt = '正在执行' AND h.zzzx = 0;

CREATE VIEW XSDDZZQK_V AS
SELECT h.code, h.kdrq, h.kdr, h.kh, k.name AS khname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz
  FROM XSDD001 h
  LEFT JOIN KHDA k ON k.code = h.kh
 WHERE h.zt = '正在执行' AND h.zzzx = 0;

-- Approved purchase receipts not yet paid in full; ce is the amount still payable.
CREATE VIEW CGYFK_V AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS ghsname, h.ck, h.zje, h.yfje,
       h.zje - h.yfje AS ce, h.ywy, r.name AS ywyname, h.bz
  FROM CGSH001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账' AND h.yfje < h.zje;

-- Approved sales deliveries not yet collected in full; ce is the amount still receivable.
CREATE VIEW XSYSK_V AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS khname, h.ck, h.zje, h.yfje,
       h.zje - h.yfje AS ce, h.ywy, r.name AS ywyname, h.bz
  FROM XSCH001 h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN RYDA r ON r.code = h.ywy
 WHERE h.zt = '审核入账' AND h.yfje < h.zje;
