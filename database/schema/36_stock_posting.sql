-- Posting of the stock documents when "审核入账" is written into zt.

-- Direct receipt and material return add their lines to the header's
-- warehouse, material issue takes them out. TG_ARGV: line table, sign.
CREATE FUNCTION stock_document_post() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines(TG_ARGV[0], NEW.code, NEW.ck, TG_ARGV[1]::integer);
    RETURN NULL;
END
$$;
CREATE TRIGGER sprksh AFTER UPDATE OF zt ON sprk001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION stock_document_post('sprk002', '1');
CREATE TRIGGER cktlsh AFTER UPDATE OF zt ON cktl001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION stock_document_post('cktl002', '1');
CREATE TRIGGER CKLLSH AFTER UPDATE OF zt ON ckll001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION stock_document_post('ckll002', '-1');

-- Transfer: into the receiving warehouse, out of the sending one.
CREATE FUNCTION ckddsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines('ckdd002', NEW.code, NEW.drck, 1);
    PERFORM stock_post_lines('ckdd002', NEW.code, NEW.dcck, -1);
    RETURN NULL;
END
$$;
CREATE TRIGGER CKDDSH AFTER UPDATE OF zt ON ckdd001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION ckddsh();

-- Loss ("报损") takes the lines out, gain ("报溢") adds them; any other type
-- changes no stock.
CREATE FUNCTION sydsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.lx = '报损' THEN
        PERFORM stock_post_lines('syd002', NEW.code, NEW.ck, -1);
    ELSIF NEW.lx = '报溢' THEN
        PERFORM stock_post_lines('syd002', NEW.code, NEW.ck, 1);
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER SYDsh AFTER UPDATE OF zt ON syd001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION sydsh();

-- Assembly (sign 1) adds the combined goods of each line and takes out each
-- component (ZHSPDA) times the line quantity; dismantling (sign -1) does the
-- opposite. All in the header's warehouse, one update per goods.
-- TG_ARGV: line table, sign.
CREATE FUNCTION combined_goods_post() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.ck IS NULL THEN
        RETURN NULL;
    END IF;
    EXECUTE format(
        'UPDATE spkcda k SET kcsl = k.kcsl + m.sl
           FROM (SELECT spcode, sum(sl) AS sl
                   FROM (SELECT l.spcode, $3 * l.sl AS sl FROM %1$I l
                          WHERE l.code = $1 AND l.sl IS NOT NULL
                         UNION ALL
                         SELECT z.spcode, -$3 * z.sl * l.sl FROM %1$I l JOIN zhspda z ON z.code = l.spcode
                          WHERE l.code = $1 AND l.sl IS NOT NULL AND z.sl IS NOT NULL) AS moves
                  GROUP BY spcode) m
          WHERE k.ckcode = $2 AND k.spcode = m.spcode', TG_ARGV[0])
        USING NEW.code, NEW.ck, TG_ARGV[1]::integer;
    RETURN NULL;
END
$$;
CREATE TRIGGER SPZZsh AFTER UPDATE OF zt ON spzz001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION combined_goods_post('spzz002', '1');
CREATE TRIGGER SPCXsh AFTER UPDATE OF zt ON spcx001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION combined_goods_post('spcx002', '-1');

-- Stock correction: the stock of each line's goods is set to the corrected
-- quantity gzsl (an absolute value). Of two lines of one goods the later
-- (higher id) wins; a line without a corrected quantity changes nothing.
CREATE FUNCTION kcgzsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE spkcda k SET kcsl = l.gzsl
      FROM (SELECT DISTINCT ON (spcode) spcode, gzsl FROM kcgz002
             WHERE code = NEW.code AND gzsl IS NOT NULL
             ORDER BY spcode, id DESC) l
     WHERE k.ckcode = NEW.ck AND k.spcode = l.spcode;
    RETURN NULL;
END
$$;
CREATE TRIGGER KCGZSH AFTER UPDATE OF zt ON kcgz001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION kcgzsh();
