-- Header totals summed once per inserting statement.
--
-- Lines copied into a document by one INSERT … SELECT (a receipt pulled from
-- its order, a return from its receipt) summed the document's lines once per
-- inserted line, so a 2,000-line pull read its lines two million times. Inserts
-- now sum each touched document once, after the statement, over the rows it
-- inserted; updates of je or code keep the per-row refresh (a trigger with a
-- column list cannot see the statement's rows). The totals are the same.

CREATE FUNCTION header_total_refresh_inserted() RETURNS trigger LANGUAGE plpgsql AS $$
-- TG_ARGV[0]: the header table of the line table the trigger sits on.
BEGIN
    EXECUTE format('UPDATE %I h SET zje = (SELECT sum(l.je) FROM %I l WHERE l.code = h.code)'
                   ' WHERE h.code IN (SELECT DISTINCT code FROM inserted_lines)',
                   TG_ARGV[0], TG_TABLE_NAME);
    RETURN NULL;
END
$$;

DROP TRIGGER upzje ON cgdd002;
DROP TRIGGER cgshupzje ON cgsh002;
DROP TRIGGER CGTHupzje ON cgth002;
DROP TRIGGER upzjexddd ON xsdd002;
DROP TRIGGER XSCHupzje ON xsch002;
DROP TRIGGER XSTHupzje ON xsth002;

CREATE TRIGGER upzje AFTER UPDATE OF je, code ON cgdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgdd001');
CREATE TRIGGER cgshupzje AFTER UPDATE OF je, code ON cgsh002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgsh001');
CREATE TRIGGER CGTHupzje AFTER UPDATE OF je, code ON cgth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('cgth001');
CREATE TRIGGER upzjexddd AFTER UPDATE OF je, code ON xsdd002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsdd001');
CREATE TRIGGER XSCHupzje AFTER UPDATE OF je, code ON xsch002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsch001');
CREATE TRIGGER XSTHupzje AFTER UPDATE OF je, code ON xsth002
    FOR EACH ROW EXECUTE FUNCTION header_total_refresh('xsth001');

CREATE TRIGGER upzje_insert AFTER INSERT ON cgdd002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('cgdd001');
CREATE TRIGGER cgshupzje_insert AFTER INSERT ON cgsh002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('cgsh001');
CREATE TRIGGER cgthupzje_insert AFTER INSERT ON cgth002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('cgth001');
CREATE TRIGGER upzjexddd_insert AFTER INSERT ON xsdd002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('xsdd001');
CREATE TRIGGER xschupzje_insert AFTER INSERT ON xsch002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('xsch001');
CREATE TRIGGER xsthupzje_insert AFTER INSERT ON xsth002 REFERENCING NEW TABLE AS inserted_lines
    FOR EACH STATEMENT EXECUTE FUNCTION header_total_refresh_inserted('xsth001');
