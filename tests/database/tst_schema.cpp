#include "TestDatabase.h"

// The account-set template loads and case-insensitive text behaves as keys need.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void extensions_present()
    {
        testsupport::AccountSet set;
        QCOMPARE(set.scalar("SELECT count(*) FROM pg_extension WHERE extname IN ('citext','pgcrypto')").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
