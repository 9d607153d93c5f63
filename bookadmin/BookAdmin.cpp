#include "BookAdmin.h"

#include <QApplication>
#include <QInputDialog>
#include <QProcess>

#include "bookadmin/AccountSets.h"
#include "bookadmin/Txjzt.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "common/Tztgl.h"
#include "platform/LocalService.h"
#include "platform/MessageBox.h"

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
    QProcess::startDetached(
        QCoreApplication::applicationDirPath() + QStringLiteral("/scm"),
        {QStringLiteral("-action"), QStringLiteral("1"), QStringLiteral("-service"), QStringLiteral("postgresql")});
}

void BookAdmin::newAccountSet()
{
    if (m_window->serverName() != u".") {
        platform::MessageBox::show(m_window, {QStringLiteral("只有主服务器名为.的时候才能建立新的账套."),
                                              QStringLiteral("错误"), platform::MsgIcon::Information, QMessageBox::Ok});
        return;
    }
    auto *dialog = new Txjzt(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void BookAdmin::deleteAccountSet()
{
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
