/*
 * Takes an empty, an ASCII and a Chinese password through making, accepting and refusing a hash,
 * and ends with two stored values that are no hashes at all.
 */
#include "TestDatabase.h"
#include "common/PasswordHash.h"
#include "platform/Sql.h"

// Hashes made here and by the database's crypt() check each other, so every
// program reads the same stored passwords.
class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_withDatabase()
    {
        testsupport::AccountSet set;
        for (const QString &password : {QStringLiteral(""), QStringLiteral("secret 1"), QStringLiteral("口令")}) {
            const QString mine = PasswordHash::make(password);
            QVERIFY(mine.startsWith("$2a$"));
            QVERIFY(PasswordHash::check(password, mine));
            QVERIFY(!PasswordHash::check(password + "x", mine));
            // Given the stored hash as its salt argument, crypt() repeats the same cost and salt,
            // so the right password yields :h again.
            QVERIFY(set.scalar("SELECT crypt(:p, :h) = :h", {{"p", password}, {"h", mine}}).toBool());
            const QString theirs = set.scalar("SELECT crypt(:p, gen_salt('bf'))", {{"p", password}}).toString();
            QVERIFY(PasswordHash::check(password, theirs));
        }
        // An empty stored value must not match even the empty password.
        QVERIFY(!PasswordHash::check("", ""));
        QVERIFY(!PasswordHash::check("", "plain"));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
