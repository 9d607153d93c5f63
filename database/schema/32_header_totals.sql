-- Header totals of orders and goods trade documents: after lines are inserted
-- or their amounts change, the header's zje is set to the sum of je over all
-- lines of that document. Deleting a line does not touch zje (the document
-- window recomputes it). An update that changes neither je nor the document
-- number leaves the sum as it is and is skipped, so posting the served
-- quantities of a long order does not add it up once per line.

CREATE FUNCTION header_total_refresh() RETURNS trigger LANGUAGE plpgsql AS $$
-- TG_ARGV[0]: the header table of the line table the trigger sits on.
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.je IS NOT DISTINCT FROM OLD.je
       AND NEW.code IS NOT DISTINCT FROM OLD.code THEN
        RETURN NULL;
    END IF;
    EXECUTE format('UPDATE %I SET zje = (SELECT sum(je) FROM %I WHERE code = $1) WHERE code = $1',
                   TG_ARGV[0], TG_TABLE_NAME)
        USING NEW.code;
    RETURN NULL;
END
$$;

CREATE TRIGGER upzje AFTER INSERT OR UPDATE ON cgdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgdd001');
CREATE TRIGGER cgshupzje AFTER INSERT OR UPDATE ON cgsh002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgsh001');
CREATE TRIGGER CGTHupzje AFTER INSERT OR UPDATE ON cgth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgth001');
CREATE TRIGGER upzjexddd AFTER INSERT OR UPDATE ON xsdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsdd001');
CREATE TRIGGER XSCHupzje AFTER INSERT OR UPDATE ON xsch002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsch001');
CREATE TRIGGER XSTHupzje AFTER INSERT OR UPDATE ON xsth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsth001');
