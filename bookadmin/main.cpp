// bookadmin: lists, creates and deletes the account sets of the database service.
//   bookadmin                          the account-set window
//   bookadmin --set-delete-password    reads the delete password from standard input
//   bookadmin --create-account-set NAME DESCRIPTION [--demo] [--if-none]
//                                      creates a set on the local service unless it is
//                                      listed (--if-none: unless any set is listed)
//   bookadmin --grant-logins NAME      gives the user and till logins their rights in
//                                      set NAME, as a new set has them (after a restore
//                                      by hand, which carries no rights)
//   bookadmin --upgrade-account-sets   upgrades every set of the local service that is
//                                      older than the programs, as the window does at start
#include <QApplication>
#include <QTextStream>

#include "bookadmin/AccountSets.h"
#include "bookadmin/BookAdmin.h"
#include "bookadmin/SchemaUpgrade.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "common/Tztgl.h"
#include "platform/Keyboard.h"
#include "platform/Skin.h"
#include "platform/Sql.h"
#include "platform/Translations.h"

namespace {
int setDeletePassword()
{
    QTextStream in(stdin);
    QTextStream err(stderr);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        err << "The delete password must not be empty.\n";
        return 1;
    }
    if (!accountsets::DeletePasswordHash.write(PasswordHash::make(password))) {
        err << "Cannot write the settings.\n";
        return 1;
    }
    err << "The delete password is set.\n";
    return 0;
}
// The same creation as 新　建, for scripts: exit 0 when the set exists afterwards.
int createAccountSet(const QStringList &args)
{
    QTextStream err(stderr);
    const int at = args.indexOf(QStringLiteral("--create-account-set"));
    if (at + 2 >= args.size()) {
        err << "usage: bookadmin --create-account-set NAME DESCRIPTION [--demo] [--if-none]\n";
        return 2;
    }
    const QString name = args.at(at + 1).trimmed().toUpper();
    const QString description = args.at(at + 2).trimmed();
    if (const QString problem = accountsets::nameProblem(name); !problem.isEmpty() || description.isEmpty()) {
        err << "The name or the description cannot be used.\n";
        return 2;
    }
    const QString connectionName = QStringLiteral("bookadmin-create");
    int rc = 1;
    {
        QSqlError error;
        if (connection::open(connectionName, QStringLiteral("."), connection::masterDatabase(),
                             connection::Login::Administrator, &error)) {
            const QSqlDatabase master = QSqlDatabase::database(connectionName, false);
            platform::sql::Query table(master, QStringLiteral("SELECT to_regclass('server_db') IS NULL"));
            if (table.exec() && table.next() && table.value(0).toBool())
                platform::sql::exec(master, Tztgl::createTableStatement(), {}, &error);
            error = {};
            accountsets::Failure failure;
            platform::sql::Query count(master, QStringLiteral("SELECT count(*) FROM Server_db"));
            const bool anyListed = count.exec() && count.next() && count.value(0).toInt() > 0;
            if (accountsets::isListed(master, name, &error)
                || (anyListed && args.contains(QStringLiteral("--if-none")))) {
                rc = 0;
            } else if (!error.isValid()
                       && accountsets::create(master, name, description,
                                              args.contains(QStringLiteral("--demo"))
                                                  ? accountsets::Template::Demonstration
                                                  : accountsets::Template::Empty,
                                              accountsets::restoreFile(), &failure)) {
                err << "Account set " << name << " created.\n";
                rc = 0;
            } else {
                error = failure.error.isValid() ? failure.error : error;
                err << "Cannot create the account set: " << platform::sql::firstLine(error) << failure.text << '\n';
            }
        } else {
            err << "Cannot connect to the database service: " << error.text() << '\n';
        }
        QSqlDatabase::database(connectionName, false).close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return rc;
}
// The grants of a new set, for a set whose content a script restored.
int grantLogins(const QStringList &args)
{
    QTextStream err(stderr);
    const int at = args.indexOf(QStringLiteral("--grant-logins"));
    if (at + 1 >= args.size()) {
        err << "usage: bookadmin --grant-logins NAME\n";
        return 2;
    }
    const QString name = args.at(at + 1).trimmed().toUpper();
    QSqlError error;
    if (!accountsets::grantUser(name, &error)) {
        err << "Cannot grant the logins their rights in " << name << ": " << platform::sql::firstLine(error) << '\n';
        return 1;
    }
    err << "The user and till logins have their rights in " << name << ".\n";
    return 0;
}
// The upgrade bookadmin runs at start, for scripts: every listed set of the
// local service older than the programs; exit 0 when every set is current.
int upgradeAccountSets()
{
    QTextStream err(stderr);
    const QString masterName = QStringLiteral("bookadmin-upgrade-master");
    const QString setName = QStringLiteral("bookadmin-upgrade-set");
    int rc = 0;
    {
        QSqlError error;
        if (!connection::open(masterName, QStringLiteral("."), connection::masterDatabase(),
                              connection::Login::Administrator, &error)) {
            err << "Cannot connect to the database service: " << error.text() << '\n';
            return 1;
        }
        QStringList sets;
        // A fresh service has no list of account sets yet: nothing to upgrade.
        platform::sql::Query listed(QSqlDatabase::database(masterName, false),
                                    QStringLiteral("SELECT to_regclass('server_db') IS NOT NULL"));
        const bool hasList = listed.exec() && listed.next() && listed.value(0).toBool();
        platform::sql::Query list(QSqlDatabase::database(masterName, false),
                                  QStringLiteral("SELECT dbname FROM Server_db ORDER BY dbname"));
        if (hasList && list.exec())
            while (list.next())
                sets << list.value(0).toString();
        const QList<schema::Step> steps = schema::carriedSteps();
        for (const QString &set : std::as_const(sets)) {
            if (!connection::open(setName, QStringLiteral("."), set, connection::Login::Administrator, &error)) {
                err << "Account set " << set << ": cannot connect: " << platform::sql::firstLine(error) << '\n';
                rc = 1;
                continue;
            }
            const schema::UpgradeResult result = schema::upgrade(
                QSqlDatabase::database(setName, false), steps, [&](const schema::Step &step) {
                    err << "Account set " << set << ": running upgrade step " << step.name << '\n';
                    err.flush();
                });
            using Outcome = schema::UpgradeResult::Outcome;
            if (result.outcome == Outcome::Upgraded)
                err << "Account set " << set << " upgraded from version " << result.from << " to " << result.to
                    << ".\n";
            else if (result.outcome != Outcome::UpToDate) {
                err << "Account set " << set << " not upgraded (version " << result.to << "): "
                    << (result.outcome == Outcome::Newer
                            ? QStringLiteral("newer than the programs")
                            : result.failedStep + u' '
                                  + (result.error.isValid() ? platform::sql::firstLine(result.error) : result.problem))
                    << '\n';
                rc = 1;
            }
        }
        QSqlDatabase::database(setName, false).close();
        QSqlDatabase::database(masterName, false).close();
    }
    QSqlDatabase::removeDatabase(setName);
    QSqlDatabase::removeDatabase(masterName);
    return rc;
}
}  // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--set-delete-password") {
            QCoreApplication app(argc, argv);
            return setDeletePassword();
        }
        if (QByteArray(argv[i]) == "--upgrade-account-sets") {
            QCoreApplication app(argc, argv);
            return upgradeAccountSets();
        }
        if (QByteArray(argv[i]) == "--grant-logins") {
            QCoreApplication app(argc, argv);
            return grantLogins(app.arguments());
        }
        if (QByteArray(argv[i]) == "--create-account-set") {
            QCoreApplication app(argc, argv);
            return createAccountSet(app.arguments());
        }
    }
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    platform::pressFocusedButtonsOnEnter(app);
    platform::loadSkin(QStringLiteral("skin/default.ssk"));  // result unused
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("账套管理"));
    BookAdmin::checkDatabaseService();
    Tztgl window(Tztgl::Variant::BookAdmin);
    BookAdmin commands(&window);
    window.show();
    // Sets made by an earlier version are brought to this one before any work.
    commands.upgradeAccountSets();
    return app.exec();
}
