-- One SPKCDA row per warehouse and goods: new goods get a row in every
-- warehouse (stock = their opening stock), a new warehouse gets a row for
-- every goods (stock 0), deleted goods lose their rows. Rows of a deleted
-- warehouse go by the cascade of SPKCDA's foreign key.

CREATE FUNCTION insertkcda() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO spkcda (ckcode, spcode, kcsl, kkdl)
    SELECT c.code, NEW.code, coalesce(NEW.qckc, 0), 0 FROM ckda c ORDER BY c.code;
    RETURN NULL;
END
$$;
CREATE TRIGGER insertkcda AFTER INSERT ON spda
    FOR EACH ROW EXECUTE FUNCTION insertkcda();

CREATE FUNCTION delspda() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM spkcda WHERE spcode = OLD.code;
    RETURN NULL;
END
$$;
CREATE TRIGGER delspda AFTER DELETE ON spda
    FOR EACH ROW EXECUTE FUNCTION delspda();

CREATE FUNCTION insckkcda() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO spkcda (ckcode, spcode, kcsl, kkdl)
    SELECT NEW.code, s.code, 0, 0 FROM spda s ORDER BY s.code;
    RETURN NULL;
END
$$;
CREATE TRIGGER insckkcda AFTER INSERT ON ckda
    FOR EACH ROW EXECUTE FUNCTION insckkcda();
