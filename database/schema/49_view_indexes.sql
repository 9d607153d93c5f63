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

-- Goods look-up by barcode (SPDA_V, SPKCDA_V).
CREATE INDEX IF NOT EXISTS SPDA_barcode ON SPDA (barcode);

-- The last-price look-up (xsdj_v): the lines of one goods.
CREATE INDEX IF NOT EXISTS XSCH002_spcode ON XSCH002 (spcode);

-- Till sales over a period (spxs_s_v, sprxshz_v, LBXSHZ_V, GHSXSCX_V, CXSPXSCX_V).
CREATE INDEX IF NOT EXISTS spxs_s_xsrq ON spxs_s (xsrq);

-- Member purchases meet their sale by number (hyxf_v).
CREATE INDEX IF NOT EXISTS HYXF_xsid ON HYXF (xsid);
