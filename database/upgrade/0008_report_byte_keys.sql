-- Report views grouped by byte keys.
--
-- The report views grouped up to a million lines by their case-insensitive
-- text columns, so every comparison of the grouping's sort lower-cased both
-- values and compared them in the database's collation. They now group by keys
-- that compare as bytes and give the same groups:
--
-- * a text of the lines, or of master rows several of which fall into one
--   group (a category name over many goods), by its lower-cased text in byte
--   order, `lower(x::text) COLLATE "C"`: exactly the text columns' equality
--   (lower case in the database's collation, then the bytes). A group shows the
--   least of its spellings in byte order, min(x::text COLLATE "C"), so that of
--   "ABC01" and "abc01" it is always "ABC01"; the grouping by the columns
--   themselves had shown whichever row its sort happened to put first.
-- * a text of the one master row that a group's other keys determine (the
--   supplier of a receipt, the category of a goods) by its own bytes,
--   `x::text COLLATE "C"`: one row gives one spelling, so the groups and the
--   values shown are the ones of before, and a condition on such a column still
--   reaches the lines before they are grouped.
--
-- Columns keep their names and types; the union views over these are unchanged.

-- ---------------------------------------------------------------- purchases

CREATE OR REPLACE VIEW CGSHMX_V1 AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, (v.jldw COLLATE "default")::vc10 AS jldw, v.bzgg,
       v.js, v.ss, v.sl, v.dj, v.sui, v.je, (v.lb COLLATE "default")::vc50 AS lb, (v.barcode COLLATE "default")::vc20 AS barcode,
       (v.mainghs COLLATE "default")::vc5 AS mainghs, (v.bz COLLATE "default")::vc200 AS bz
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, min(d.jldw::text COLLATE "C") AS jldw,
               d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss, sum(d.sl) AS sl, d.dj, d.sui,
               sum(d.je) AS je, s.lb::text COLLATE "C" AS lb, s.barcode::text COLLATE "C" AS barcode,
               s.mainghs::text COLLATE "C" AS mainghs, s.bz::text COLLATE "C" AS bz
          FROM (SELECT h.kdrq, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
                  lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, s.lb::text COLLATE "C",
                  s.barcode::text COLLATE "C", s.mainghs::text COLLATE "C", s.bz::text COLLATE "C") v;

CREATE OR REPLACE VIEW CGTHMX_V AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, (v.jldw COLLATE "default")::vc10 AS jldw, v.bzgg,
       v.js, v.ss, v.sl, v.dj, v.sui, v.je, (v.lb COLLATE "default")::vc50 AS lb, (v.barcode COLLATE "default")::vc20 AS barcode,
       (v.mainghs COLLATE "default")::vc5 AS mainghs, (v.bz COLLATE "default")::vc200 AS bz
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, min(d.jldw::text COLLATE "C") AS jldw,
               d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss, -sum(d.sl) AS sl, d.dj, d.sui,
               -sum(d.je) AS je, s.lb::text COLLATE "C" AS lb,
               s.barcode::text COLLATE "C" AS barcode, s.mainghs::text COLLATE "C" AS mainghs,
               s.bz::text COLLATE "C" AS bz
          FROM (SELECT h.kdrq, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
                  lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, s.lb::text COLLATE "C",
                  s.barcode::text COLLATE "C", s.mainghs::text COLLATE "C", s.bz::text COLLATE "C") v;

