-- Settlement posting also settles archived documents: a payment (collection)
-- line naming a receipt (delivery) that only the archive holds raises that
-- archived document's settled amount, so it is settled once and no longer
-- listed as open. A live document of the same number takes the amount, as before.
CREATE OR REPLACE FUNCTION settlement_post_lines(p_lines text, p_docs text, p_code citext)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    archive text := p_docs || 'bak';
BEGIN
    EXECUTE format(
        'UPDATE %2$I h SET yfje = coalesce(h.yfje, 0) + p.fkje
           FROM (SELECT cgdh, sum(fkje) AS fkje FROM %1$I
                  WHERE code = $1 AND fkje IS NOT NULL GROUP BY cgdh) p
          WHERE h.code = p.cgdh', p_lines, p_docs)
        USING p_code;
    EXECUTE format(
        'UPDATE %2$I h SET yfje = coalesce(h.yfje, 0) + p.fkje
           FROM (SELECT cgdh, sum(fkje) AS fkje FROM %1$I
                  WHERE code = $1 AND fkje IS NOT NULL GROUP BY cgdh) p
          WHERE h.code = p.cgdh
            AND NOT EXISTS (SELECT 1 FROM %3$I d WHERE d.code = p.cgdh)', p_lines, archive, p_docs)
        USING p_code;
    EXECUTE format(
        'UPDATE %1$I l SET yfje = h.yfje - l.fkje
           FROM %2$I h
          WHERE h.code = l.cgdh
            AND l.cgdh IN (SELECT cgdh FROM %1$I WHERE code = $1 AND fkje IS NOT NULL)',
        p_lines, p_docs)
        USING p_code;
    EXECUTE format(
        'UPDATE %1$I l SET yfje = h.yfje - l.fkje
           FROM %2$I h
          WHERE h.code = l.cgdh
            AND l.cgdh IN (SELECT cgdh FROM %1$I WHERE code = $1 AND fkje IS NOT NULL)
            AND NOT EXISTS (SELECT 1 FROM %3$I d WHERE d.code = l.cgdh)',
        p_lines, archive, p_docs)
        USING p_code;
END
$$;
