/*
 * Carries out the account-set window's create and delete commands, and brings the listed sets up
 * to date. The window's signals start the first two, while the start-up code calls the service
 * check before the window exists and the upgrade once it is shown. All work goes through m_window,
 * which supplies the server name, the selected set and the master connection. The upgrade also
 * opens a connection of its own to one set after another and gathers the failures for a single
 * closing message.
 */
#include "BookAdmin.h"

#include <QApplication>
#include <QInputDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QUuid>

#include "bookadmin/AccountSets.h"
#include "bookadmin/Txjzt.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "common/Tztgl.h"
#include "platform/LocalService.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

// The window is both parent and m_window, so it has to outlive this object. Constructing the
// object is enough to make the window's two requests work.
BookAdmin::BookAdmin(Tztgl *window) : QObject(window), m_window(window)
{
    connect(window, &Tztgl::createRequested, this, &BookAdmin::newAccountSet);
    connect(window, &Tztgl::deleteRequested, this, &BookAdmin::deleteAccountSet);
}

void BookAdmin::checkDatabaseService()
{
    const platform::LocalService service(connection::serviceFolder());
    if (service.state() != platform::LocalService::State::Stopped)
        return;
    // The path is built from the program's own folder, so the application object must exist before
    // this call.
    QProcess::startDetached(
        QCoreApplication::applicationDirPath() + QStringLiteral("/scm"),
        {QStringLiteral("-action"), QStringLiteral("1"), QStringLiteral("-service"), QStringLiteral("postgresql")});
}

