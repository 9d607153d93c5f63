-- hbspda(code1, code2, czy): merges goods code1 into goods code2. Every line
-- of the current documents and till sales naming code1 names code2 after it,
-- the goods code1 is deleted (its stock rows go by delspda, its extra barcodes
-- by the cascade), and the merge is logged in sphb. Stock of code1 is not
-- carried over; archive lines and ZHSPDA are not touched. It runs in the
-- caller's statement: an error leaves nothing changed.
--
-- Refused: merging a code into itself (letter case and trailing blanks
-- ignored) and merging into goods that do not exist. The kept goods are
-- locked against deletion while the merge runs.
--
-- The parameters are varchar, so callers passing text, varchar or citext
-- values all find the function; codes compare case-insensitively inside.
CREATE FUNCTION hbspda(code1 varchar, code2 varchar, czy varchar) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    merged citext := rtrim(hbspda.code1, ' ');
    kept   citext := rtrim(hbspda.code2, ' ');
    lines  text;
BEGIN
    IF merged IS NULL OR merged = '' OR kept IS NULL OR kept = '' THEN
        RAISE EXCEPTION '请输入商品编码。' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF merged = kept THEN
        RAISE EXCEPTION '两个商品编码不能相同。' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    -- Lines and log get the codes as stored in SPDA, whatever case was typed.
    SELECT s.code INTO kept FROM spda s WHERE s.code = kept FOR KEY SHARE;
    IF NOT FOUND THEN
        RAISE EXCEPTION '商品编码 % 不存在，不能合并。', rtrim(hbspda.code2, ' ') USING ERRCODE = 'no_data_found';
    END IF;
    merged := coalesce((SELECT s.code FROM spda s WHERE s.code = merged FOR UPDATE), merged);

    FOREACH lines IN ARRAY ARRAY['cgdd002', 'cgsh002', 'cgth002', 'xsdd002', 'xsch002', 'xsth002',
                                 'sprk002', 'ckdd002', 'spzz002', 'spcx002', 'ckll002', 'cktl002',
                                 'syd002', 'spxs_s', 'spsj002'] LOOP
        EXECUTE format('UPDATE %I SET spcode = $2 WHERE spcode = $1', lines) USING merged, kept;
    END LOOP;
    DELETE FROM spda WHERE code = merged;
    INSERT INTO sphb (code1, code2, czy, rq) VALUES (merged, kept, hbspda.czy, localtimestamp(3));
END
$$;
