-- Till sales and promotions.

-- An uploaded till sale line takes its quantity out of the till warehouse
-- (POSCK); a return line has a negative quantity and so adds to stock. With
-- no till warehouse nothing changes.
CREATE FUNCTION spxs_t() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE spkcda SET kcsl = kcsl - NEW.sl
     WHERE ckcode = (SELECT code FROM posck LIMIT 1) AND spcode = NEW.spcode;
    RETURN NULL;
END
$$;
CREATE TRIGGER spxs_t AFTER INSERT ON spxs_s
    FOR EACH ROW WHEN (NEW.sl IS NOT NULL) EXECUTE FUNCTION spxs_t();

-- A member purchase adds the amount of its sale to the card's points, once.
-- Sale numbers are not unique in spxs_m: the most recently uploaded head
-- with that number counts. Without a head (or its amount) nothing changes.
CREATE FUNCTION hyxs_t() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE hyda h SET jf = coalesce(h.jf, 0) + s.xsje
      FROM (SELECT xsje FROM spxs_m WHERE xsid = NEW.xsid ORDER BY id DESC LIMIT 1) s
     WHERE h.code = NEW.hyid AND s.xsje IS NOT NULL;
    RETURN NULL;
END
$$;
CREATE TRIGGER hyxs_t AFTER INSERT ON hyxf
    FOR EACH ROW EXECUTE FUNCTION hyxs_t();

-- Approving a day promotion ("已审核") copies its lines into rcx_t with the
-- promotion's first and last day.
CREATE FUNCTION rcxsh() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO rcx_t (spcode, cxj, rq_s, rq_e, id)
    SELECT s.spcode::text, s.x_lsj, NEW.rq_s, NEW.rq_e, s.id
      FROM rcx_s s WHERE s.code = NEW.code ORDER BY s.id;
    RETURN NULL;
END
$$;
CREATE TRIGGER rcxsh AFTER UPDATE OF zt ON rcx_m
    FOR EACH ROW WHEN (NEW.zt = '已审核') EXECUTE FUNCTION rcxsh();
