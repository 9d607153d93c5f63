-- Helpers shared by the posting triggers.
--
-- Posting runs inside the statement that approves a document: an error in any
-- step fails that statement and nothing of it stays. A stock change is an
-- update of the existing SPKCDA row of the warehouse and goods; where no such
-- row exists nothing changes (stock rows are made by insertkcda/insckkcda).
-- Lines are summed per goods before they reach a stock row, so two lines of
-- one goods move the stock by both quantities in one update. A line or header
-- without a quantity or amount (NULL) posts nothing rather than turning a
-- stock quantity or balance into NULL.

-- Adds p_sign times the line quantities (sl) of document p_code in line table
-- p_lines to the stock of warehouse p_ck.
CREATE FUNCTION stock_post_lines(p_lines text, p_code citext, p_ck citext, p_sign integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_ck IS NULL THEN
        RETURN;
    END IF;
    EXECUTE format(
        'UPDATE spkcda k SET kcsl = k.kcsl + $3 * l.sl
           FROM (SELECT spcode, sum(sl) AS sl FROM %I
                  WHERE code = $1 AND sl IS NOT NULL GROUP BY spcode) l
          WHERE k.ckcode = $2 AND k.spcode = l.spcode', p_lines)
        USING p_code, p_ck, p_sign;
END
$$;

-- Adds the line quantities of document p_code (line table p_lines) to the
-- served quantity shsl of the order lines in p_orders: for each source order
-- (ddcode) and goods, the order line of that goods with the highest id.
-- The order-state trigger of p_orders then fires for every line changed.
CREATE FUNCTION order_post_progress(p_lines text, p_orders text, p_code citext)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format(
        'WITH r AS (SELECT ddcode, spcode, sum(sl) AS sl FROM %1$I
                     WHERE code = $1 AND sl IS NOT NULL AND ddcode IS NOT NULL
                     GROUP BY ddcode, spcode),
              t AS (SELECT DISTINCT ON (r.ddcode, r.spcode) d.ctid AS row_id, r.sl
                      FROM r JOIN %2$I d ON d.code = r.ddcode AND d.spcode = r.spcode
                     ORDER BY r.ddcode, r.spcode, d.id DESC)
         UPDATE %2$I d SET shsl = coalesce(d.shsl, 0) + t.sl
           FROM t WHERE d.ctid = t.row_id', p_lines, p_orders)
        USING p_code;
END
$$;

-- Settles the documents named by the lines of settlement p_code (line table
-- p_lines, documents p_docs): each document's settled amount yfje rises by
-- the amounts (fkje) of the lines naming it; then every settlement line naming
-- such a document (earlier settlements included) gets yfje = the document's
-- new yfje less its own fkje.
CREATE FUNCTION settlement_post_lines(p_lines text, p_docs text, p_code citext)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format(
        'UPDATE %2$I h SET yfje = coalesce(h.yfje, 0) + p.fkje
           FROM (SELECT cgdh, sum(fkje) AS fkje FROM %1$I
                  WHERE code = $1 AND fkje IS NOT NULL GROUP BY cgdh) p
          WHERE h.code = p.cgdh', p_lines, p_docs)
        USING p_code;
    EXECUTE format(
        'UPDATE %1$I l SET yfje = h.yfje - l.fkje
           FROM %2$I h
          WHERE h.code = l.cgdh
            AND l.cgdh IN (SELECT cgdh FROM %1$I WHERE code = $1 AND fkje IS NOT NULL)',
        p_lines, p_docs)
        USING p_code;
END
$$;
