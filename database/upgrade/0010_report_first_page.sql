-- The purchases per supplier and the purchase detail read their first page in
-- date order without grouping every line.
--
-- These views showed the union of two grouping views (receipts and returns),
-- each grouping the union of two joins (live and archived headers with their
-- lines). The server plans a join inside a union on its own, for all its rows,
-- so the first rows in date order came only after a sort of every grouped line
-- (a million lines: seconds).
--
-- Here the headers, live and archived, are one list and the lines another,
-- joined by document code and by the table each comes from (a live header never
-- meets an archived line of the same code), and the lines are grouped by date
-- first. Read in date order, the server takes the headers in date order, their
-- lines by the document index, and groups them as they come, stopping after the
-- first page. Groups, sums, columns and their types are as before; which
-- spelling a group of several shows is still the one its grouping meets first.
--
-- GHSGHCX_V is replaced. The purchase detail keeps CGSHMX_V: its goods filter
-- matches the goods' barcode too, and a condition on a goods column reaches
-- the lines only where the goods are joined before grouping. CGSHMX_RQ_V holds
-- the same rows for reading without filters: its lines are grouped without the
-- goods, which are joined to each group after (a group's codes are equal up to
-- letter case, so they all meet the same goods row, or none, and the group is
-- left out as its lines were).

CREATE OR REPLACE VIEW GHSGHCX_V AS
SELECT h.kdrq, g.code AS ghscode, g.name AS ghaname, l.spcode, l.spname, sum(l.sl) AS sl, l.dj, l.sui,
       sum(l.je) AS je
  FROM (SELECT 0 AS bak, code, kdrq, ghs FROM CGSH001 WHERE zt = '审核入账'
        UNION ALL
        SELECT 1, code, kdrq, ghs FROM CGSH001bak WHERE zt = '审核入账') h
  JOIN (SELECT 0 AS bak, code, spcode, spname, sl, dj, sui, je FROM CGSH002
        UNION ALL
        SELECT 1, code, spcode, spname, sl, dj, sui, je FROM CGSH002bak) l
    ON l.code = h.code AND l.bak = h.bak
  JOIN GHSDA g ON g.code = h.ghs
 GROUP BY h.kdrq, g.code::text COLLATE "C", lower(l.spcode::text) COLLATE "C",
          lower(l.spname::text) COLLATE "C", l.dj, l.sui, g.code, g.name, l.spcode, l.spname
UNION ALL
SELECT h.kdrq, g.code AS ghscode, g.name AS ghaname, l.spcode, l.spname, -sum(l.sl) AS sl, l.dj, l.sui,
       -sum(l.je) AS je
  FROM (SELECT 0 AS bak, code, kdrq, ghs FROM CGTH001 WHERE zt = '审核入账'
        UNION ALL
        SELECT 1, code, kdrq, ghs FROM CGTH001bak WHERE zt = '审核入账') h
  JOIN (SELECT 0 AS bak, code, spcode, spname, sl, dj, sui, je FROM CGTH002
        UNION ALL
        SELECT 1, code, spcode, spname, sl, dj, sui, je FROM CGTH002bak) l
    ON l.code = h.code AND l.bak = h.bak
  JOIN GHSDA g ON g.code = h.ghs
 GROUP BY h.kdrq, g.code::text COLLATE "C", lower(l.spcode::text) COLLATE "C",
          lower(l.spname::text) COLLATE "C", l.dj, l.sui, g.code, g.name, l.spcode, l.spname;

CREATE VIEW CGSHMX_RQ_V AS
SELECT d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.js, d.ss, d.sl, d.dj, d.sui, d.je, s.lb, s.barcode,
       s.mainghs, s.bz
  FROM (SELECT h.kdrq, l.spcode, l.spname, l.jldw, l.bzgg, sum(l.js) AS js, sum(l.ss) AS ss,
               sum(l.sl) AS sl, l.dj, l.sui, sum(l.je) AS je
          FROM (SELECT 0 AS bak, code, kdrq FROM CGSH001 WHERE zt = '审核入账'
                UNION ALL
                SELECT 1, code, kdrq FROM CGSH001bak WHERE zt = '审核入账') h
          JOIN (SELECT 0 AS bak, code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je FROM CGSH002
                UNION ALL
                SELECT 1, code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je FROM CGSH002bak) l
            ON l.code = h.code AND l.bak = h.bak
         GROUP BY h.kdrq, lower(l.spcode::text) COLLATE "C", lower(l.spname::text) COLLATE "C",
                  lower(l.jldw::text) COLLATE "C", l.bzgg, l.dj, l.sui, l.spcode, l.spname, l.jldw
        UNION ALL
        SELECT h.kdrq, l.spcode, l.spname, l.jldw, l.bzgg, -sum(l.js) AS js, -sum(l.ss) AS ss,
               -sum(l.sl) AS sl, l.dj, l.sui, -sum(l.je) AS je
          FROM (SELECT 0 AS bak, code, kdrq FROM CGTH001 WHERE zt = '审核入账'
                UNION ALL
                SELECT 1, code, kdrq FROM CGTH001bak WHERE zt = '审核入账') h
          JOIN (SELECT 0 AS bak, code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je FROM CGTH002
                UNION ALL
                SELECT 1, code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je FROM CGTH002bak) l
            ON l.code = h.code AND l.bak = h.bak
         GROUP BY h.kdrq, lower(l.spcode::text) COLLATE "C", lower(l.spname::text) COLLATE "C",
                  lower(l.jldw::text) COLLATE "C", l.bzgg, l.dj, l.sui, l.spcode, l.spname, l.jldw) d
  JOIN SPDA s ON s.code = d.spcode;

