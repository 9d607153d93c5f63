/*
 * Compares the column lists of database views, read from the catalogue as one comma-separated
 * text, with the lists the programs rely on. Qt Test pairs each test with the function of the same
 * name ending in _data, which fills the rows, and runs the test once per row. One test holds views
 * against lists written out here; the other holds them against the columns of the tables they
 * mirror, read at run time. Both go through columnsOf and share one account set, which the tests
 * only read, so their order does not matter.
 */
#include "TestDatabase.h"

// Every view exists under the name the programs select from, with its columns
// in order: the windows read columns by name and the grids show them in order.
class TestViewColumns : public QObject
{
    Q_OBJECT

private:
    // Built with the test object and shared by every data row. It has to exist before the data
    // functions run, because tableViews_followTheirTables_data already queries it to work out the
    // expected lists.
    testsupport::AccountSet m_set;

    // Works for tables and views alike, since the catalogue lists the columns of both. The name is
    // compared as stored, and PostgreSQL folds unquoted names to lower case, so pass "cgdd002",
    // not "CGDD002".
    QString columnsOf(const QString &relation)
    {
        // The ordering inside string_agg is what makes the text reflect column positions; without
        // it the order would be undefined. For an unknown relation the aggregate runs over no rows
        // and yields NULL, which becomes an empty text here, so a missing view fails its
        // comparison instead of raising an SQL error.
        return m_set
            .scalar(
                "SELECT string_agg(column_name::text, ',' ORDER BY ordinal_position)"
                "  FROM information_schema.columns"
                " WHERE table_schema = 'public' AND table_name = :name",
                {{"name", relation}})
            .toString();
    }

private slots:
    void view_columns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");

        // arg() replaces both occurrences of %1 at once: with "ghs" the middle of the list reads
        // "ghs,ghsname", with "kh" it reads "kh,khname". Purchase and sales views can therefore
        // share one template.
        const QString orders = "code,kdrq,kdr,%1,%1name,jhrq,jhdz,zje,ywy,bz,zt,zzzx";
        const QString goodsDocs = "code,kdrq,kdr,fplx,%1,%1name,ck,ckname,zje,yfje,ywy,ywyname,zt,bz";
        // stockA and stockB hold the same nine columns and differ only in where dkr stands: before
        // ck in the first, after ckname in the second. They cannot be merged, because the
        // comparison is sensitive to order.
        const QString stockA = "code,kdrq,dkr,ck,ckname,ywy,ywyname,bz,zt";
        const QString stockB = "code,kdrq,ck,ckname,dkr,ywy,ywyname,bz,zt";
        const QList<QPair<QString, QString>> lists = {
            {"cgddcx_v", orders.arg("ghs")},
            {"xsddcx_v", orders.arg("kh")},
            {"cgshcx_v", goodsDocs.arg("ghs")},
            {"cgthcx_v", goodsDocs.arg("ghs")},
            {"xschcx_v", goodsDocs.arg("kh")},
            {"xsthcx_v", goodsDocs.arg("kh")},
            {"cgfkcx_v", "code,ghs,ghsname,fkfs,fkje,ywy,ryname,kdrq,czyid,czyname,yfk,bz,zt"},
            {"xsskcx_v", "code,kh,khname,fkfs,fkje,rycode,ywy,kdrq,czyid,czyname,ysk,bz,zt"},
            {"ckddcx_v", "code,kdrq,dkr,name,dcck,dcckname,drck,drckname,ywy,bz,zt"},
            {"sprkcx_v", stockA},
            {"cktlcx_v", stockA},
            {"ckllcx_v", stockB},
            {"spzzcx_v", stockB},
            {"spcxcx_v", stockB},
            {"sydcx_v", "code,kdrq,dkr,ck,ckname,ywy,ywyname,lx,bz,zt"},
        };
        // Each entry stands for three views with identical columns, so the 15 entries give 45
        // rows. "cgddcx_v" loses its last two characters and comes back as cgddcx_v, cgddcx_v1 and
        // cgddcx_v2. An entry must end in "_v" for this to work.
        for (const auto &[view, columns] : lists) {
            const QString base = view.chopped(2);  // "cgddcx"
            for (const char *suffix : {"_v", "_v1", "_v2"})
                QTest::newRow(qPrintable(base + suffix)) << base + suffix << columns;
        }

