#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include "common/Connection.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QInputDialog;

// The account-set window (form name "ztgl"): the list of account sets (table
// Server_db of the master database) on a server named in Edit1, with its own
// connection to master, refreshed for a typed server name, remembering the
// server and the last set under \Software\server of the machine settings.
// Closing the window or 退出 ends the program.
//
// Two variants:
//   BookAdmin  caption 【账套管理】, buttons 新　建 (SpeedButton2), 删　除 (BitBtn3),
//              刷　新 (BitBtn4), 退　出 (BitBtn6); logs in as the administrator.
//              新　建 / 删　除 only emit createRequested() / deleteRequested().
//   Server     caption 【选择账套】, buttons 选择账套 (SpeedButton1), 刷新账套
//              (BitBtn4), 退出系统 (BitBtn6); logs in as the user. 选择账套 and
//              Enter anywhere in the window emit chooseRequested().
//
// Stable API for the programs built on it:
//   currentDbname(), currentBz()   the set of the current row (empty when none)
//   serverName()                   Edit1's text, the server of every connection
//   login()                        the login the variant uses (connection::Login)
//   masterConnection()             the live connection to master (ADOConnection1)
//   refreshList()                  close and reopen the list (after a change)
//   connectionName()               the Qt SQL connection name of that connection
// The log-in of `server` opens its main connection with
//   connection::open(name, ztgl.serverName(), ztgl.currentDbname(), ztgl.login()).
class Tztgl : public QWidget
{
    Q_OBJECT

public:
    enum class Variant { BookAdmin, Server };

    // Builds the window and runs the start steps (FormCreate): settings,
    // connection to master, the list.
    explicit Tztgl(Variant variant, QWidget *parent = nullptr);
    ~Tztgl() override;

    Variant variant() const { return m_variant; }
    QString serverName() const;
    connection::Login login() const;
    QString currentDbname() const;
    QString currentBz() const;
    QSqlDatabase masterConnection() const;
    static QString connectionName() { return QStringLiteral("ztgl"); }
    // The remembered set (dfdb) the list was positioned on.
    QString rememberedSet() const { return m_remembered; }

    // Close and reopen the list, keeping the current set when it is still there.
    void refreshList();

    // The Server_db creation statement (hidden Memo1).
    static QString createTableStatement();

public slots:
    void FormCreate();
    void BitBtn4Click();       // refresh
    void BitBtn6Click();       // exit
    void SpeedButton1Click();  // choose (Server)
    void SpeedButton2Click();  // new (BookAdmin)
    void BitBtn3Click();       // delete (BookAdmin)
    // Masks the line edit of an input dialog with "*".
    static void WMPasswordChar(QInputDialog *dialog);

signals:
    void chooseRequested();
    void createRequested();
    void deleteRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void readRegistry();
    bool connectMaster();
    bool openList();
    void locate(const QString &prefix);

    Variant m_variant;
    QString m_remembered;
    QLabel *m_serverLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTableView *m_grid = nullptr;
    QSqlQueryModel *ADOTable1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};
