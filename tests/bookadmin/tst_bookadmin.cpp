// bookadmin's 新　建 and 删　除 driven through the account-set window: the name
// rules, the choice of the carried backup, the new row, the delete password and
// a set in use elsewhere.
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "DialogDriver.h"
#include "MasterDatabase.h"
#include "MessageRecorder.h"
#include "bookadmin/AccountSets.h"
#include "bookadmin/BookAdmin.h"
#include "bookadmin/Txjzt.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "common/Tztgl.h"
#include "platform/LocalService.h"
#include "platform/Sql.h"

using testsupport::DialogDriver;
using testsupport::MasterDatabase;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;
using testsupport::typeText;

namespace {
// The tests compare whole message texts, so these must match the program's wording to the
// character, including full-width and half-width punctuation.
const QString Created = QStringLiteral("数据库建立完成.");
const QString Exists = QStringLiteral("数据库名已经存在，请重新输入.");
const QString WrongPassword = QStringLiteral("输入密码不正确,不能删除.");
const QString Deleted = QStringLiteral("数据库（账套）已删除.");
// Mixes Chinese characters with ASCII, so hashing and keyboard entry are both tried with non-Latin
// text.
const QString DeletePassword = QStringLiteral("删除-pw1");

// The comparison is exact and case-sensitive, so callers pass the name in the upper case the
// program gives it.
bool databaseExists(MasterDatabase &master, const QString &name)
{
    return master
               .scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :n"),
                       {{QStringLiteral("n"), name}})
               .toInt()
           == 1;
}

// Rows over all tables of a set, counted through the given login's connection.
qint64 rowsIn(const QString &database, connection::Login login, QString *problem)
{
    // The connection name is derived from the database, so it does not collide with the window's
    // or the master's connection.
    const QString name = QStringLiteral("rows-") + database;
    // Stays -1 when opening or counting fails, and *problem then holds the reason; a set without
    // tables gives 0.
    qint64 rows = -1;
    {
        // The block ends the life of the query before removeDatabase() is called, because Qt warns
        // about, and breaks, queries that still use a removed connection.
        QSqlError error;
        if (!connection::open(name, QStringLiteral("."), database, login, &error)) {
            *problem = error.text();
        } else {
            QSqlQuery q(QSqlDatabase::database(name, false));
            // One statement counts every public table: query_to_xml runs a count for each name in
            // pg_tables and xpath takes the number out. If the login may not read even one of the
            // tables the whole statement fails, which is what makes this a test of the grants.
            if (q.exec(QStringLiteral(
                    "SELECT coalesce(sum((xpath('/row/c/text()', query_to_xml(format('SELECT count(*) AS c FROM "
                    "%I.%I', schemaname, tablename), false, true, '')))[1]::text::bigint), 0) FROM pg_tables "
                    "WHERE schemaname = 'public'"))
                && q.next())
                rows = q.value(0).toLongLong();
            else
                *problem = q.lastError().text();
        }
        QSqlDatabase::database(name, false).close();
    }
    // Reached on failure too, so the same name can be opened again later.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The plain dump of a database (schema, rows, owners and grants), by line.
QStringList dumpOf(const QString &database)
{
    QProcess dump;
    dump.start(platform::LocalService::binary(QStringLiteral("pg_dump")),
               {QStringLiteral("-h"), testsupport::clusterHost(), QStringLiteral("-U"), testsupport::clusterUser(),
                QStringLiteral("-d"), database});
    // A failure comes back as a single line instead of an empty list, so the caller's minimum size
    // check catches it.
    if (!dump.waitForFinished(120000) || dump.exitCode() != 0)
        return {QStringLiteral("pg_dump failed: ") + QString::fromLocal8Bit(dump.readAllStandardError())};
    // pg_dump guards its output with a key of its own, new at each run.
    static const QRegularExpression guard(QStringLiteral("^\\\\(un)?restrict .*$"),
                                          QRegularExpression::MultilineOption);
    // Only the text of the guard lines is removed and their line breaks stay, so line numbers in a
    // reported difference still match the dump.
    return QString::fromUtf8(dump.readAllStandardOutput()).remove(guard).split(u'\n');
}

// What the service records of a database itself: encoding, locale, owner, rights.
QString databaseProperties(MasterDatabase &master, const QString &name)
{
    // concat_ws leaves out null columns together with their separator. The last two fields are
    // datallowconn and datistemplate, so an ending of "|f|t" means no connections allowed and
    // marked as a template.
    return master
        .scalar(QStringLiteral("SELECT concat_ws('|', pg_encoding_to_char(encoding), datlocprovider, datcollate, "
                               "datctype, daticulocale, pg_get_userbyid(datdba), datacl, datallowconn, "
                               "datistemplate) FROM pg_database WHERE datname = :n"),
                {{QStringLiteral("n"), name}})
        .toString();
}

// Drops a database of the service, also one marked as a template.
void dropAnyDatabase(MasterDatabase &master, const QString &name)
{
    const QString database = platform::sql::quoteIdentifier(name);
    // PostgreSQL refuses to drop a database marked as a template, so the mark is taken off first;
    // FORCE then ends sessions still connected to it.
    master.exec(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE false").arg(database));
    master.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
}

// starts_with takes the prefix literally, whereas LIKE would treat its underscores as wildcards. A
// failed query gives an empty list.
QStringList databasesLike(MasterDatabase &master, const QString &prefix)
{
    QSqlQuery q(master.db());
    q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, :p) ORDER BY 1"));
    q.bindValue(QStringLiteral(":p"), prefix);
    QStringList names;
    if (q.exec())
        while (q.next())
            names << q.value(0).toString();
    return names;
}

// The account-set window with its commands, as the program shows it. Member order matters: the
// recorder is in place before the window exists, and the commands are destroyed before the window
// they point to.
struct Window
{
    MessageRecorder messages;
    Tztgl ztgl{Tztgl::Variant::BookAdmin};
    BookAdmin commands{&ztgl};

    QPushButton *button(const char *name) { return ztgl.findChild<QPushButton *>(QString::fromLatin1(name)); }
    void selectSet(const QString &name)
    {
        // The list is read again first, so a set added after the window was built can be found. A
        // name not in column 0 leaves the focus where the refresh put it.
        ztgl.refreshList();
        auto *view = ztgl.findChild<QTableView *>();
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == name)
                view->setCurrentIndex(view->model()->index(r, 0));
    }
};