        // These views are listed under their full names because they do not form such a complete
        // trio; where a _v1 exists it has its own entry. Column names are matched letter by
        // letter, so spellings such as ghaname and khanme must stay as the views have them.
        const QList<QPair<QString, QString>> views = {
            {"spsjcx_v", stockA},
            {"kcgzdcx_v", "code,kdrq,dkr,ck,ryname,ywy,ckname,bz,zt,shrq,shr"},
            {"spkcda_v",
             "ckcode,ckname,spcode,spname,lb,jldw,bzgg,barcode,kcsl,kcsx,kcxx,kkdl,jqj,zhsp,jhj,"
             "mainghs,suilu,wsjj,lsj,hyj,pfj,cxj,cxbz,sybz,czsp,czspbm,bz"},
            {"xsdj_v", "kdrq,code,kh,dj,spcode"},
            {"zhspda_v", "code,spcode,name,sl,id"},
            {"pdgx_v", "ckcode,spcode,kcsl"},
            {"pdykcx_v", "ckcode,ckname,spcode,spname,jldw,lb,bzgg,barcode,jhj,zcsl,zcje,spsl,spje,yksl,ykje"},
            {"pdzcb_v", "ckcode,ckname,spcode,spname,zcsl,spsl"},
            // purchase and wholesale summaries with their halves
            {"cgshhz_v", "code,kdrq,kdr,fplx,ghs,ghsname,ck,ckname,zje,ywy,ywyname,bz"},
            {"cgshhz_v1", "code,kdrq,kdr,fplx,ghs,ghsname,ck,ckname,zje,ywy,ywyname,bz"},
            {"cgthhz_v", "code,kdrq,kdr,fplx,ghs,ghsname,ck,ckname,zje,ywy,ywyname,bz"},
            {"xschhz_v", "code,kdrq,kdr,fplx,kh,khname,ck,ckname,zje,ywy,ywyname,bz"},
            {"xschhz_v1", "code,kdrq,kdr,fplx,kh,khname,ck,ckname,zje,ywy,ywyname,bz"},
            {"xsthhz_v", "code,kdrq,kdr,fplx,kh,khname,ck,ckname,zje,ywy,ywyname,bz"},
            {"cgshmx_v", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,lb,barcode,mainghs,bz"},
            {"cgshmx_v1", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,lb,barcode,mainghs,bz"},
            {"cgthmx_v", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,lb,barcode,mainghs,bz"},
            {"xschmx_v", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,jhj,jhje,mlje,lb,barcode,mainghs,bz,code"},
            {"xschmx_v1", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,jhj,jhje,mlje,lb,barcode,mainghs,bz,code"},
            {"xsthmx_v", "kdrq,spcode,spname,jldw,bzgg,js,ss,sl,dj,sui,je,jhj,jhje,mlje,lb,barcode,mainghs,bz,code"},
            {"ghsghcx_v", "kdrq,ghscode,ghaname,spcode,spname,sl,dj,sui,je"},
            {"ghsghcx_v1", "kdrq,ghscode,ghaname,spcode,spname,sl,dj,sui,je"},
            {"ghsthcx_v", "kdrq,ghscode,ghaname,spcode,spname,sl,dj,sui,je"},
            {"khxshz_v", "kdrq,khcode,khname,spcode,spname,sl,dj,sui,je"},
            {"khxshz_v1", "kdrq,khcode,khname,spcode,spname,sl,dj,sui,je"},
            {"khthhz_v", "kdrq,khcode,khname,spcode,spname,sl,dj,sui,je"},
            {"khdqxs_v", "code,name,dq,je,kdrq"},
            {"khdqxs_v1", "code,name,dq,je,kdrq"},
            {"khdqth_v", "code,name,dq,je,kdrq"},
            {"khlbxs_v", "kdrq,lb,sl,je,khcode,khanme,jhj,jjje"},
            {"khlbxs_v1", "kdrq,lb,sl,je,khcode,khanme,jhj,jjje"},
            {"khlbth_v", "kdrq,lb,sl,je,khcode,khanme,jhj,jjje"},
            {"lbjhcx_v", "kdrq,lb,sl,je"},
            {"lbjhcx_v1", "kdrq,lb,sl,je"},
            {"lbfccx_v", "kdrq,lb,sl,je"},
            // orders and settlement
            {"cgddzzqk_v", "code,kdrq,kdr,ghs,ghsname,jhrq,jhdz,zje,ywy,bz"},
            {"xsddzzqk_v", "code,kdrq,kdr,kh,khname,jhrq,jhdz,zje,ywy,bz"},
            {"cgyfk_v", "code,kdrq,kdr,fplx,ghs,ghsname,ck,zje,yfje,ce,ywy,ywyname,bz"},
            {"xsysk_v", "code,kdrq,kdr,fplx,kh,khname,ck,zje,yfje,ce,ywy,ywyname,bz"},
            // stock
            {"lbkchz_v", "code,name,lb,kcsl"},
            {"kcje_v",
             "ckcode,ckname,spcode,spname,lb,jldw,bzgg,barcode,kcsl,jhj,hsjjje,wsjj,wsjjje,lsj,lsje,pfj,pfje"},
            {"kcyj_v", "ckcode,ckname,spcode,spname,lb,jldw,bzgg,barcode,kcsl,kcsx,kcxx,mainghs,ghsname,bz"},
            {"ghskccx_v", "ghscode,ghsname,spcode,spname,barcode,kcsl,jhj,hsje,wsjj,wsje,bz,ckcode"},
            {"ckddhz_v1", "kdrq,spcode,spname,jldw,bzgg,sl,jhj,je,dcck,drck"},
            {"sprkhz_v1", "kdrq,spcode,spname,sl,jhj,je,ck,bz"},
            // till sales
            {"spxs_s_v", "xsid,spcode,name,lb,jldw,barcode,dj,sl,je,zkje,xsrq,lbid"},
            {"sprxshz_v",
             "spcode,name,lb,jldw,barcode,dj,sl,xsje,zkje,xsrq,lbid,jhj,bz,bzgg,suilu,wsjj,lsj,hyj,"
             "mainghs,ghscode"},
            {"lbxshz_v", "xsrq,lb,sl,je,zkje,jhj,jjje"},
            {"ghsxscx_v", "xsrq,ghscode,ghsname,spcode,spname,dj,sl,je,zkje,jhj,jhje,mlje"},
            {"cxspxscx_v", "xsrq,spcode,name,barcode,mainghs,sl,cxj,cxje,yj,yjje"},
            {"hyxf_v", "hyid,hyname,xsid,xsrq,code,barcode,name,dj,sl,je,zk,zkje,lsj,jhj,lsje,jhje,lshyc,hyjxc"},
            {"syjk_v", "name,fkje,zt,skyid,code"},
            {"syyjkcx_v", "jkrq,syy,skyname,fkfs,ysje,ssje,ce"},
            {"xscx_v", "spcode,name,jldw,barcode,cxj,rq_s,rq_e,lsj,id,time_s,time_e"},
        };
        // The view name doubles as the row name, so a failure report says which view differs.
        for (const auto &[view, columns] : views)
            QTest::newRow(qPrintable(view)) << view << columns;
    }

    // Compares the whole list as one text, so a renamed, missing, additional or moved column each
    // fails the row. The values fetched must carry the names and types declared with addColumn.
    void view_columns()
    {
        QFETCH(QString, view);
        QFETCH(QString, columns);
        QCOMPARE(columnsOf(view), columns);
    }

    // Views that carry every column of a table, in the table's order.
    void tableViews_followTheirTables_data()
    {
        // The expected lists come from the tables themselves, so a new table column needs no edit
        // here. It does need the view to be recreated: PostgreSQL fixes a view's columns when it
        // is created, even for SELECT *.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");
        QTest::newRow("ghsda_v") << "ghsda_v" << columnsOf("ghsda");
        // The goods view puts two stock columns in front, so its expected list is "ckcode,kcsl,"
        // followed by all columns of spda.
        QTest::newRow("spda_v") << "spda_v"
                                << "ckcode,kcsl," + columnsOf("spda");
        // For each kind the table name ends in 002 and its view adds _v: "cgdd" gives table
        // cgdd002 and view cgdd002_v. The kinds are in lower case because columnsOf looks names up
        // as stored.
        for (const char *kind : {"cgdd", "cgsh", "cgth", "cgfk", "xsdd", "xsch", "xsth", "xssk", "ckdd", "sprk", "ckll",
                                 "cktl", "syd", "spzz", "spcx"}) {
            const QString lines = QString::fromLatin1(kind) + "002";
            QTest::newRow(qPrintable(lines + "_v")) << lines + "_v" << columnsOf(lines);
        }
    }

    void tableViews_followTheirTables()
    {
        QFETCH(QString, view);
        QFETCH(QString, columns);
        // If table and view were both missing, both lists would be empty and the comparison below
        // would pass. This check turns that case into a failure.
        QVERIFY(!columns.isEmpty());
        QCOMPARE(columnsOf(view), columns);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestViewColumns)
#include "tst_views_columns.moc"
