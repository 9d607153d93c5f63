-- Cost and margin of wholesale lines whose cost was never recorded.
--
-- A delivery or sales-return line takes the goods' cost (jhj) when it is
-- entered; a line without one (entered while the goods had no cost, or
-- pulled from such a line) made its cost amount and margin NULL, so the
-- margin total left that line out while its amount counted. Such a line now
-- costs at the goods' current cost (0 when the goods have none either), the
-- cost the other margin reports use; a recorded cost is kept as it is.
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
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui,
          coalesce(d.jhj, s.jhj, 0)::numeric(19,4), s.lb, s.barcode, s.mainghs, s.bz, d.code;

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
 GROUP BY d.kdrq, d.spcode, d.spname, d.jldw, d.bzgg, d.dj, d.sui,
          coalesce(d.jhj, s.jhj, 0)::numeric(19,4), s.lb, s.barcode, s.mainghs, s.bz, d.code;