// What a filled-in new-set dialog left behind.
struct DialogRun
{
    // True only when the driver met the dialog and finished its step; the other two members mean
    // something only then.
    bool dialogShown = false;
    bool stayedOpen = false;
    QString shownName;
};

// Opens 新　建, fills in the dialog and presses 确定; closes the dialog when it stays open.
DialogRun createThroughDialog(Window &w, const QString &name, const QString &description, bool demo)
{
    DialogRun run;
    DialogDriver driver;
    // The step must be queued before the button is clicked, because the click returns only after
    // the modal dialog has closed. A QVERIFY that fails in here leaves only the lambda, and the
    // test is still marked as failed.
    driver.then([&](ModalWindow &window) {
        auto *dialog = qobject_cast<Txjzt *>(window.widget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("新建账套"));
        auto *check = dialog->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        QVERIFY(!check->isChecked());
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("N"));
        typeText(nameEdit, name);
        // Read before the button is pressed, so it shows what the field made of the typing, not
        // what was stored.
        run.shownName = nameEdit->text();
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("Edit1")), description);
        check->setChecked(demo);
        // The question that follows is answered by the message recorder within this click, so the
        // next line already sees the outcome.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        run.stayedOpen = dialog->isVisible();
        // A refused dialog has to be closed here, or its modal loop would never return to the
        // test.
        if (run.stayedOpen)
            dialog->reject();
    });
    // Opens the dialog and runs the queued step inside it.
    QTest::mouseClick(w.button("SpeedButton2"), Qt::LeftButton);
    run.dialogShown = driver.finished();
    return run;
}
}  // namespace

