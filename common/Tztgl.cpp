/*
 * Shows the account sets of one server and lets the user pick one or ask for a change. The
 * constructor builds the widgets, reads the stored server and set, connects to master and fills
 * the list; each step needs the one before. The model's query and masterConnection() share one
 * connection, found by connectionName(), so the model is emptied before that connection is opened
 * again or removed. Choosing, creating and deleting are only signalled; the code that owns the
 * window acts on them and can call refreshList() afterwards.
 */
#include "Tztgl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Connection.h"
#include "platform/Assert.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Sql.h"

namespace {
// PostgreSQL's code for a missing table. openList() takes it as a server without a list yet and
// creates one.
const char *const UndefinedTable = "42P01";

// Dates and times of the list as 2026-12-17 09:30:00, on screen and to a screen reader.
class AccountSetModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text is changed; other roles still get the date and time value itself.
        const QVariant value = QSqlQueryModel::data(index, role);
        if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return value;
    }
};

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

QString Tztgl::createTableStatement()
{
    // The list of account sets, readable by every login of the server.
    QFile source(QStringLiteral(":/sql/server_db.sql"));
    const bool opened = source.open(QIODevice::ReadOnly);
    SHOP_ASSERT_X(opened, "the resource :/sql/server_db.sql is built into every program");
    // The grant follows the table script in the same text, so openList() creates the table and
    // opens it to other logins in one call.
    return QString::fromUtf8(source.readAll()) + QStringLiteral("\nGRANT SELECT ON Server_db TO PUBLIC;\n");
}

Tztgl::Tztgl(Variant variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("ztgl"));
    // FormCreate() writes to Edit1 and fills the model, so the widgets must exist first.
    buildUi();
    FormCreate();
}

Tztgl::~Tztgl()
{
    // Child objects die only after this body, in the base class destructor. The model's query
    // would still be using the connection when it is removed, so it is cleared by hand.
    if (ADOTable1)
        ADOTable1->clear();
    if (QSqlDatabase::contains(connectionName())) {
        // The handle is a temporary that is gone at the end of this statement, so none is left
        // when removeDatabase() runs. The false keeps a closed connection from being opened just
        // to be closed.
        QSqlDatabase::database(connectionName(), false).close();
        QSqlDatabase::removeDatabase(connectionName());
    }
}

