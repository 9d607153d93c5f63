-- Header totals of orders and goods trade documents: after lines are inserted
-- or an update writes their amount (je) or document number (code), the
-- header's zje is set to the sum of je over all lines of that document.
-- Deleting a line does not touch zje (the document window recomputes it).
-- Updates of other columns cannot change the sum and do not fire, so posting
-- the served quantities of a long order does not add it up once per line.

CREATE FUNCTION header_total_refresh() RETURNS trigger LANGUAGE plpgsql AS $$
-- TG_ARGV[0]: the header table of the line table the trigger sits on.
BEGIN
    EXECUTE format('UPDATE %I SET zje = (SELECT sum(je) FROM %I WHERE code = $1) WHERE code = $1',
                   TG_ARGV[0], TG_TABLE_NAME)
        USING NEW.code;
    RETURN NULL;
END
$$;

CREATE TRIGGER upzje AFTER INSERT OR UPDATE OF je, code ON cgdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgdd001');
CREATE TRIGGER cgshupzje AFTER INSERT OR UPDATE OF je, code ON cgsh002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgsh001');
CREATE TRIGGER CGTHupzje AFTER INSERT OR UPDATE OF je, code ON cgth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgth001');
CREATE TRIGGER upzjexddd AFTER INSERT OR UPDATE OF je, code ON xsdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsdd001');
CREATE TRIGGER XSCHupzje AFTER INSERT OR UPDATE OF je, code ON xsch002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsch001');
CREATE TRIGGER XSTHupzje AFTER INSERT OR UPDATE OF je, code ON xsth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsth001');