void BookAdmin::newAccountSet()
{
    // A set is created only when the server name is exactly "."; with any other name the user gets
    // the message and no dialog opens.
    if (m_window->serverName() != u".") {
        platform::MessageBox::show(m_window, {QStringLiteral("只有主服务器名为.的时候才能建立新的账套."),
                                              QStringLiteral("错误"), platform::MsgIcon::Information, QMessageBox::Ok});
        return;
    }
    auto *dialog = new Txjzt(m_window);
    // The dialog is freed when exec() ends instead of staying a child of the window, so the
    // pointer must not be used after that call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void BookAdmin::deleteAccountSet()
{
    // The name is taken once, before the dialogs, so the set that is dropped is the one the
    // question named.
    const QString name = m_window->currentDbname();
    if (name.isEmpty())
        return;
    if (!platform::MessageBox::question(
            m_window, QStringLiteral("是否决定删除名为 ") + name + QStringLiteral(" 的数据库（账套）?"),
            QStringLiteral("提示")))
        return;

    QString typed;
    {
        QInputDialog input(m_window);
        input.setObjectName(QStringLiteral("InputQuery"));
        input.setWindowTitle(QStringLiteral("删除账套"));
        input.setLabelText(QStringLiteral("请输入密码"));
        input.setInputMode(QInputDialog::TextInput);
        input.setTextValue(QString());
        Tztgl::WMPasswordChar(&input);
        // Cancelling has no branch of its own: typed stays empty and goes through the same check
        // as an entered password.
        if (input.exec() == QDialog::Accepted)
            typed = input.textValue();
    }
    // Nothing matches an unset password, so cancelling never deletes.
    if (!PasswordHash::check(typed, accountsets::DeletePasswordHash.read())) {
        platform::MessageBox::show(m_window, {QStringLiteral("输入密码不正确,不能删除."), QStringLiteral("注意"),
                                              platform::MsgIcon::Error, QMessageBox::Ok});
        return;
    }
    QSqlError error;
    if (!accountsets::drop(m_window->masterConnection(), name, &error)) {
        platform::MessageBox::databaseError(m_window, error);
        return;
    }
    platform::MessageBox::information(m_window, QStringLiteral("数据库（账套）已删除."), QStringLiteral("提示"));
    m_window->refreshList();
}

namespace {
// What went wrong with one set, as a line of the closing message.
QString problemLine(const QString &set, const schema::UpgradeResult &result)
{
    using Outcome = schema::UpgradeResult::Outcome;
    // An empty line means there is nothing to report, and the caller leaves it out of the message.
    switch (result.outcome) {
    case Outcome::UpToDate:
    case Outcome::Upgraded: return {};
    case Outcome::Newer:
        return QStringLiteral("账套 %1 的版本 %2 比本程序的版本 %3 新，没有改动。")
            .arg(set)
            .arg(result.from)
            .arg(schema::ExpectedVersion);
    case Outcome::Damaged:
        return QStringLiteral("账套 %1 的版本表 schema_version 已损坏（%2），没有改动。").arg(set, result.problem);
    case Outcome::Failed: break;
    }
    const QString why = result.error.isValid() ? platform::sql::firstLine(result.error) : result.problem;
    // upgrade() names a step only once it has begun one, so an empty name means that the set's
    // version could not be read. With steps 1 to 3 and a set at version 1, a failure while running
    // step 3 names that step and gives version 2, because step 2 was already committed.
    if (result.failedStep.isEmpty())
        return QStringLiteral("账套 %1 不能升级：%2").arg(set, why);
    return QStringLiteral("账套 %1 升级失败：步骤 %2 没有完成（%3），账套仍为版本 %4。")
        .arg(set, result.failedStep, why)
        .arg(result.to);
}
}  // namespace

void BookAdmin::upgradeAccountSets(const QList<schema::Step> &steps)
{
    const QSqlDatabase master = m_window->masterConnection();
    if (!master.isOpen())
        return;
    // The names are read in full and the query ends with this block, before any set is upgraded.
    QStringList sets;
    {
        platform::sql::Query list(master, QStringLiteral("SELECT dbname FROM Server_db ORDER BY dbname"));
        if (!list.exec())
            return;  // the window has shown what is wrong with the list
        while (list.next())
            sets << list.value(0).toString();
    }
    // This is the same target that upgrade() works out. Without steps it is 0, and a set with a
    // higher version is then reported as newer.
    const int target = steps.isEmpty() ? 0 : steps.last().number;
    QStringList problems;
    QProgressDialog progress(m_window);
    progress.setObjectName(QStringLiteral("UpgradeProgress"));
    progress.setWindowTitle(QStringLiteral("升级账套"));
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    // One dialog serves all sets, so it must neither close nor reset itself between them; it is
    // hidden after the loop.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The unique name keeps this connection apart from the program's others, and each set in turn
    // is opened under it.
    const QString connectionName = QStringLiteral("bookadmin-upgrade-") + QUuid::createUuid().toString(QUuid::Id128);
    for (const QString &set : std::as_const(sets)) {
        {
            QSqlError error;
            if (!connection::open(connectionName, m_window->serverName(), set, connection::Login::Administrator,
                                  &error)) {
                problems << QStringLiteral("账套 %1 不能连接：%2").arg(set, platform::sql::firstLine(error));
                continue;
            }
            const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            const schema::Version version = schema::readVersion(db);
            // Only a version that was read and equals the target is skipped. Unreadable, damaged
            // and newer sets go on to upgrade(), which sorts them into the outcomes that
            // problemLine() words.
            if (version.status == schema::Version::Status::Read && version.number == target)
                continue;  // the usual case: nothing to do, nothing shown
            const auto showStep = [&](const schema::Step &step) {
                progress.setRange(0, target);
                // The bar counts finished steps: with target 3, step 2 shows 1 of 3 and the text 1
                // → 2.
                progress.setValue(step.number - 1);
                progress.setLabelText(QStringLiteral("正在升级账套 %1：步骤 %2（版本 %3 → %4）")
                                          .arg(set, step.name)
                                          .arg(step.number - 1)
                                          .arg(step.number));
                progress.show();
                // The step then runs in this thread and blocks the event loop, so the dialog has
                // to be painted now.
                QCoreApplication::processEvents();
            };
            const schema::UpgradeResult result = schema::upgrade(db, steps, showStep);
            if (const QString line = problemLine(set, result); !line.isEmpty())
                problems << line;
        }
        QSqlDatabase::database(connectionName, false).close();
    }
    // Qt requires that no copy of the connection is in use when it is removed; db therefore lives
    // in the loop's inner block.
    QSqlDatabase::removeDatabase(connectionName);
    progress.hide();
    if (!problems.isEmpty())
        platform::MessageBox::show(
            m_window, {problems.join(u'\n'), QStringLiteral("错误"), platform::MsgIcon::Error, QMessageBox::Ok});
}
