-- Document list views. Each kind with archive tables has three: V1 over the
-- live headers, V2 over the archived headers, and V uniting both (the one the
-- programs read). Name columns come from left joins, so a header whose party,
-- warehouse, salesman or operator row is missing still shows, with a NULL name.

-- Purchase orders: live, archived, both.
CREATE VIEW CGDDCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.ghs, g.name AS ghsname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz, h.zt,
       h.zzzx
  FROM CGDD001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs;

CREATE VIEW CGDDCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.ghs, g.name AS ghsname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz, h.zt,
       h.zzzx
  FROM CGDD001bak h
  LEFT JOIN GHSDA g ON g.code = h.ghs;

CREATE VIEW CGDDCX_V AS
SELECT * FROM CGDDCX_V1
UNION ALL
SELECT * FROM CGDDCX_V2;

-- Purchase receipts: live, archived, both.
CREATE VIEW CGSHCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS ghsname, h.ck, c.name AS ckname, h.zje,
       h.yfje, h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM CGSH001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CGSHCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS ghsname, h.ck, c.name AS ckname, h.zje,
       h.yfje, h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM CGSH001bak h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CGSHCX_V AS
SELECT * FROM CGSHCX_V1
UNION ALL
SELECT * FROM CGSHCX_V2;

-- Purchase returns: live, archived, both.
CREATE VIEW CGTHCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS ghsname, h.ck, c.name AS ckname, h.zje,
       h.yfje, h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM CGTH001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CGTHCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.ghs, g.name AS ghsname, h.ck, c.name AS ckname, h.zje,
       h.yfje, h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM CGTH001bak h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CGTHCX_V AS
SELECT * FROM CGTHCX_V1
UNION ALL
SELECT * FROM CGTHCX_V2;

-- Purchase payments: live, archived, both.
CREATE VIEW CGFKCX_V1 AS
SELECT h.code, g.code AS ghs, g.name AS ghsname, h.fkfs, h.fkje, r.code AS ywy, r.name AS ryname,
       h.kdrq, o.czyid, o.czyname, h.yfk, h.bz, h.zt
  FROM CGFK001 h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CZYDA o ON o.czyid = h.kdr;

CREATE VIEW CGFKCX_V2 AS
SELECT h.code, g.code AS ghs, g.name AS ghsname, h.fkfs, h.fkje, r.code AS ywy, r.name AS ryname,
       h.kdrq, o.czyid, o.czyname, h.yfk, h.bz, h.zt
  FROM CGFK001bak h
  LEFT JOIN GHSDA g ON g.code = h.ghs
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CZYDA o ON o.czyid = h.kdr;

CREATE VIEW CGFKCX_V AS
SELECT * FROM CGFKCX_V1
UNION ALL
SELECT * FROM CGFKCX_V2;

-- Sales orders: live, archived, both.
CREATE VIEW XSDDCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.kh, k.name AS khname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz, h.zt,
       h.zzzx
  FROM XSDD001 h
  LEFT JOIN KHDA k ON k.code = h.kh;

CREATE VIEW XSDDCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.kh, k.name AS khname, h.jhrq, h.jhdz, h.zje, h.ywy, h.bz, h.zt,
       h.zzzx
  FROM XSDD001bak h
  LEFT JOIN KHDA k ON k.code = h.kh;

CREATE VIEW XSDDCX_V AS
SELECT * FROM XSDDCX_V1
UNION ALL
SELECT * FROM XSDDCX_V2;

-- Sales deliveries: live, archived, both.
CREATE VIEW XSCHCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS KHname, h.ck, c.name AS ckname, h.zje, h.yfje,
       h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM XSCH001 h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW XSCHCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS KHname, h.ck, c.name AS ckname, h.zje, h.yfje,
       h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM XSCH001bak h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW XSCHCX_V AS
SELECT * FROM XSCHCX_V1
UNION ALL
SELECT * FROM XSCHCX_V2;

-- Sales returns: live, archived, both.
CREATE VIEW XSTHCX_V1 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS KHname, h.ck, c.name AS ckname, h.zje, h.yfje,
       h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM XSTH001 h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW XSTHCX_V2 AS
SELECT h.code, h.kdrq, h.kdr, h.fplx, h.KH, k.name AS KHname, h.ck, c.name AS ckname, h.zje, h.yfje,
       h.ywy, r.name AS ywyname, h.zt, h.bz
  FROM XSTH001bak h
  LEFT JOIN KHDA k ON k.code = h.KH
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW XSTHCX_V AS
SELECT * FROM XSTHCX_V1
UNION ALL
SELECT * FROM XSTHCX_V2;