// Each test builds its own MasterDatabase before its Window, so the window is gone before the
// database it works on is taken down. Slots ending in _data supply the rows for the test of the
// same name.
class TestBookAdmin : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The failure tests expect this name as the caption
    // of database errors.
    void init() { QApplication::setApplicationDisplayName(QStringLiteral("账套管理")); }

    // Only the local server can get new sets: the refusal opens nothing.
    void create_refusedWhenServerNotLocal()
    {
        MasterDatabase master;
        Window w;
        // "localhost" names the same machine but is not ".", so the refusal goes by the text of
        // the field.
        w.ztgl.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("localhost"));
        QTest::mouseClick(w.button("SpeedButton2"), Qt::LeftButton);
        // A single message means that neither the question nor the dialog came up.
        QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("只有主服务器名为.的时候才能建立新的账套.")});
        QCOMPARE(w.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.messages.last().icon, platform::MsgIcon::Information);
        QVERIFY(!w.ztgl.findChild<Txjzt *>());
    }

    // The name is upper-cased and trimmed; the check box picks the backup; the row carries mrdb "1"
    // and the creation time; the user login can read every table of the new set.
    void create_fromCarriedBackup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dbname");
        QTest::addColumn<bool>("demo");
        // The process id keeps the database names apart when several test programs share a
        // service; being digits, it is unaffected by upper-casing.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        QTest::newRow("empty, lower case")
            << QStringLiteral("zt_e") + suffix << QStringLiteral("ZT_E") + suffix << false;
        QTest::newRow("demonstration, blanks")
            << QStringLiteral("  zt_d") + suffix + QStringLiteral("  ") << QStringLiteral("ZT_D") + suffix << true;
        // Upper-casing leaves these characters alone, so the typed and stored names are equal; the
        // row tries a non-ASCII database name.
        QTest::newRow("chinese name") << QStringLiteral("超市") + suffix << QStringLiteral("超市") + suffix << false;
    }
    void create_fromCarriedBackup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, dbname);
        QFETCH(bool, demo);
        MasterDatabase master;
        Window w;
        // The window is widened by a second at each end, so a creation time stored with less
        // precision still falls inside it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const DialogRun run = createThroughDialog(w, typed, QStringLiteral("  一号店 "), demo);
        QVERIFY(run.dialogShown);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // The field upper-cases while typing but keeps the blanks; trimming shows only in the
        // database name.
        QCOMPARE(run.shownName, typed.toUpper());
        QVERIFY(!run.stayedOpen);
        // The question already carries the trimmed, upper-cased name, and no answer is queued, so
        // the recorder's default lets the creation go on.
        QCOMPARE(w.messages.texts(),
                 (QStringList{QStringLiteral("是否决定建立名为 ") + dbname + QStringLiteral(" 的数据库（账套）?"),
                              Created}));
        QCOMPARE(w.messages.messages().first().icon, platform::MsgIcon::Question);
        QVERIFY(databaseExists(master, dbname));
        QSqlQuery row(master.db());
        QVERIFY(row.exec(QStringLiteral("SELECT dbname::text, bz::text, jlrq, mrdb::text FROM Server_db")));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), dbname);
        QCOMPARE(row.value(1).toString(), QStringLiteral("一号店"));
        QVERIFY(row.value(2).toDateTime() >= before && row.value(2).toDateTime() <= after);
        QCOMPARE(row.value(3).toString(), QStringLiteral("1"));
        // Exactly one row: the master starts without sets and the creation adds one.
        QVERIFY(!row.next());
        // The new set is also the one focused in the window afterwards.
        QCOMPARE(w.ztgl.currentDbname(), dbname);

        // The user login reads every table; the demonstration set holds more rows than the empty one.
        QString problem;
        // Counted with the user login, so a table without a grant would turn up as -1 with the
        // server's message.
        const qint64 rows = rowsIn(dbname, connection::Login::User, &problem);
        QVERIFY2(rows >= 0, qPrintable(problem));
        MasterDatabase::dropDatabase(dbname);
        QSqlError error;
        accountsets::Failure failure;
        const QString other = dbname + QStringLiteral("_CMP");
        // Makes a set of the other kind directly, without the dialog, purely to have a row count
        // to compare with.
        QVERIFY(accountsets::create(w.ztgl.masterConnection(), other, QStringLiteral("cmp"),
                                    demo ? accountsets::Template::Empty : accountsets::Template::Demonstration,
                                    accountsets::restoreFile(), &failure));
        const qint64 otherRows = rowsIn(other, connection::Login::Administrator, &problem);
        MasterDatabase::dropDatabase(other);
        // If the check box were ignored or reversed, the strict comparison would fail in one
        // direction or the other.
        QVERIFY2(demo ? rows > otherRows : rows < otherRows,
                 qPrintable(QStringLiteral("%1 vs %2").arg(rows).arg(otherRows)));
    }

    // A new set is a copy of a template database restored once from the carried
    // backup, and equal to a set restored from the backup itself: schema, rows,
    // owners, grants and locale. The template is made when missing; one of
    // another backup (older programs) goes then; it is no account set and takes
    // no connections.
    void create_copyOfTemplateEqualsRestore_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("empty") << false;
        QTest::newRow("demonstration") << true;
    }
    void create_copyOfTemplateEqualsRestore()
    {
        QFETCH(bool, demo);
        MasterDatabase master;
        Window w;
        // Each kind has its own prefix, so clearing the templates of one kind leaves those of the
        // other in place.
        const QString prefix = demo ? QStringLiteral("shopsys_tpl_demo_") : QStringLiteral("shopsys_tpl_empty_");
        // Starts without a template of this kind, so the creation below has to make one.
        for (const QString &old : databasesLike(master, prefix))
            dropAnyDatabase(master, old);
        const QString stale = prefix + QStringLiteral("0000000000000000");
        QVERIFY(master.exec(QStringLiteral("CREATE DATABASE %1 OWNER shop_admin TEMPLATE template0").arg(stale)));
        // The mark makes the stale database look like a real template, so the program has to clear
        // the mark before it can drop it.
        QVERIFY(master.exec(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true").arg(stale)));

        const QString name = QStringLiteral("ZT_TPL%1%2").arg(demo ? "D" : "E").arg(QCoreApplication::applicationPid());
        accountsets::Failure failure;
        const auto kind = demo ? accountsets::Template::Demonstration : accountsets::Template::Empty;
        QVERIFY2(accountsets::create(w.ztgl.masterConnection(), name, QStringLiteral("x"), kind,
                                     accountsets::restoreFile(), &failure),
                 qPrintable(failure.error.text() + failure.text));
        const QStringList templates = databasesLike(master, prefix);
        // One name left, and not the stale one: the new template was made and the old one removed
        // in the same creation.
        QCOMPARE(templates.size(), 1);
        QVERIFY(templates.first() != stale);
        // Connections off and template mark on, the last two fields of databaseProperties().
        QVERIFY(databaseProperties(master, templates.first()).endsWith(QStringLiteral("|f|t")));
        // The aggregate covers all rows, so a template listed as an account set would show up here
        // as a second name.
        QCOMPARE(master.scalar(QStringLiteral("SELECT string_agg(dbname::text, ',') FROM Server_db")).toString(), name);

        // The same backup restored bare, as a set made without the template.
        const QString restored = name + QStringLiteral("_R");
        // template0 is needed because PostgreSQL allows another encoding or locale than the
        // source's only when copying from it. These options must match the ones the program uses,
        // or the property comparison below fails.
        QVERIFY(master.exec(QStringLiteral("CREATE DATABASE %1 OWNER shop_admin TEMPLATE template0 ENCODING 'UTF8' "
                                           "LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                                .arg(platform::sql::quoteIdentifier(restored))));
        QProcess restore;
        // With --no-owner the objects belong to the connecting shop_admin, and --no-acl leaves the
        // grants out; grantUser() adds them afterwards. The single transaction makes a partial
        // restore impossible.
        restore.start(platform::LocalService::binary(QStringLiteral("pg_restore")),
                      {QStringLiteral("--no-owner"), QStringLiteral("--no-acl"), QStringLiteral("--single-transaction"),
                       QStringLiteral("-h"), testsupport::clusterHost(), QStringLiteral("-U"),
                       QStringLiteral("shop_admin"), QStringLiteral("-d"), restored, accountsets::restoreFile()});
        QVERIFY(restore.waitForFinished(120000));
        QCOMPARE(restore.exitCode(), 0);
        QSqlError error;
        QVERIFY2(accountsets::grantUser(restored, &error), qPrintable(error.text()));

        // pg_dump without --create does not write the database's own encoding, locale and owner,
        // so these are compared separately.
        QCOMPARE(databaseProperties(master, name), databaseProperties(master, restored));
        const QStringList copy = dumpOf(name);
        const QStringList bare = dumpOf(restored);
        // Guards the loop below: two failed dumps of one line each must not pass for equal
        // databases.
        QVERIFY(copy.size() > 1000);
        // Runs to the longer of the two; value() gives an empty string past the end, so surplus
        // lines with content are reported. The first difference ends the test with its line
        // number.
        for (qsizetype i = 0; i < qMax(copy.size(), bare.size()); ++i)
            QVERIFY2(copy.value(i) == bare.value(i),
                     qPrintable(QStringLiteral("line %1: %2 | %3").arg(i + 1).arg(copy.value(i), bare.value(i))));
        MasterDatabase::dropDatabase(name);
        MasterDatabase::dropDatabase(restored);
    }

    // Refusals before anything is created: the dialog stays open and no database appears.
    void create_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // Blanks alone count as no name, because the name is trimmed before the check.
        QTest::newRow("empty name") << QStringLiteral("   ") << QStringLiteral("x")
                                    << QStringLiteral("请输入数据库名.");
        QTest::newRow("empty description")
            << QStringLiteral("ZT_NEW") << QStringLiteral("  ") << QStringLiteral("请输入账套说明.");
        // The name is compared after upper-casing, so "zt_old" meets the listed ZT_OLD.
        QTest::newRow("listed already, other case") << QStringLiteral("zt_old") << QStringLiteral("x") << Exists;
        // 22 characters of 3 bytes each in UTF-8 make 66 bytes, over PostgreSQL's limit of 63 for
        // a name though well under 50 characters.
        QTest::newRow("over 63 bytes") << QString(22, QChar(0x8D85)) << QStringLiteral("x")
                                       << QStringLiteral("数据库名太长或含有不能使用的字符,请重新输入.");
        // 51 ASCII characters are 51 bytes and would fit PostgreSQL's limit, so this row reaches
        // the separate limit on characters.
        QTest::newRow("over 50 characters") << QString(51, u'A') << QStringLiteral("x")
                                            << QStringLiteral("数据库名太长或含有不能使用的字符,请重新输入.");
    }
    void create_refused()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        MasterDatabase master;
        // Only the list row is added, with no database behind it, so the refusal of that name must
        // come from the list.
        QVERIFY(master.exec(QStringLiteral("INSERT INTO Server_db VALUES ('ZT_OLD', 'old', now(), '1')")));
        Window w;
        const DialogRun run = createThroughDialog(w, name, description, false);
        QVERIFY(run.dialogShown);
        QVERIFY(run.stayedOpen);
        // The refusal is the only message, so the question was not asked.
        QCOMPARE(w.messages.texts(), QStringList{message});
        QCOMPARE(w.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.messages.last().icon, platform::MsgIcon::Error);
        // Only this test's name is looked at: other tests create databases meanwhile.
        if (!name.trimmed().isEmpty())
            QVERIFY(!databaseExists(master, name.trimmed().toUpper()));
    }

    // No to the question: nothing is created and the dialog stays open.
    void create_questionNo()
    {
        MasterDatabase master;
        Window w;
        // Queued before the click, since the question appears while the dialog is being driven.
        w.messages.queueAnswer(QMessageBox::No);
        const QString name = QStringLiteral("ZT_NO%1").arg(QCoreApplication::applicationPid());
        const DialogRun run = createThroughDialog(w, name, QStringLiteral("x"), false);
        QVERIFY(run.dialogShown);
        QVERIFY(run.stayedOpen);
        QCOMPARE(w.messages.messages().size(), 1);
        QVERIFY(!databaseExists(master, name));
    }

    // A creation failing after the database exists drops it again; the name can be used again.
    void create_failureLeavesNothing()
    {
        MasterDatabase master;
        // The constraint lets the database be created and then refuses its row, which forces the
        // failure at the late step.
        QVERIFY(master.exec(QStringLiteral("ALTER TABLE Server_db ADD CONSTRAINT refuse CHECK (bz <> 'REFUSE')")));
        Window w;
        const QString name = QStringLiteral("ZT_FAIL%1").arg(QCoreApplication::applicationPid());
        DialogRun run = createThroughDialog(w, name, QStringLiteral("REFUSE"), false);
        QVERIFY(run.dialogShown);
        QVERIFY(run.stayedOpen);
        // The question and the error, with no success message between or after them.
        QCOMPARE(w.messages.messages().size(), 2);
        QCOMPARE(w.messages.last().icon, platform::MsgIcon::Error);
        QCOMPARE(w.messages.last().caption, QStringLiteral("账套管理"));
        // PostgreSQL names the violated constraint, so this proves the failure is the intended
        // one.
        QVERIFY(w.messages.last().text.contains(QStringLiteral("refuse")));
        QVERIFY(!databaseExists(master, name));
        QCOMPARE(master.scalar(QStringLiteral("SELECT count(*) FROM Server_db")).toInt(), 0);

        // Cleared so that the last message belongs to the second attempt, which uses the same
        // window and name but a description the constraint accepts.
        w.messages.clear();
        run = createThroughDialog(w, name, QStringLiteral("ok"), false);
        QVERIFY(run.dialogShown);
        QVERIFY(!run.stayedOpen);
        QCOMPARE(w.messages.last().text, Created);
        QVERIFY(databaseExists(master, name));
        MasterDatabase::dropDatabase(name);
    }

    // Wrong, cancelled or unset passwords delete nothing; the right one drops the set and its row;
    // the input shows "*" for every typed character.
    void delete_password_data()
    {
        QTest::addColumn<bool>("passwordSet");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("right") << true << DeletePassword << true << true;
        QTest::newRow("wrong") << true << QStringLiteral("wrong") << true << false;
        // The right password is typed but the dialog is cancelled, so a deletion here would mean
        // that the cancel was ignored.
        QTest::newRow("cancelled") << true << DeletePassword << false << false;
        // With no password stored, an empty entry must not count as a match.
        QTest::newRow("unset, empty typed") << false << QString() << true << false;
        QTest::newRow("unset, cancelled") << false << QString() << false << false;
    }
    void delete_password()
    {
        QFETCH(bool, passwordSet);
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(bool, deleted);
        MasterDatabase master;
        // The unset rows rely on a new master database holding no password hash.
        if (passwordSet)
            QVERIFY(accountsets::DeletePasswordHash.write(PasswordHash::make(DeletePassword)));
        const QString name = QStringLiteral("ZT_DEL%1").arg(QCoreApplication::applicationPid());
        // Creates both the database and its list row; the checks at the end look at each of them.
        master.addAccountSet(name, QStringLiteral("删"));
        Window w;
        w.selectSet(name);

        // Collected inside the step and compared after it, because the dialog no longer exists by
        // then.
        QString shown;
        QString caption;
        QString prompt;
        DialogDriver driver;
        driver.then([&](ModalWindow &window) {
            auto *input = qobject_cast<QInputDialog *>(window.widget());
            QVERIFY(input);
            caption = input->windowTitle();
            prompt = input->labelText();
            auto *edit = input->findChild<QLineEdit *>();
            QVERIFY(edit->text().isEmpty());
            typeText(edit, typed);
            // displayText() is what the user sees, while text() would return the password itself.
            shown = edit->displayText();
            accept ? input->accept() : input->reject();
        });
        QTest::mouseClick(w.button("BitBtn3"), Qt::LeftButton);
        QVERIFY(driver.finished());
        QCOMPARE(caption, QStringLiteral("删除账套"));
        QCOMPARE(prompt, QStringLiteral("请输入密码"));
        // One star for each character, not each byte: the right password has 6 characters and
        // shows 6 stars.
        QCOMPARE(shown, QString(typed.size(), u'*'));
        const QString question = QStringLiteral("是否决定删除名为 ") + name + QStringLiteral(" 的数据库（账套）?");
        // Cancelling gives the same message as a wrong password, so every row ends with exactly
        // two messages.
        QCOMPARE(w.messages.texts(), (QStringList{question, deleted ? Deleted : WrongPassword}));
        if (!deleted) {
            QCOMPARE(w.messages.last().caption, QStringLiteral("注意"));
            QCOMPARE(w.messages.last().icon, platform::MsgIcon::Error);
        }
        QCOMPARE(databaseExists(master, name), !deleted);
        QCOMPARE(master.scalar(QStringLiteral("SELECT count(*) FROM Server_db")).toInt(), deleted ? 0 : 1);
        // The deleted set was the only one, so afterwards no set is current.
        QCOMPARE(w.ztgl.currentDbname().isEmpty(), deleted);
    }

    // No to the question asks no password and deletes nothing.
    void delete_questionNo()
    {
        MasterDatabase master;
        QVERIFY(accountsets::DeletePasswordHash.write(PasswordHash::make(DeletePassword)));
        const QString name = QStringLiteral("ZT_KEEP%1").arg(QCoreApplication::applicationPid());
        master.addAccountSet(name, QStringLiteral("留"));
        Window w;
        // No driver is set up because no password dialog may appear; if one did, nothing here
        // would answer it.
        w.messages.queueAnswer(QMessageBox::No);
        QTest::mouseClick(w.button("BitBtn3"), Qt::LeftButton);
        QCOMPARE(w.messages.messages().size(), 1);
        QVERIFY(databaseExists(master, name));
    }

    // 新　建 and 删　除 answered by keys alone: Enter in the last field or on the
    // focused 确定 goes on to the question (answered No here), Enter on 取消 and
    // Escape close the dialog; the password dialog takes Enter and Escape.
    void dialogs_byKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("questions");  // "是否决定建立名为 … ?" asked
        QTest::addColumn<bool>("deleted");
        // Return in the description field asks the question; after the No the dialog is still
        // open, and Esc closes it.
        QTest::newRow("new set: Enter in 账本说明") << "SpeedButton2"
                                                    << "'zt_k' Tab 'x' Return Esc" << 1 << false;
        // The first Tab leads from the name to the description, the next two past the check box to
        // 确定.
        QTest::newRow("new set: Enter on 确定") << "SpeedButton2"
                                                << "'zt_k' Tab 'x' Tab Tab Return Esc" << 1 << false;
        // A third Tab reaches 取消, where Return closes the dialog without a question.
        QTest::newRow("new set: Enter on 取消") << "SpeedButton2"
                                                << "'zt_k' Tab 'x' Tab Tab Tab Return" << 0 << false;
        QTest::newRow("new set: Escape") << "SpeedButton2"
                                         << "'zt_k' Esc" << 0 << false;
        // The questions column counts only the creation question, so it is 0 for both deletion
        // rows although deleting asks one of its own.
        QTest::newRow("delete: password, Enter") << "BitBtn3"
                                                 << "'" + DeletePassword + "' Return" << 0 << true;
        QTest::newRow("delete: password, Escape") << "BitBtn3"
                                                  << "'" + DeletePassword + "' Esc" << 0 << false;
    }
    void dialogs_byKeys()
    {
        QFETCH(QString, button);
        QFETCH(QString, keys);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        MasterDatabase master;
        QVERIFY(accountsets::DeletePasswordHash.write(PasswordHash::make(DeletePassword)));
        const QString name = QStringLiteral("ZT_KEYS%1").arg(QCoreApplication::applicationPid());
        master.addAccountSet(name, QStringLiteral("键"));
        Window w;
        w.selectSet(name);
        const bool creating = button == u"SpeedButton2";
        // Only a creation is answered No; the deletion question gets the recorder's default, which
        // leads on to the password.
        if (creating)
            w.messages.queueAnswer(QMessageBox::No);
        bool stayedOpen = false;
        DialogDriver driver;
        driver.then([&](ModalWindow &window) {
            // Keys go to whichever widget has the focus, so the step waits until that widget lies
            // inside the dialog; earlier keys would be lost or reach another window.
            QTRY_VERIFY(window.widget()->isAncestorOf(QApplication::focusWidget()));
            testsupport::keysAtFocus(keys);
            // The keys alone must have closed the dialog. The reject below only lets the test end,
            // and the check after the click then reports the failure.
            stayedOpen = window.widget()->isVisible();
            if (stayedOpen)
                qobject_cast<QDialog *>(window.widget())->reject();
        });
        QTest::mouseClick(w.button(button.toLatin1().constData()), Qt::LeftButton);
        QVERIFY(driver.finished());
        QVERIFY(!stayedOpen);
        const QStringList texts = w.messages.texts();
        // Counted by the beginning of the text, because the rest of the question holds the name.
        const qsizetype asked = std::count_if(
            texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("是否决定建立")); });
        QCOMPARE(asked, questions);
        QCOMPARE(databaseExists(master, name), !deleted);
        // "zt_k" would become ZT_K, and no row of this test may create it.
        QVERIFY(!databaseExists(master, QStringLiteral("ZT_K")));
        if (!creating)
            QCOMPARE(texts.last(), deleted ? Deleted : WrongPassword);
    }

    // A set whose database vanished loses its row; a set open elsewhere keeps database and row.
    void delete_vanishedOrInUse_data()
    {
        QTest::addColumn<bool>("vanished");
        QTest::newRow("vanished") << true;
        QTest::newRow("open elsewhere") << false;
    }
    void delete_vanishedOrInUse()
    {
        QFETCH(bool, vanished);
        MasterDatabase master;
        QVERIFY(accountsets::DeletePasswordHash.write(PasswordHash::make(DeletePassword)));
        const QString name = QStringLiteral("ZT_USE%1").arg(QCoreApplication::applicationPid());
        master.addAccountSet(name, QStringLiteral("用"));
        const QString elsewhere = QStringLiteral("elsewhere");
        // Dropping the database behind the program's back leaves its list row; in the other case a
        // second connection keeps the database in use.
        if (vanished)
            MasterDatabase::dropDatabase(name);
        else
            QVERIFY(connection::open(elsewhere, QStringLiteral("."), name, connection::Login::User));
        Window w;
        w.selectSet(name);
        DialogDriver driver;
        driver.then([&](ModalWindow &window) {
            auto *input = qobject_cast<QInputDialog *>(window.widget());
            QVERIFY(input);
            typeText(input->findChild<QLineEdit *>(), DeletePassword);
            input->accept();
        });
        QTest::mouseClick(w.button("BitBtn3"), Qt::LeftButton);
        QVERIFY(driver.finished());
        // With the database already gone, deleting still reports success and clears the row.
        if (vanished) {
            QCOMPARE(w.messages.last().text, Deleted);
            QCOMPARE(master.scalar(QStringLiteral("SELECT count(*) FROM Server_db")).toInt(), 0);
        } else {
            QCOMPARE(w.messages.last().icon, platform::MsgIcon::Error);
            QCOMPARE(w.messages.last().caption, QStringLiteral("账套管理"));
            // Part of PostgreSQL's own text for a database in use, so the check expects the
            // server's messages in English.
            QVERIFY2(w.messages.last().text.contains(QStringLiteral("other users")),
                     qPrintable(w.messages.last().text));
            QVERIFY(databaseExists(master, name));
            QCOMPARE(master.scalar(QStringLiteral("SELECT count(*) FROM Server_db")).toInt(), 1);
            // Closes the test's own session, so it does not keep the database in use after this
            // test.
            QSqlDatabase::database(elsewhere, false).close();
            QSqlDatabase::removeDatabase(elsewhere);
        }
    }
};

// Supplies a main() with a QApplication, which the widgets need; the moc file follows because the
// test class is declared in this source file.
QTEST_MAIN(TestBookAdmin)
#include "tst_bookadmin.moc"
