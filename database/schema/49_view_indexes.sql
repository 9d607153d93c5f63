-- Indexes the report and query views need on a large account set. Names follow
-- the table indexes (table_column); IF NOT EXISTS leaves an index of the same
-- name made with the tables alone.

-- Archived lines are read per document (line views, document queries) and
-- joined with their archived header by number.
CREATE INDEX IF NOT EXISTS CGDD002bak_code ON CGDD002bak (code);
CREATE INDEX IF NOT EXISTS CGSH002bak_code ON CGSH002bak (code);
CREATE INDEX IF NOT EXISTS CGTH002bak_code ON CGTH002bak (code);
CREATE INDEX IF NOT EXISTS CGFK002bak_code ON CGFK002bak (code);
CREATE INDEX IF NOT EXISTS XSDD002bak_code ON XSDD002bak (code);
CREATE INDEX IF NOT EXISTS XSCH002bak_code ON XSCH002bak (code);
CREATE INDEX IF NOT EXISTS XSTH002bak_code ON XSTH002bak (code);
CREATE INDEX IF NOT EXISTS XSSK002bak_code ON XSSK002bak (code);
CREATE INDEX IF NOT EXISTS CKDD002bak_code ON CKDD002bak (code);
CREATE INDEX IF NOT EXISTS SPRK002bak_code ON SPRK002bak (code);
CREATE INDEX IF NOT EXISTS CKLL002bak_code ON CKLL002bak (code);
CREATE INDEX IF NOT EXISTS CKTL002bak_code ON CKTL002bak (code);
CREATE INDEX IF NOT EXISTS SYD002bak_code ON SYD002bak (code);
CREATE INDEX IF NOT EXISTS SPZZ002bak_code ON SPZZ002bak (code);
CREATE INDEX IF NOT EXISTS SPCX002bak_code ON SPCX002bak (code);

-- Archived headers are found by number through the list views (find dialogs,
-- document queries).
CREATE INDEX IF NOT EXISTS CGDD001bak_code ON CGDD001bak (code);
CREATE INDEX IF NOT EXISTS CGSH001bak_code ON CGSH001bak (code);
CREATE INDEX IF NOT EXISTS CGTH001bak_code ON CGTH001bak (code);
CREATE INDEX IF NOT EXISTS CGFK001bak_code ON CGFK001bak (code);
CREATE INDEX IF NOT EXISTS XSDD001bak_code ON XSDD001bak (code);
CREATE INDEX IF NOT EXISTS XSCH001bak_code ON XSCH001bak (code);
CREATE INDEX IF NOT EXISTS XSTH001bak_code ON XSTH001bak (code);
CREATE INDEX IF NOT EXISTS XSSK001bak_code ON XSSK001bak (code);
CREATE INDEX IF NOT EXISTS CKDD001bak_code ON CKDD001bak (code);
CREATE INDEX IF NOT EXISTS SPRK001bak_code ON SPRK001bak (code);
CREATE INDEX IF NOT EXISTS CKLL001bak_code ON CKLL001bak (code);
CREATE INDEX IF NOT EXISTS CKTL001bak_code ON CKTL001bak (code);
CREATE INDEX IF NOT EXISTS SYD001bak_code ON SYD001bak (code);
CREATE INDEX IF NOT EXISTS SPZZ001bak_code ON SPZZ001bak (code);
CREATE INDEX IF NOT EXISTS SPCX001bak_code ON SPCX001bak (code);

-- The last-price look-up (xsdj_v): the lines of one goods.
CREATE INDEX IF NOT EXISTS XSCH002_spcode ON XSCH002 (spcode);

-- Till sales over a period (spxs_s_v, sprxshz_v, LBXSHZ_V, GHSXSCX_V, CXSPXSCX_V).
CREATE INDEX IF NOT EXISTS spxs_s_xsrq ON spxs_s (xsrq);

-- Member purchases meet their sale by number (hyxf_v).
CREATE INDEX IF NOT EXISTS HYXF_xsid ON HYXF (xsid);

-- Counted quantity of one goods (PDGX_V filtered by goods and warehouse).
CREATE INDEX IF NOT EXISTS SPSJ002_spcode ON SPSJ002 (spcode);