void Tztgl::buildUi()
{
    const bool admin = m_variant == Variant::BookAdmin;
    setWindowTitle(admin ? QStringLiteral("【账套管理】") : QStringLiteral("【选择账套】"));
    // CustomizeWindowHint drops the default title bar buttons. The Server variant therefore has no
    // close button and is left through 退出系统; BookAdmin gets its close button back below.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                            | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (admin)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    auto *layout = new QVBoxLayout(this);
    auto *serverRow = new QHBoxLayout;
    m_serverLabel = new QLabel(admin ? QStringLiteral("主服务器名") : QStringLiteral("服务器："), this);
    m_serverLabel->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(QStringLiteral("."), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("输入数据库服务器的名称（IP或网络名）\n如果服务器为本机可输入“.”即可。"));
    m_serverLabel->setBuddy(Edit1);
    serverRow->addWidget(m_serverLabel);
    serverRow->addWidget(Edit1, 1);
    layout->addLayout(serverRow);

    m_grid = new QTableView(this);
    m_grid->setObjectName(admin ? QStringLiteral("dxDBGrid1") : QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list of whole rows: Tab leaves it for the buttons instead of walking its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    if (admin)
        m_grid->setFrameShape(QFrame::NoFrame);
    ADOTable1 = new AccountSetModel(this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    m_grid->setModel(ADOTable1);
    layout->addWidget(m_grid, 1);

    // Never shown and in no layout: it only keeps the statement that openList() runs when the
    // table is missing.
    Memo1 = new QPlainTextEdit(createTableStatement(), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);

    auto *buttons = new QHBoxLayout;
    if (admin) {
        auto *create = button(this, "SpeedButton2", QStringLiteral("新　建"));
        auto *remove = button(this, "BitBtn3", QStringLiteral("删　除"));
        auto *refresh = button(this, "BitBtn4", QStringLiteral("刷　新"));
        auto *exit = button(this, "BitBtn6", QStringLiteral("退　出"));
        connect(create, &QPushButton::clicked, this, &Tztgl::SpeedButton2Click);
        connect(remove, &QPushButton::clicked, this, &Tztgl::BitBtn3Click);
        connect(refresh, &QPushButton::clicked, this, &Tztgl::BitBtn4Click);
        connect(exit, &QPushButton::clicked, this, &Tztgl::BitBtn6Click);
        for (QPushButton *b : {create, remove, refresh, exit})
            buttons->addWidget(b);
    } else {
        auto *choose = button(this, "SpeedButton1", QStringLiteral("选择账套"));
        auto *refresh = button(this, "BitBtn4", QStringLiteral("刷新账套"));
        auto *exit = button(this, "BitBtn6", QStringLiteral("退出系统"));
        connect(choose, &QPushButton::clicked, this, &Tztgl::SpeedButton1Click);
        connect(refresh, &QPushButton::clicked, this, &Tztgl::BitBtn4Click);
        connect(exit, &QPushButton::clicked, this, &Tztgl::BitBtn6Click);
        for (QPushButton *b : {choose, refresh, exit})
            buttons->addWidget(b);
        // Enter anywhere in the window but on a button chooses the current set.
        qApp->installEventFilter(this);
    }
    layout->addLayout(buttons);

    resize(520, 360);
    // Takes the larger value in each direction: a size hint of 600 x 300 gives a fixed window of
    // 600 x 360.
    setFixedSize(sizeHint().expandedTo(QSize(520, 360)));
    // The window's own centre is subtracted to get its top left corner. With a free area of 1920 x
    // 1080 at 0,0 and a window of 520 x 360 that is (959 - 259, 539 - 179) = (700, 360).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Stops at the first step that fails, after that step has shown its message. The window stays
// usable with an empty list, and the refresh button can try again with another server name.
void Tztgl::FormCreate()
{
    readRegistry();
    if (!connectMaster())
        return;
    if (openList())
        locate(m_remembered);
}

void Tztgl::readRegistry()
{
    platform::Registry reg(connection::ServerName.root);
    if (reg.openKey(connection::ServerName.keyPath(), false)) {
        Edit1->setText(reg.readString(connection::ServerName.valueName()));
        m_remembered = reg.readString(connection::LastAccountSet.valueName());
        return;
    }
    // Reached when the key could not be opened. The fallback values are written for later runs,
    // while in this run Edit1 keeps its "." and no set is remembered.
    if (reg.openKey(connection::ServerName.keyPath(), true)) {
        for (const platform::RegistryValue &value :
             {connection::ServerName, connection::LastAccountSet, connection::LastOperator})
            reg.writeString(value.valueName(), value.fallback());
    }
}

bool Tztgl::connectMaster()
{
    // The old rows belong to the connection about to be opened anew under the same name. After a
    // failed attempt the list is thus empty and shows no sets of the former server.
    ADOTable1->clear();
    if (!connection::open(connectionName(), serverName(), connection::masterDatabase(), login())) {
        platform::MessageBox::show(this, {QStringLiteral("连接数据库时出错,请检查服务器是否已启动."),
                                          QStringLiteral("错误"), platform::MsgIcon::Error, QMessageBox::Ok});
        return false;
    }
    return true;
}

// Runs the select, and when the table is missing creates it and runs the select once more. Any
// other error, or a failure of the second try, is shown and leaves the model as it was.
bool Tztgl::openList()
{
    const QSqlDatabase db = masterConnection();
    const QString select = QStringLiteral("SELECT dbname, bz, jlrq, mrdb FROM Server_db ORDER BY dbname");
    platform::sql::Query query(db, select);
    if (!query.exec()) {
        if (query.error().nativeErrorCode() != QLatin1String(UndefinedTable)) {
            platform::MessageBox::databaseError(this, query.error());
            return false;
        }
        QSqlError error;
        if (!platform::sql::exec(db, Memo1->toPlainText(), {}, &error)) {
            platform::MessageBox::databaseError(this, error);
            return false;
        }
        query = platform::sql::Query(db, select);
        if (!query.exec()) {
            platform::MessageBox::databaseError(this, query.error());
            return false;
        }
    }
    // The model takes the query over, so `query` must not be used after this.
    ADOTable1->setQuery(std::move(query.raw()));
    const bool admin = m_variant == Variant::BookAdmin;
    // Titles can be set only for columns that exist, so this comes after setQuery() and is done at
    // every opening.
    ADOTable1->setHeaderData(0, Qt::Horizontal, QStringLiteral("数据库名"));
    ADOTable1->setHeaderData(1, Qt::Horizontal, QStringLiteral("账套说明"));
    ADOTable1->setHeaderData(2, Qt::Horizontal, QStringLiteral("建立日期"));
    QHeaderView *header = m_grid->horizontalHeader();
    m_grid->setColumnHidden(3, true);
    // Asking for the present position makes a repeated call harmless: once moved, column 2 stands
    // at position 1 and is moved from 1 to 1.
    if (!admin)
        header->moveSection(header->visualIndex(2), 1);  // dbname, jlrq, bz
    m_grid->setColumnWidth(0, 120);
    // Widths go by the model's column number, not by position. The second column on screen gets
    // 220 in both variants: bz for BookAdmin, jlrq for Server.
    m_grid->setColumnWidth(admin ? 1 : 2, 220);
    m_grid->setColumnWidth(admin ? 2 : 1, 150);
    return true;
}

void Tztgl::locate(const QString &prefix)
{
    // The first row is the fallback when no name starts with the prefix. An empty list gives -1,
    // so no row becomes current and currentDbname() returns an empty text.
    int row = ADOTable1->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < ADOTable1->rowCount(); ++r) {
        if (ADOTable1->record(r).value(0).toString().startsWith(prefix)) {
            row = r;
            break;
        }
    }
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(ADOTable1->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Tztgl::refreshList()
{
    // Must be read before clear(), which takes the current row away. The connection is kept; only
    // BitBtn4Click() connects again.
    const QString current = currentDbname();
    ADOTable1->clear();
    if (openList())
        locate(current);
}

void Tztgl::BitBtn4Click()
{
    // Edit1 may name another server by now, so the connection is made anew before the list is
    // read.
    if (!connectMaster())
        return;
    if (!openList())
        return;
    // refreshList() keeps whatever row is current, so the remembered set has to be selected before
    // it runs.
    locate(m_remembered);
    refreshList();
    platform::Registry reg(connection::ServerName.root);
    // Reached only after connecting and reading the list have worked, so a mistyped server name is
    // not stored.
    if (reg.openKey(connection::ServerName.keyPath(), false))
        reg.writeString(connection::ServerName.valueName(), serverName());
}

// Goes through closeEvent(), so the button and the title bar's close button end the program in the
// same way.
void Tztgl::BitBtn6Click() { close(); }

void Tztgl::SpeedButton1Click() { emit chooseRequested(); }
void Tztgl::SpeedButton2Click() { emit createRequested(); }
void Tztgl::BitBtn3Click() { emit deleteRequested(); }

void Tztgl::WMPasswordChar(QInputDialog *dialog)
{
    // Text mode is set before the search so that the dialog has its line edit by then.
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Password);
    if (QLineEdit *edit = dialog->findChild<QLineEdit *>())
        platform::maskPassword(edit);
}

void Tztgl::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Ends the event loop even if other windows are still open.
    QCoreApplication::quit();
}

// Installed on the application by the Server variant, so it sees the events of every window and
// must pick out its own. Returning true swallows the key, so the focused widget does not handle it
// as well.
bool Tztgl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Key presses also pass here on their way through window objects that are not widgets; the
        // cast gives null for those and they are let through.
        auto *widget = qobject_cast<QWidget *>(watched);
        // A focused button is pressed by its Enter instead (退出系统 does not choose a set).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget && widget->window() == this
            && !qobject_cast<QPushButton *>(widget)) {
            SpeedButton1Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString Tztgl::serverName() const { return Edit1->text(); }

connection::Login Tztgl::login() const
{
    return m_variant == Variant::BookAdmin ? connection::Login::Administrator : connection::Login::User;
}

QString Tztgl::currentDbname() const
{
    // The index is invalid while the list is empty or cleared, and callers then get an empty text.
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? ADOTable1->record(index.row()).value(0).toString() : QString();
}

QString Tztgl::currentBz() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? ADOTable1->record(index.row()).value(1).toString() : QString();
}

// The false returns the connection as it stands, without trying to open it when it is closed.
QSqlDatabase Tztgl::masterConnection() const { return QSqlDatabase::database(connectionName(), false); }