CREATE OR REPLACE VIEW GHSGHCX_V1 AS
SELECT v.kdrq, (v.ghscode COLLATE "default")::vc5 AS ghscode, (v.ghaname COLLATE "default")::vc200 AS ghaname, (v.spcode COLLATE "default")::vc15 AS spcode,
       (v.spname COLLATE "default")::vc100 AS spname, v.sl, v.dj, v.sui, v.je
  FROM (SELECT d.kdrq, g.code::text COLLATE "C" AS ghscode, g.name::text COLLATE "C" AS ghaname,
               min(d.spcode::text COLLATE "C") AS spcode, min(d.spname::text COLLATE "C") AS spname,
               sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je
          FROM (SELECT h.kdrq, h.ghs, l.* FROM CGSH002 l JOIN CGSH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.ghs, l.* FROM CGSH002bak l JOIN CGSH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN GHSDA g ON g.code = d.ghs
         GROUP BY d.kdrq, g.code::text COLLATE "C", g.name::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
                  lower(d.spname::text) COLLATE "C", d.dj, d.sui) v;

CREATE OR REPLACE VIEW GHSTHCX_V AS
SELECT v.kdrq, (v.ghscode COLLATE "default")::vc5 AS ghscode, (v.ghaname COLLATE "default")::vc200 AS ghaname, (v.spcode COLLATE "default")::vc15 AS spcode,
       (v.spname COLLATE "default")::vc100 AS spname, v.sl, v.dj, v.sui, v.je
  FROM (SELECT d.kdrq, g.code::text COLLATE "C" AS ghscode, g.name::text COLLATE "C" AS ghaname,
               min(d.spcode::text COLLATE "C") AS spcode, min(d.spname::text COLLATE "C") AS spname,
               -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je
          FROM (SELECT h.kdrq, h.ghs, l.* FROM CGTH002 l JOIN CGTH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.ghs, l.* FROM CGTH002bak l JOIN CGTH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN GHSDA g ON g.code = d.ghs
         GROUP BY d.kdrq, g.code::text COLLATE "C", g.name::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
                  lower(d.spname::text) COLLATE "C", d.dj, d.sui) v;

CREATE OR REPLACE VIEW LBJHCX_V1 AS
SELECT v.kdrq, (v.lb COLLATE "default")::vc50 AS lb, v.sl, v.je
  FROM (SELECT h.kdrq, min(s.lb::text COLLATE "C") AS lb, sum(l.sl) AS sl, sum(l.je) AS je
          FROM CGSH002 l
          JOIN CGSH001 h ON h.code = l.code
          JOIN SPDA s ON s.code = l.spcode
         WHERE h.zt = '审核入账'
         GROUP BY h.kdrq, lower(s.lb::text) COLLATE "C") v;

CREATE OR REPLACE VIEW LBFCCX_V AS
SELECT v.kdrq, (v.lb COLLATE "default")::vc50 AS lb, v.sl, v.je
  FROM (SELECT h.kdrq, min(s.lb::text COLLATE "C") AS lb, -sum(l.sl) AS sl, -sum(l.je) AS je
          FROM CGTH002 l
          JOIN CGTH001 h ON h.code = l.code
          JOIN SPDA s ON s.code = l.spcode
         WHERE h.zt = '审核入账'
         GROUP BY h.kdrq, lower(s.lb::text) COLLATE "C") v;

-- ---------------------------------------------------------------- wholesale

CREATE OR REPLACE VIEW khdqxs_v1 AS
SELECT (v.code COLLATE "default")::vc5 AS code, (v.name COLLATE "default")::vc200 AS name, (v.dq COLLATE "default")::vc50 AS dq, v.je, v.kdrq
  FROM (SELECT k.code::text COLLATE "C" AS code, k.name::text COLLATE "C" AS name,
               k.dq::text COLLATE "C" AS dq, sum(h.zje) AS je, h.kdrq
          FROM (SELECT * FROM XSCH001 UNION ALL SELECT * FROM XSCH001bak) h
          JOIN KHDA k ON k.code = h.KH
         WHERE h.zt = '审核入账'
         GROUP BY k.code::text COLLATE "C", k.name::text COLLATE "C", k.dq::text COLLATE "C", h.kdrq) v;

CREATE OR REPLACE VIEW khdqth_v AS
SELECT (v.code COLLATE "default")::vc5 AS code, (v.name COLLATE "default")::vc200 AS name, (v.dq COLLATE "default")::vc50 AS dq, v.je, v.kdrq
  FROM (SELECT k.code::text COLLATE "C" AS code, k.name::text COLLATE "C" AS name,
               k.dq::text COLLATE "C" AS dq, -sum(h.zje) AS je, h.kdrq
          FROM (SELECT * FROM XSTH001 UNION ALL SELECT * FROM XSTH001bak) h
          JOIN KHDA k ON k.code = h.KH
         WHERE h.zt = '审核入账'
         GROUP BY k.code::text COLLATE "C", k.name::text COLLATE "C", k.dq::text COLLATE "C", h.kdrq) v;

CREATE OR REPLACE VIEW XSCHMX_V1 AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, (v.jldw COLLATE "default")::vc10 AS jldw, v.bzgg,
       v.js, v.ss, v.sl, v.dj, v.sui, v.je, v.jhj, v.jhje, v.mlje, (v.lb COLLATE "default")::vc50 AS lb,
       (v.barcode COLLATE "default")::vc20 AS barcode, (v.mainghs COLLATE "default")::vc5 AS mainghs, (v.bz COLLATE "default")::vc200 AS bz,
       (v.code COLLATE "default")::vc20 AS code
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, min(d.jldw::text COLLATE "C") AS jldw,
               d.bzgg, sum(d.js) AS js, sum(d.ss) AS ss, sum(d.sl) AS sl, d.dj, d.sui,
               sum(d.je) AS je, coalesce(d.jhj, s.jhj, 0)::numeric(19,4) AS jhj,
               sum(coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS jhje,
               sum(d.je - coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS mlje,
               s.lb::text COLLATE "C" AS lb, s.barcode::text COLLATE "C" AS barcode,
               s.mainghs::text COLLATE "C" AS mainghs, s.bz::text COLLATE "C" AS bz,
               min(d.code::text COLLATE "C") AS code
          FROM (SELECT h.kdrq, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
                  lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, coalesce(d.jhj, s.jhj, 0)::numeric(19,4),
                  s.lb::text COLLATE "C", s.barcode::text COLLATE "C", s.mainghs::text COLLATE "C",
                  s.bz::text COLLATE "C", lower(d.code::text) COLLATE "C") v;

CREATE OR REPLACE VIEW XSTHMX_V AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, (v.jldw COLLATE "default")::vc10 AS jldw, v.bzgg,
       v.js, v.ss, v.sl, v.dj, v.sui, v.je, v.jhj, v.jhje, v.mlje, (v.lb COLLATE "default")::vc50 AS lb,
       (v.barcode COLLATE "default")::vc20 AS barcode, (v.mainghs COLLATE "default")::vc5 AS mainghs, (v.bz COLLATE "default")::vc200 AS bz,
       (v.code COLLATE "default")::vc20 AS code
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, min(d.jldw::text COLLATE "C") AS jldw,
               d.bzgg, -sum(d.js) AS js, -sum(d.ss) AS ss, -sum(d.sl) AS sl, d.dj, d.sui,
               -sum(d.je) AS je, coalesce(d.jhj, s.jhj, 0)::numeric(19,4) AS jhj,
               -sum(coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS jhje,
               -sum(d.je - coalesce(d.jhj, s.jhj, 0)::numeric(19,4) * d.sl) AS mlje,
               s.lb::text COLLATE "C" AS lb, s.barcode::text COLLATE "C" AS barcode,
               s.mainghs::text COLLATE "C" AS mainghs, s.bz::text COLLATE "C" AS bz,
               min(d.code::text COLLATE "C") AS code
          FROM (SELECT h.kdrq, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
                  lower(d.jldw::text) COLLATE "C", d.bzgg, d.dj, d.sui, coalesce(d.jhj, s.jhj, 0)::numeric(19,4),
                  s.lb::text COLLATE "C", s.barcode::text COLLATE "C", s.mainghs::text COLLATE "C",
                  s.bz::text COLLATE "C", lower(d.code::text) COLLATE "C") v;

CREATE OR REPLACE VIEW KHXSHZ_V1 AS
SELECT v.kdrq, (v.KHcode COLLATE "default")::vc5 AS KHcode, (v.khname COLLATE "default")::vc200 AS khname, (v.spcode COLLATE "default")::vc15 AS spcode,
       (v.spname COLLATE "default")::vc100 AS spname, v.sl, v.dj, v.sui, v.je
  FROM (SELECT d.kdrq, k.code::text COLLATE "C" AS KHcode, k.name::text COLLATE "C" AS khname,
               min(d.spcode::text COLLATE "C") AS spcode, min(d.spname::text COLLATE "C") AS spname,
               sum(d.sl) AS sl, d.dj, d.sui, sum(d.je) AS je
          FROM (SELECT h.kdrq, h.KH, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.KH, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN KHDA k ON k.code = d.KH
         GROUP BY d.kdrq, k.code::text COLLATE "C", k.name::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
                  lower(d.spname::text) COLLATE "C", d.dj, d.sui) v;

CREATE OR REPLACE VIEW KHTHHZ_V AS
SELECT v.kdrq, (v.KHcode COLLATE "default")::vc5 AS KHcode, (v.khname COLLATE "default")::vc200 AS khname, (v.spcode COLLATE "default")::vc15 AS spcode,
       (v.spname COLLATE "default")::vc100 AS spname, v.sl, v.dj, v.sui, v.je
  FROM (SELECT d.kdrq, k.code::text COLLATE "C" AS KHcode, k.name::text COLLATE "C" AS khname,
               min(d.spcode::text COLLATE "C") AS spcode, min(d.spname::text COLLATE "C") AS spname,
               -sum(d.sl) AS sl, d.dj, d.sui, -sum(d.je) AS je
          FROM (SELECT h.kdrq, h.KH, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.KH, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN KHDA k ON k.code = d.KH
         GROUP BY d.kdrq, k.code::text COLLATE "C", k.name::text COLLATE "C", lower(d.spcode::text) COLLATE "C",
                  lower(d.spname::text) COLLATE "C", d.dj, d.sui) v;

CREATE OR REPLACE VIEW khlbxs_V1 AS
SELECT v.kdrq, (v.lb COLLATE "default")::vc50 AS lb, v.sl, v.je, (v.khcode COLLATE "default")::vc5 AS khcode, (v.khanme COLLATE "default")::vc200 AS khanme,
       v.jhj, v.jjje
  FROM (SELECT d.kdrq, min(s.lb::text COLLATE "C") AS lb, sum(d.sl) AS sl, sum(d.je) AS je,
               k.code::text COLLATE "C" AS khcode, k.name::text COLLATE "C" AS khanme, s.jhj,
               sum(d.sl * s.jhj) AS jjje
          FROM (SELECT h.kdrq, h.KH, l.* FROM XSCH002 l JOIN XSCH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.KH, l.* FROM XSCH002bak l JOIN XSCH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
          JOIN KHDA k ON k.code = d.KH
         GROUP BY d.kdrq, lower(s.lb::text) COLLATE "C", k.code::text COLLATE "C", k.name::text COLLATE "C", s.jhj) v;

CREATE OR REPLACE VIEW khlbth_V AS
SELECT v.kdrq, (v.lb COLLATE "default")::vc50 AS lb, v.sl, v.je, (v.khcode COLLATE "default")::vc5 AS khcode, (v.khanme COLLATE "default")::vc200 AS khanme,
       v.jhj, v.jjje
  FROM (SELECT d.kdrq, min(s.lb::text COLLATE "C") AS lb, -sum(d.sl) AS sl, -sum(d.je) AS je,
               k.code::text COLLATE "C" AS khcode, k.name::text COLLATE "C" AS khanme, s.jhj,
               -sum(d.sl * s.jhj) AS jjje
          FROM (SELECT h.kdrq, h.KH, l.* FROM XSTH002 l JOIN XSTH001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.KH, l.* FROM XSTH002bak l JOIN XSTH001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
          JOIN SPDA s ON s.code = d.spcode
          JOIN KHDA k ON k.code = d.KH
         GROUP BY d.kdrq, lower(s.lb::text) COLLATE "C", k.code::text COLLATE "C", k.name::text COLLATE "C", s.jhj) v;

-- ---------------------------------------------------------------- stock

CREATE OR REPLACE VIEW LBKCHZ_V AS
SELECT (v.code COLLATE "default")::vc5 AS code, (v.name COLLATE "default")::vc200 AS name, (v.lb COLLATE "default")::vc50 AS lb, v.kcsl
  FROM (SELECT c.code::text COLLATE "C" AS code, c.name::text COLLATE "C" AS name,
               min(s.lb::text COLLATE "C") AS lb, sum(k.kcsl) AS kcsl
          FROM SPKCDA k
          JOIN SPDA s ON s.code = k.spcode
          JOIN CKDA c ON c.code = k.ckcode
         GROUP BY c.code::text COLLATE "C", c.name::text COLLATE "C", lower(s.lb::text) COLLATE "C") v;

CREATE OR REPLACE VIEW ckddhz_v1 AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, (v.jldw COLLATE "default")::vc10 AS jldw, v.bzgg,
       v.sl, v.jhj, v.je, (v.dcck COLLATE "default")::vc5 AS dcck, (v.drck COLLATE "default")::vc5 AS drck
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, min(d.jldw::text COLLATE "C") AS jldw,
               d.bzgg, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je,
               min(d.dcck::text COLLATE "C") AS dcck, min(d.drck::text COLLATE "C") AS drck
          FROM (SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002 l JOIN CKDD001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.dcck, h.drck, l.* FROM CKDD002bak l JOIN CKDD001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C",
                  lower(d.jldw::text) COLLATE "C", d.bzgg, d.jhj, lower(d.dcck::text) COLLATE "C",
                  lower(d.drck::text) COLLATE "C") v;

CREATE OR REPLACE VIEW sprkhz_v1 AS
SELECT v.kdrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.spname COLLATE "default")::vc100 AS spname, v.sl, v.jhj, v.je,
       (v.ck COLLATE "default")::vc5 AS ck, (v.bz COLLATE "default")::vc250 AS bz
  FROM (SELECT d.kdrq, min(d.spcode::text COLLATE "C") AS spcode,
               min(d.spname::text COLLATE "C") AS spname, sum(d.sl) AS sl, d.jhj, sum(d.je) AS je,
               min(d.ck::text COLLATE "C") AS ck, min(d.hbz::text COLLATE "C") AS bz
          FROM (SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002 l JOIN SPRK001 h ON h.code = l.code
                 WHERE h.zt = '审核入账'
                UNION ALL
                SELECT h.kdrq, h.ck, h.bz AS hbz, l.* FROM SPRK002bak l JOIN SPRK001bak h ON h.code = l.code
                 WHERE h.zt = '审核入账') d
         GROUP BY d.kdrq, lower(d.spcode::text) COLLATE "C", lower(d.spname::text) COLLATE "C", d.jhj,
                  lower(d.ck::text) COLLATE "C", lower(d.hbz::text) COLLATE "C") v;

-- ---------------------------------------------------------------- till sales

CREATE OR REPLACE VIEW LBXSHZ_V AS
SELECT v.xsrq, (v.lb COLLATE "default")::vc50 AS lb, v.sl, v.je, v.zkje, v.jhj, v.jjje
  FROM (SELECT l.xsrq, min(s.lb::text COLLATE "C") AS lb, sum(l.sl) AS sl, sum(l.je) AS je,
               sum(l.zkje) AS zkje, l.jhj, sum(l.sl * l.jhj) AS jjje
          FROM spxs_s l
          JOIN SPDA s ON s.code = l.spcode
         GROUP BY lower(s.lb::text) COLLATE "C", l.xsrq, l.jhj) v;

CREATE OR REPLACE VIEW GHSXSCX_V AS
SELECT v.xsrq, (v.ghscode COLLATE "default")::vc5 AS ghscode, (v.ghsname COLLATE "default")::vc200 AS ghsname, (v.spcode COLLATE "default")::vc15 AS spcode,
       (v.spname COLLATE "default")::vc50 AS spname, v.dj, v.sl, v.je, v.zkje, v.jhj, v.jhje, v.mlje
  FROM (SELECT l.xsrq, g.code::text COLLATE "C" AS ghscode, g.name::text COLLATE "C" AS ghsname,
               min(l.spcode::text COLLATE "C") AS spcode, s.name::text COLLATE "C" AS spname, l.dj,
               sum(l.sl) AS sl, sum(l.je) AS je, sum(l.zkje) AS zkje, s.jhj,
               sum(l.sl * s.jhj) AS jhje, sum(l.je - l.sl * s.jhj) AS mlje
          FROM spxs_s l
          JOIN SPDA s ON s.code = l.spcode
          JOIN GHSDA g ON g.code = s.mainghs
         GROUP BY l.xsrq, g.code::text COLLATE "C", g.name::text COLLATE "C", lower(l.spcode::text) COLLATE "C",
                  s.name::text COLLATE "C", l.dj, s.jhj) v;

CREATE OR REPLACE VIEW CXSPXSCX_V AS
SELECT v.xsrq, (v.spcode COLLATE "default")::vc15 AS spcode, (v.name COLLATE "default")::vc50 AS name, (v.barcode COLLATE "default")::vc20 AS barcode,
       (v.mainghs COLLATE "default")::vc5 AS mainghs, v.sl, v.cxj, v.cxje, v.yj, v.yjje
  FROM (SELECT l.xsrq, min(l.spcode::text COLLATE "C") AS spcode, s.name::text COLLATE "C" AS name,
               s.barcode::text COLLATE "C" AS barcode, s.mainghs::text COLLATE "C" AS mainghs,
               sum(l.sl) AS sl, l.dj AS cxj, sum(l.je) AS cxje, s.lsj AS yj,
               sum(l.sl * s.lsj) AS yjje
          FROM spxs_s l
          JOIN SPDA s ON s.code = l.spcode
         WHERE l.sfcx = '是'
         GROUP BY l.xsrq, lower(l.spcode::text) COLLATE "C", s.name::text COLLATE "C", s.barcode::text COLLATE "C",
                  s.mainghs::text COLLATE "C", l.dj, s.lsj) v;

CREATE OR REPLACE VIEW syyjkcx_v AS
SELECT v.jkrq, (v.syy COLLATE "default")::vc50 AS syy, (v.skyname COLLATE "default")::vc50 AS skyname, (v.fkfs COLLATE "default")::vc50 AS fkfs, v.ysje, v.ssje,
       v.ce
  FROM (SELECT j.jkrq, min(j.syy::text COLLATE "C") AS syy, k.skyname::text COLLATE "C" AS skyname,
               min(j.fkfs::text COLLATE "C") AS fkfs, sum(j.ysje) AS ysje, sum(j.ssje) AS ssje,
               sum(j.ssje) - sum(j.ysje) AS ce
          FROM syjkb j
          JOIN skyda k ON k.skyid = j.syy
         GROUP BY j.jkrq, lower(j.syy::text) COLLATE "C", k.skyname::text COLLATE "C", lower(j.fkfs::text) COLLATE "C") v;
