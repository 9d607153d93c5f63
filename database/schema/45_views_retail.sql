-- Till sales, member purchases, hand-ins and promotions. Sale lines, payments
-- and member purchases meet their sale header on the sale number xsid alone
-- (sale numbers carry the till id, so they do not repeat across tills).

-- Sale lines with goods and category.
CREATE VIEW spxs_s_v AS
SELECT l.xsid, l.spcode, s.name, s.lb, s.jldw, s.barcode, l.dj, l.sl, l.je, l.zkje, l.xsrq, c.lbid
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
  JOIN LBDA c ON c.lbname = s.lb;

-- Sale lines per goods, price, sale date and cost, with the main supplier's
-- name (mainghs) and code (ghscode).
CREATE VIEW sprxshz_v AS
SELECT l.spcode, s.name, s.lb, s.jldw, s.barcode, l.dj, sum(l.sl) AS sl, sum(l.je) AS xsje,
       sum(l.zkje) AS zkje, l.xsrq, c.lbid, l.jhj, s.bz, s.bzgg, s.suilu, s.wsjj, s.lsj, s.hyj,
       g.name AS mainghs, g.code AS ghscode
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
  JOIN LBDA c ON c.lbname = s.lb
  LEFT JOIN GHSDA g ON g.code = s.mainghs
 GROUP BY l.spcode, s.name, s.lb, s.jldw, s.barcode, l.dj, l.xsrq, c.lbid, l.jhj, s.bz, s.bzgg,
          s.suilu, s.wsjj, s.lsj, s.hyj, g.name, g.code
 ORDER BY l.spcode;

-- Sale lines per goods category, sale date and line cost.
CREATE VIEW LBXSHZ_V AS
SELECT l.xsrq, s.lb, sum(l.sl) AS sl, sum(l.je) AS je, sum(l.zkje) AS zkje, l.jhj,
       sum(l.sl * l.jhj) AS jjje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
 GROUP BY s.lb, l.xsrq, l.jhj;

-- Sale lines per main supplier, goods and price, valued at the goods' current
-- purchase price (jhje) with the margin against it (mlje).
CREATE VIEW GHSXSCX_V AS
SELECT l.xsrq, g.code AS ghscode, g.name AS ghsname, l.spcode, s.name AS spname, l.dj,
       sum(l.sl) AS sl, sum(l.je) AS je, sum(l.zkje) AS zkje, s.jhj, sum(l.sl * s.jhj) AS jhje,
       sum(l.je - l.sl * s.jhj) AS mlje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
  JOIN GHSDA g ON g.code = s.mainghs
 GROUP BY l.xsrq, g.code, g.name, l.spcode, s.name, l.dj, s.jhj;

-- Lines sold at a promotion price against the normal retail price (yj).
CREATE VIEW CXSPXSCX_V AS
SELECT l.xsrq, l.spcode, s.name, s.barcode, s.mainghs, sum(l.sl) AS sl, l.dj AS cxj,
       sum(l.je) AS cxje, s.lsj AS yj, sum(l.sl * s.lsj) AS yjje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
 WHERE l.sfcx = '是'
 GROUP BY l.xsrq, l.spcode, s.name, s.barcode, s.mainghs, l.dj, s.lsj;

-- Every line of a member sale: the saving against the retail price (lshyc)
-- and the margin over the line cost (hyjxc).
CREATE VIEW hyxf_v AS
SELECT x.hyid, h.name AS hyname, l.xsid, m.xsrq, s.code, s.barcode, s.name, l.dj, l.sl, l.je,
       l.zk, l.zkje, s.lsj, l.jhj,
       s.lsj * l.sl AS lsje, l.jhj * l.sl AS jhje,
       s.lsj * l.sl - l.je AS lshyc, l.je - l.jhj * l.sl AS hyjxc
  FROM spxs_s l
  JOIN spxs_m m ON m.xsid = l.xsid
  JOIN HYXF x ON x.xsid = l.xsid
  JOIN HYDA h ON h.code = x.hyid
  JOIN SPDA s ON s.code = l.spcode;

-- Till payments with their method and the cashier of the sale.
CREATE VIEW syjk_v AS
SELECT f.name, p.fkje, p.zt, m.skyid, f.code
  FROM syfk p
  JOIN spxs_m m ON m.xsid = p.xsid
  JOIN syfkfs f ON f.code = p.fkfsid;

-- Hand-ins per day, cashier and payment method; ce is handed in minus due.
CREATE VIEW syyjkcx_v AS
SELECT j.jkrq, j.syy, k.skyname, j.fkfs, sum(j.ysje) AS ysje, sum(j.ssje) AS ssje,
       sum(j.ssje) - sum(j.ysje) AS ce
  FROM syjkb j
  JOIN skyda k ON k.skyid = j.syy
 GROUP BY j.jkrq, j.syy, k.skyname, j.fkfs;

-- Timed promotions with their goods.
CREATE VIEW xscx_v AS
SELECT x.spcode, s.name, s.jldw, s.barcode, x.cxj, x.rq_s, x.rq_e, s.lsj, x.id, x.time_s, x.time_e
  FROM xscx_t x
  JOIN SPDA s ON s.code = x.spcode
 ORDER BY x.id;
