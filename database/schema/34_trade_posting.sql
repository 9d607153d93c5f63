-- Posting of the goods trade documents when "审核入账" is written into zt.
-- Each trigger fires for every update that names zt and leaves the row
-- approved, so writing the state a second time posts again; clients approve
-- with one conditional update from "未审核".

-- Purchase receipt: stock in, served quantities of the source purchase order
-- lines, supplier balance up by the total.
CREATE FUNCTION cgshsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines('cgsh002', NEW.code, NEW.ck, 1);
    PERFORM order_post_progress('cgsh002', 'cgdd002', NEW.code);
    UPDATE ghsda SET ye = ye + coalesce(NEW.zje, 0) WHERE code = NEW.ghs;
    RETURN NULL;
END
$$;
CREATE TRIGGER CGSHSH AFTER UPDATE OF zt ON cgsh001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION cgshsh();

-- Purchase return: stock out, supplier balance down by the total.
CREATE FUNCTION cgthsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines('cgth002', NEW.code, NEW.ck, -1);
    UPDATE ghsda SET ye = ye - coalesce(NEW.zje, 0) WHERE code = NEW.ghs;
    RETURN NULL;
END
$$;
CREATE TRIGGER CGTHSH AFTER UPDATE OF zt ON cgth001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION cgthsh();

-- Sales delivery: stock out, served quantities of the source sales order
-- lines, customer balance up by the total.
CREATE FUNCTION xschsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines('xsch002', NEW.code, NEW.ck, -1);
    PERFORM order_post_progress('xsch002', 'xsdd002', NEW.code);
    UPDATE khda SET ye = ye + coalesce(NEW.zje, 0) WHERE code = NEW.kh;
    RETURN NULL;
END
$$;
CREATE TRIGGER XSCHSH AFTER UPDATE OF zt ON xsch001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION xschsh();

-- Sales return: stock in, customer balance down by the total.
CREATE FUNCTION xsthsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM stock_post_lines('xsth002', NEW.code, NEW.ck, 1);
    UPDATE khda SET ye = ye - coalesce(NEW.zje, 0) WHERE code = NEW.kh;
    RETURN NULL;
END
$$;
CREATE TRIGGER XSTHSH AFTER UPDATE OF zt ON xsth001
    FOR EACH ROW WHEN (NEW.zt = '审核入账') EXECUTE FUNCTION xsthsh();
