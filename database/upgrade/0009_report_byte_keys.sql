-- Report views grouped by byte keys first.
--
-- The report views group up to a million lines by their case-insensitive text
-- columns; sorted for grouping, every comparison lower-cased both texts and
-- compared them in the database's collation. Each view now groups first by
-- keys that compare as bytes and form the same groups, then by its columns as
-- before:
--
-- * a text that several rows of a group may spell differently (a code or name
--   on the lines, a category name over many goods) by its lower-cased text in
--   byte order, `lower(x::text) COLLATE "C"`: exactly the text columns'
--   equality (lower case in the database's collation, then the bytes);
-- * the code of the one master row a group's other keys determine (the
--   supplier of a receipt, the customer of a delivery, a warehouse) by its
--   bytes, `x::text COLLATE "C"` (one row, one spelling).
--
-- The text columns stay in the group list after these keys: they split no
-- group, but the sort that groups compares them only between rows of one group,
-- a view shows them as before (of "ABC01" and "abc01" in one group, whichever
-- row its grouping met first), and a condition on them still reaches the lines
-- before they are grouped. Columns, their order and the views over these stay
-- as they are.
--
-- The views that the server groups by hashing on the large set (the category
-- purchases and till sales per day, the sales per customer and region) keep
-- their groups: a byte key there only adds work.

-- ---------------------------------------------------------------- purchases

