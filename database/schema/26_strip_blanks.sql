-- Trailing blanks of key and name columns are stripped on write
-- (see strip_blanks_install in 05_domains.sql).
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT * FROM (VALUES
    ('spda',     ARRAY['code', 'name', 'lb', 'barcode', 'mainghs', 'czspbm']),
    ('spkcda',   ARRAY['ckcode', 'spcode']),
    ('zhspda',   ARRAY['code', 'spcode']),
    ('sptmda',   ARRAY['spcode', 'barcode']),
    ('sphb',     ARRAY['code1', 'code2', 'czy']),
    ('lbda',     ARRAY['lbname']),
    ('dqda',     ARRAY['dqname']),
    ('ghsda',    ARRAY['code', 'name', 'dq']),
    ('khda',     ARRAY['code', 'name', 'dq']),
    ('hyda',     ARRAY['code', 'name']),
    ('qyda',     ARRAY['code', 'name']),
    ('ckda',     ARRAY['code', 'name']),
    ('bmda',     ARRAY['bmname']),
    ('ryda',     ARRAY['code', 'name', 'bm']),
    ('czyda',    ARRAY['czyid', 'czyname']),
    ('menu',     ARRAY['czyid', 'czyname', 'menuname']),
    ('fkfs',     ARRAY['fkfs']),
    ('fplx',     ARRAY['fpname']),
    ('syfkfs',   ARRAY['code', 'name']),
    ('skyda',    ARRAY['skyid', 'skyname']),
    ('posck',    ARRAY['code']),
    ('report',   ARRAY['rplx', 'rpname']),
    -- goods trade documents
    ('cgsh001',  ARRAY['code', 'kdr', 'fplx', 'ghs', 'ck', 'ywy', 'shr']),
    ('cgth001',  ARRAY['code', 'kdr', 'fplx', 'ghs', 'ck', 'ywy', 'shr']),
    ('xsch001',  ARRAY['code', 'kdr', 'fplx', 'kh', 'ck', 'ywy', 'shr']),
    ('xsth001',  ARRAY['code', 'kdr', 'fplx', 'kh', 'ck', 'ywy', 'shr']),
    ('cgsh002',  ARRAY['code', 'spcode', 'ddcode']),
    ('cgth002',  ARRAY['code', 'spcode', 'ddcode']),
    ('xsch002',  ARRAY['code', 'spcode', 'ddcode']),
    ('xsth002',  ARRAY['code', 'spcode', 'ddcode']),
    -- orders
    ('cgdd001',  ARRAY['code', 'kdr', 'ghs', 'ywy']),
    ('xsdd001',  ARRAY['code', 'kdr', 'kh', 'ywy']),
    ('cgdd002',  ARRAY['code', 'spcode']),
    ('xsdd002',  ARRAY['code', 'spcode']),
    -- settlements
    ('cgfk001',  ARRAY['code', 'ghs', 'fkfs', 'ywy', 'kdr', 'shr']),
    ('xssk001',  ARRAY['code', 'kh', 'fkfs', 'ywy', 'kdr', 'shr']),
    ('cgfk002',  ARRAY['code', 'cgdh']),
    ('xssk002',  ARRAY['code', 'cgdh']),
    -- stock documents, correction and count
    ('ckdd001',  ARRAY['code', 'dkr', 'dcck', 'drck', 'ywy', 'shr']),
    ('sprk001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('ckll001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('cktl001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('syd001',   ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('spzz001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('spcx001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('kcgz001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('spsj001',  ARRAY['code', 'dkr', 'ck', 'ywy', 'shr']),
    ('ckdd002',  ARRAY['code', 'spcode']),
    ('sprk002',  ARRAY['code', 'spcode']),
    ('ckll002',  ARRAY['code', 'spcode']),
    ('cktl002',  ARRAY['code', 'spcode']),
    ('syd002',   ARRAY['code', 'spcode']),
    ('spzz002',  ARRAY['code', 'spcode']),
    ('spcx002',  ARRAY['code', 'spcode']),
    ('kcgz002',  ARRAY['code', 'spcode']),
    ('spsj002',  ARRAY['code', 'spcode', 'barcode']),
    -- till sales and work tables
    ('spxs_m',   ARRAY['mdid', 'posid', 'xsid', 'skyid']),
    ('spxs_s',   ARRAY['xsid', 'spcode']),
    ('syfk',     ARRAY['mdid', 'posid', 'xsid', 'fkfsid']),
    ('hyxf',     ARRAY['hyid', 'xsid']),
    ('syjkb',    ARRAY['syy', 'fkfs']),
    ('xscx_t',   ARRAY['spcode']),
    ('pdzcb',    ARRAY['ckcode', 'spcode']),
    ('pdykb',    ARRAY['ckcode', 'spcode']),
    ('spjq_t',   ARRAY['spcode', 'barcode'])
) AS rules (t, c) LOOP
        PERFORM strip_blanks_install(r.t::regclass, r.c);
    END LOOP;
END
$$;
