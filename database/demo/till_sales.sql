-- Till sales of the demonstration data (planned in sales_plan.sql), uploaded
-- as the till's data exchange uploads them: sale heads, then member purchases,
-- then sale lines, then payments. The triggers lower the stock of the till
-- warehouse and add member points. Then the cashiers' day-end hand-ins of the older days: their payments
-- summed into syjkb and removed from syfk. Included by demo.sql.

INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)
SELECT '01', s.till, s.xsid, s.day, s.cashier, t.xsje, 0, lpad(s.hour::text, 2, '0')
FROM sale AS s JOIN sale_total AS t ON t.i = s.i
ORDER BY s.i;

INSERT INTO hyxf (hyid, xsid)
SELECT member, xsid FROM sale WHERE member IS NOT NULL ORDER BY i;

INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)
SELECT xsid, spcode, dj, sl, je, 0, 0, day, sfcx, jhj
FROM sale_line
ORDER BY j;

INSERT INTO syfk (mdid, posid, xsrq, xsid, fkfsid, fkje)
SELECT '01', s.till, s.day, s.xsid, s.method, t.xsje
FROM sale AS s JOIN sale_total AS t ON t.i = s.i
WHERE t.xsje > 0
ORDER BY s.i;

-- Day-end hand-ins: cashier 001 every six days, cashier 002 every seven, up to
-- eleven days before as_of; each takes the cashier's payments since the last one.
CREATE TEMP TABLE hand_in AS
SELECT cashier, d, coalesce(lag(d) OVER (PARTITION BY cashier ORDER BY d), -1) AS prev_d
FROM (SELECT '001' AS cashier, d FROM generate_series(5, 47, 6) AS d
      UNION ALL
      SELECT '002', d FROM generate_series(6, 48, 7) AS d) AS h;

CREATE TEMP TABLE handed AS
SELECT h.cashier, h.d, p.xsid, p.fkfsid, p.fkje
FROM hand_in AS h
JOIN sale AS s ON s.cashier = h.cashier AND s.d > h.prev_d AND s.d <= h.d
JOIN syfk AS p ON p.xsid = s.xsid;

INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje)
SELECT gp.as_of - 59 + x.d, x.cashier, m.name, x.ysje,
       x.ysje - CASE WHEN x.d = 23 THEN 0.5 ELSE 0 END
FROM gp, (SELECT cashier, d, fkfsid, sum(fkje) AS ysje FROM handed GROUP BY cashier, d, fkfsid) AS x
JOIN syfkfs AS m ON m.code = x.fkfsid
ORDER BY x.d, x.cashier, x.fkfsid;

DELETE FROM syfk WHERE xsid IN (SELECT xsid FROM handed);