-- Sales collections: live, archived, both.
CREATE VIEW XSSKCX_V1 AS
SELECT h.code, k.code AS kh, k.name AS khname, h.fkfs, h.fkje, r.code AS rycode, r.name AS ywy,
       h.kdrq, o.czyid, o.czyname, h.ysk, h.bz, h.zt
  FROM XSSK001 h
  LEFT JOIN KHDA k ON k.code = h.kh
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CZYDA o ON o.czyid = h.kdr;

CREATE VIEW XSSKCX_V2 AS
SELECT h.code, k.code AS kh, k.name AS khname, h.fkfs, h.fkje, r.code AS rycode, r.name AS ywy,
       h.kdrq, o.czyid, o.czyname, h.ysk, h.bz, h.zt
  FROM XSSK001bak h
  LEFT JOIN KHDA k ON k.code = h.kh
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CZYDA o ON o.czyid = h.kdr;

CREATE VIEW XSSKCX_V AS
SELECT * FROM XSSKCX_V1
UNION ALL
SELECT * FROM XSSKCX_V2;

-- Warehouse transfers: live, archived, both.
CREATE VIEW CKDDCX_V1 AS
SELECT h.code, h.kdrq, h.dkr, r.name AS name, h.dcck, c1.name AS dcckname, h.drck, c2.name AS
       drckname, h.ywy, h.bz, h.zt
  FROM CKDD001 h
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CKDA c1 ON c1.code = h.dcck
  LEFT JOIN CKDA c2 ON c2.code = h.drck;

CREATE VIEW CKDDCX_V2 AS
SELECT h.code, h.kdrq, h.dkr, r.name AS name, h.dcck, c1.name AS dcckname, h.drck, c2.name AS
       drckname, h.ywy, h.bz, h.zt
  FROM CKDD001bak h
  LEFT JOIN RYDA r ON r.code = h.ywy
  LEFT JOIN CKDA c1 ON c1.code = h.dcck
  LEFT JOIN CKDA c2 ON c2.code = h.drck;

CREATE VIEW CKDDCX_V AS
SELECT * FROM CKDDCX_V1
UNION ALL
SELECT * FROM CKDDCX_V2;

-- Direct receipts into stock: live, archived, both.
CREATE VIEW SPRKCX_V1 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPRK001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPRKCX_V2 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPRK001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPRKCX_V AS
SELECT * FROM SPRKCX_V1
UNION ALL
SELECT * FROM SPRKCX_V2;

-- Material issues: live, archived, both.
CREATE VIEW CKLLCX_V1 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM CKLL001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CKLLCX_V2 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM CKLL001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CKLLCX_V AS
SELECT * FROM CKLLCX_V1
UNION ALL
SELECT * FROM CKLLCX_V2;

-- Material returns: live, archived, both.
CREATE VIEW CKTLCX_V1 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM CKTL001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CKTLCX_V2 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM CKTL001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW CKTLCX_V AS
SELECT * FROM CKTLCX_V1
UNION ALL
SELECT * FROM CKTLCX_V2;

-- Losses and gains: live, archived, both.
CREATE VIEW SYDCX_V1 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.lx, h.bz, h.zt
  FROM SYD001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SYDCX_V2 AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.lx, h.bz, h.zt
  FROM SYD001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SYDCX_V AS
SELECT * FROM SYDCX_V1
UNION ALL
SELECT * FROM SYDCX_V2;

-- Assemblies of combined goods: live, archived, both.
CREATE VIEW SPZZCX_V1 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPZZ001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPZZCX_V2 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPZZ001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPZZCX_V AS
SELECT * FROM SPZZCX_V1
UNION ALL
SELECT * FROM SPZZCX_V2;

-- Dismantlings of combined goods: live, archived, both.
CREATE VIEW SPCXCX_V1 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPCX001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPCXCX_V2 AS
SELECT h.code, h.kdrq, h.ck, c.name AS ckname, h.dkr, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPCX001bak h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

CREATE VIEW SPCXCX_V AS
SELECT * FROM SPCXCX_V1
UNION ALL
SELECT * FROM SPCXCX_V2;

-- Stock-count documents (no archive).
CREATE VIEW SPSJCX_V AS
SELECT h.code, h.kdrq, h.dkr, h.ck, c.name AS ckname, h.ywy, r.name AS ywyname, h.bz, h.zt
  FROM SPSJ001 h
  LEFT JOIN CKDA c ON c.code = h.ck
  LEFT JOIN RYDA r ON r.code = h.ywy;

-- Stock corrections (no archive). Inner joins: a correction whose salesman or
-- warehouse no longer exists is not listed.
CREATE VIEW kcgzdcx_v AS
SELECT h.code, h.kdrq, h.dkr, h.ck, r.name AS ryname, h.ywy, c.name AS ckname, h.bz, h.zt,
       h.shrq, h.shr
  FROM KCGZ001 h
  JOIN RYDA r ON r.code = h.ywy
  JOIN CKDA c ON c.code = h.ck;