CREATE OR REPLACE VIEW CGSHMX_V1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss,
       sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je, s.lb, s.barcode, s.mainghs, s.bz
  FROM (SELECT h.kdrq, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
          lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, d.spcode, d.spname, d.jldw, s.lb,
          s.barcode, s.mainghs, s.bz;

CREATE OR REPLACE VIEW CGTHMX_V AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss,
       -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je, s.lb, s.barcode, s.mainghs, s.bz
  FROM (SELECT h.kdrq, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
          lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, d.spcode, d.spname, d.jldw, s.lb,
          s.barcode, s.mainghs, s.bz;

CREATE OR REPLACE VIEW GHSGHCX_V1 AS
SELECT d.kdrq, g.code AS ghscode, g.name AS ghaname, d.spcode, d.spname, sum(d.sl) AS sl, d.dj,
       d.sui, sum(d.je) AS je
  FROM (SELECT h.kdrq, h.ghs, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ghs, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN GHSDA g ON g.code = d.ghs
 GROUP BY d.kdrq, g.code::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", d.dj, d.sui, g.code, g.name, d.spcode, d.spname;

CREATE OR REPLACE VIEW GHSTHCX_V AS
SELECT d.kdrq, g.code AS ghscode, g.name AS ghaname, d.spcode, d.spname, -sum(d.sl) AS sl, d.dj,
       d.sui, -sum(d.je) AS je
  FROM (SELECT h.kdrq, h.ghs, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ghs, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN GHSDA g ON g.code = d.ghs
 GROUP BY d.kdrq, g.code::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", d.dj, d.sui, g.code, g.name, d.spcode, d.spname;

-- ---------------------------------------------------------------- wholesale

CREATE OR REPLACE VIEW XSCHMX_V1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss,
       sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je,
       coalesce(d.jhj, s.jhj, 0)::numeric(19,4) AS jhj,
       sum(coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS jhje,
       sum(d.je - coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS mlje,
       s.lb, s.barcode, s.mainghs, s.bz, d.code
  FROM (SELECT h.kdrq, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, lower(d.code::text) COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui,
          coalesce(d.jhj, s.jhj, 0)::numeric(19,4), d.spcode, d.spname, d.jldw, coalesce(d.jhj,
          s.jhj, 0)::numeric(19, 4), s.lb, s.barcode, s.mainghs, s.bz, d.code;

CREATE OR REPLACE VIEW XSTHMX_V AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss,
       -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je,
       coalesce(d.jhj, s.jhj, 0)::numeric(19,4) AS jhj,
       -sum(coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS jhje,
       -sum(d.je - coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS mlje,
       s.lb, s.barcode, s.mainghs, s.bz, d.code
  FROM (SELECT h.kdrq, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN SPDA s ON s.code = d.spcode
 GROUP BY d.kdrq, lower(d.code::text) COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui,
          coalesce(d.jhj, s.jhj, 0)::numeric(19,4), d.spcode, d.spname, d.jldw, coalesce(d.jhj,
          s.jhj, 0)::numeric(19, 4), s.lb, s.barcode, s.mainghs, s.bz, d.code;

CREATE OR REPLACE VIEW KHXSHZ_V1 AS
SELECT d.kdrq, k.code AS KHcode, k.name AS khname, d.spcode, d.spname, sum(d.sl) AS sl, d.dj,
       d.sui, sum(d.je) AS je
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, k.code::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", d.dj, d.sui, k.code, k.name, d.spcode, d.spname;

CREATE OR REPLACE VIEW KHTHHZ_V AS
SELECT d.kdrq, k.code AS KHcode, k.name AS khname, d.spcode, d.spname, -sum(d.sl) AS sl, d.dj,
       d.sui, -sum(d.je) AS je
  FROM (SELECT h.kdrq, h.KH, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.KH, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
  JOIN KHDA k ON k.code = d.KH
 GROUP BY d.kdrq, k.code::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
          lower(d.spname::text) COLLATE "C", d.dj, d.sui, k.code, k.name, d.spcode, d.spname;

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
 GROUP BY d.kdrq, lower(s.lb::text) COLLATE "C", k.code::text COLLATE "C", s.jhj, s.lb, k.code,
          k.name;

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
 GROUP BY d.kdrq, lower(s.lb::text) COLLATE "C", k.code::text COLLATE "C", s.jhj, s.lb, k.code,
          k.name;

-- ---------------------------------------------------------------- stock

CREATE OR REPLACE VIEW LBKCHZ_V AS
SELECT c.code, c.name, s.lb, sum(k.kcsl) AS kcsl
  FROM SPKCDA k
  JOIN SPDA s ON s.code = k.spcode
  JOIN CKDA c ON c.code = k.ckcode
 GROUP BY c.code::text COLLATE "C", lower(s.lb::text) COLLATE "C", c.code, c.name, s.lb;

CREATE OR REPLACE VIEW ckddhz_v1 AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je,
       d.dcck, d.drck
  FROM (SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002 l JOIN CKDD001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002bak l JOIN CKDD001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
 GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
          lower(d.jldw::text) COLLATE "C", d.bzgg, d.jhj, lower(d.dcck::text) COLLATE "C",
          lower(d.drck::text) COLLATE "C", d.spcode, d.spname, d.jldw, d.dcck, d.drck;

CREATE OR REPLACE VIEW sprkhz_v1 AS
SELECT d.kdrq, d.spcode, d.spname, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je, d.ck, d.hbz AS bz
  FROM (SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002 l JOIN SPRK001 h ON h.code = l.code
         WHERE h.zt = '审核入账'
        UNION ALL
        SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002bak l JOIN SPRK001bak h ON h.code = l.code
         WHERE h.zt = '审核入账') d
 GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C", d.jhj,
          lower(d.ck::text) COLLATE "C", lower(d.hbz::text) COLLATE "C", d.spcode, d.spname, d.ck,
          d.hbz;

-- ---------------------------------------------------------------- till sales

CREATE OR REPLACE VIEW GHSXSCX_V AS
SELECT l.xsrq, g.code AS ghscode, g.name AS ghsname, l.spcode, s.name AS spname, l.dj,
       sum(l.sl) AS sl, sum(l.je) AS je, sum(l.zkje) AS zkje, s.jhj, sum(l.sl * s.jhj) AS jhje,
       sum(l.je - l.sl * s.jhj) AS mlje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
  JOIN GHSDA g ON g.code = s.mainghs
 GROUP BY l.xsrq, g.code::text COLLATE "C", lower(l.spcode::text) COLLATE "C", l.dj, s.jhj, g.code,
          g.name, l.spcode, s.name;

CREATE OR REPLACE VIEW CXSPXSCX_V AS
SELECT l.xsrq, l.spcode, s.name, s.barcode, s.mainghs, sum(l.sl) AS sl, l.dj AS cxj,
       sum(l.je) AS cxje, s.lsj AS yj, sum(l.sl * s.lsj) AS yjje
  FROM spxs_s l
  JOIN SPDA s ON s.code = l.spcode
 WHERE l.sfcx = '是'
 GROUP BY l.xsrq, lower(l.spcode::text) COLLATE "C", l.dj, s.lsj, l.spcode, s.name, s.barcode,
          s.mainghs;

CREATE OR REPLACE VIEW syyjkcx_v AS
SELECT j.jkrq, j.syy, k.skyname, j.fkfs, sum(j.ysje) AS ysje, sum(j.ssje) AS ssje,
       sum(j.ssje) - sum(j.ysje) AS ce
  FROM syjkb j
  JOIN skyda k ON k.skyid = j.syy
 GROUP BY j.jkrq, lower(j.syy::text) COLLATE "C", lower(j.fkfs::text) COLLATE "C", j.syy,
          k.skyname, j.fkfs;
