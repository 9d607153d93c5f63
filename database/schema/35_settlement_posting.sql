-- Posting of purchase payments and sales collections when "审核入账" is
-- written into zt: the settled documents' yfje rise by the line amounts, the
-- party's balance falls by the header amount, and when that balance is then 0
-- or less every document of the party (approved or not) counts as settled.

CREATE FUNCTION cgfkshrz() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    balance numeric;
BEGIN
    PERFORM settlement_post_lines('cgfk002', 'cgsh001', NEW.code);
    UPDATE ghsda SET ye = ye - coalesce(NEW.fkje, 0) WHERE code = NEW.ghs
        RETURNING ye INTO balance;
    IF balance <= 0 THEN
        UPDATE cgsh001 SET yfje = zje WHERE ghs = NEW.ghs AND yfje IS DISTINCT FROM zje;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER cgfkshrz AFTER UPDATE OF zt ON cgfk001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION cgfkshrz();

CREATE FUNCTION xsskshrz() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    balance numeric;
BEGIN
    PERFORM settlement_post_lines('xssk002', 'xsch001', NEW.code);
    UPDATE khda SET ye = ye - coalesce(NEW.fkje, 0) WHERE code = NEW.kh
        RETURNING ye INTO balance;
    IF balance <= 0 THEN
        UPDATE xsch001 SET yfje = zje WHERE kh = NEW.kh AND yfje IS DISTINCT FROM zje;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER xsskshrz AFTER UPDATE OF zt ON xssk001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION xsskshrz();
