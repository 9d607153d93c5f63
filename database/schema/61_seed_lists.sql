-- The roots of the two trees and the lists the settlement and till windows offer.
INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (0, '类别档案', NULL);
INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (0, '地区档案', NULL);

-- Settlement methods of purchase payments and sales collections.
INSERT INTO fkfs (fkfs) VALUES ('现金'), ('支票'), ('汇款');

-- Invoice kinds of the goods documents.
INSERT INTO fplx (fpname) VALUES ('收据'), ('普通发票'), ('增值税发票');

-- Till payment methods: only cash may be tendered above the amount due.
INSERT INTO syfkfs (code, name, yn_ce) VALUES ('001', '现金', '是'), ('002', '支票', '否');
