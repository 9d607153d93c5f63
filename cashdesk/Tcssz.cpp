/*
 * Lets staff edit the till id and pull the next sale number and the store record out of the
 * account set. The constructor builds the fields and binds them to three datasets on the till
 * connection; each show then opens the account set and those datasets and records the outcome in
 * m_connected. Both 更新 handlers stop unless that flag is set, and they set m_changed once their
 * write has succeeded. The destructor drops the account-set connection.
 */
#include "Tcssz.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "LinkSettings.h"
#include "TAliasEditor.h"
#include "Till.h"
#include "TillDatabase.h"
#include "TillSetup.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/NavigatorBar.h"
#include "platform/Sql.h"

using platform::Dataset;
using platform::MessageBox;
using platform::NavigatorBar;

Tcssz::Tcssz(const QString &folder, QWidget *parent) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("cssz"));
    setWindowTitle(QStringLiteral("初始设置"));

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setReadOnly(true);
        return e;
    };
    DBEdit1 = edit("DBEdit1");
    DBEdit2 = edit("DBEdit2");
    DBEdit3 = edit("DBEdit3");
    DBEdit4 = edit("DBEdit4");

    wwDBNavigator1 = new NavigatorBar(this);
    wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
    wwDBNavigator1->setVisibleButtons(NavigatorBar::Edit | NavigatorBar::Post | NavigatorBar::Cancel);
    wwDBNavigator1->setCaption(NavigatorBar::Edit, QStringLiteral("修改&E"));
    wwDBNavigator1->setCaption(NavigatorBar::Post, QStringLiteral("保存&S"));
    wwDBNavigator1->setCaption(NavigatorBar::Cancel, QStringLiteral("取消&C"));

    BitBtn1 = new QPushButton(QStringLiteral("更新"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press 更新.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("更新"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *tillBox = new QGroupBox(QStringLiteral("POS机ID号"), this);
    auto *tillLayout = new QHBoxLayout(tillBox);
    tillLayout->addWidget(DBEdit1);
    tillLayout->addWidget(wwDBNavigator1);

    auto *saleBox = new QGroupBox(QStringLiteral("POS销售单号"), this);
    auto *saleLayout = new QHBoxLayout(saleBox);
    saleLayout->addWidget(DBEdit2);
    saleLayout->addWidget(BitBtn1);

    auto *storeBox = new QGroupBox(QStringLiteral("门店档案"), this);
    auto *storeLayout = new QGridLayout(storeBox);
    storeLayout->addWidget(new QLabel(QStringLiteral("门店编码："), this), 0, 0);
    storeLayout->addWidget(DBEdit3, 0, 1);
    storeLayout->addWidget(new QLabel(QStringLiteral("门店名称："), this), 1, 0);
    storeLayout->addWidget(DBEdit4, 1, 1);
    storeLayout->addWidget(BitBtn2, 0, 2, 2, 1);

    auto *note = new QLabel(QStringLiteral("注意：POS机ID号不能与其它收银机重复。\n修改POS机ID号后请更新POS销售单号。"),
                            this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(tillBox);
    layout->addWidget(saleBox);
    layout->addWidget(storeBox);
    resize(460, 320);
    // Tab goes through the groups as they are laid out: the till id and its
    // navigator, the sale number and its 更新, the store and its 更新.
    QList<QWidget *> order{DBEdit1};
    for (NavigatorBar::Button b : {NavigatorBar::Edit, NavigatorBar::Post, NavigatorBar::Cancel})
        order << wwDBNavigator1->button(b);
    order << DBEdit2 << BitBtn1 << DBEdit3 << DBEdit4 << BitBtn2;
    // The pairs must run from first to last: setTabOrder moves its second widget behind the first,
    // so a later pair builds on the place the earlier one gave.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // The false argument keeps database() from opening the connection, and nothing in this class
    // opens it, so the till database must already be open when the dialog is used.
    const QSqlDatabase pos = QSqlDatabase::database(TillDatabase::kConnection, false);
    m_posid = new Dataset(pos, QStringLiteral("posid"), this);
    m_xsid = new Dataset(pos, QStringLiteral("xsid"), this);
    m_mdda = new Dataset(pos, QStringLiteral("mdda"), this);
    m_posid->bind(DBEdit1, QStringLiteral("posid"));
    m_xsid->bind(DBEdit2, QStringLiteral("xsid"), true);
    m_mdda->bind(DBEdit3, QStringLiteral("code"), true);
    m_mdda->bind(DBEdit4, QStringLiteral("name"), true);
    // The navigator drives m_posid alone; the sale number and the store record change through the
    // two 更新 buttons.
    wwDBNavigator1->setDataset(m_posid);
    // The account set keeps a till id of up to 5 characters, and the sale number
    // made from it must be a number: 1 to 5 digits, or the old id stays.
    m_posid->setPostCheck([this] {
        // Spaces around the id are dropped before the test: " 12 " passes as "12", while "123456",
        // "A1" and an empty field are refused.
        const QString id = m_posid->text(QStringLiteral("posid")).trimmed();
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(id).hasMatch()) {
            MessageBox::error(this, QStringLiteral("POS机ID号必须是1至5位数字."), TillText::kErrorCaption);
            m_posid->cancel();
            return false;
        }
        // The trimmed text is put back into the dataset, so the row is saved without the typed
        // spaces.
        return m_posid->setValue(QStringLiteral("posid"), id);
    });

    connect(BitBtn1, &QPushButton::clicked, this, &Tcssz::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tcssz::BitBtn2Click);
}

Tcssz::~Tcssz()
{
    // The connection name is application-wide and exists only once an opening was tried. The
    // handle used for close() is a temporary, gone before removeDatabase, which needs that no copy
    // is still held.
    if (QSqlDatabase::contains(TillDatabase::kAccountSetConnection)) {
        QSqlDatabase::database(TillDatabase::kAccountSetConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kAccountSetConnection);
    }
}

void Tcssz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool Tcssz::FormActivate()
{
    // Cleared first, so a failed reconnect cannot leave the buttons working on the strength of an
    // earlier success.
    m_connected = false;
    QString refusal;  // an account set of another schema version
    if (!openTables(&refusal)) {
        MessageBox::error(this, refusal.isEmpty() ? TillText::kConnectionFailed : refusal, TillText::kErrorCaption);
        return false;
    }
    m_connected = true;
    return true;
}

bool Tcssz::openTables(QString *refusal)
{
    TAliasEditor aliases(m_folder);
    const LinkSettings::Connection server = LinkSettings::readServer(m_folder);
    // An alias that exists is kept as it is; the server settings go into it only when it has to be
    // created.
    bool ok = aliases.AliasExists(QStringLiteral("posserver"))
              || aliases.CreateAlias(QStringLiteral("posserver"), QStringLiteral("QPSQL"),
                                     {QStringLiteral("DATABASE NAME=") + server.databaseName,
                                      QStringLiteral("SERVER NAME=") + server.serverName,
                                      QStringLiteral("USER NAME=") + server.userName, QStringLiteral("PASSWORD=")});
    QSqlError error;
    ok = ok && LinkSettings::openAccountSet(m_folder, TillDatabase::kAccountSetConnection, &error, refusal);
    // The chain stops at the first failure, so the till tables stay untouched when the account set
    // cannot be opened.
    return ok && m_posid->open() && m_xsid->open() && m_mdda->open();
}

bool Tcssz::checkConnected()
{
    // This reads the result of the last FormActivate and does not probe the server; a link lost
    // since then shows up as an error of the query that meets it.
    if (!m_connected)
        MessageBox::error(this, TillText::kConnectionFailed, TillText::kErrorCaption);
    return m_connected;
}

void Tcssz::BitBtn1Click()
{
    if (!checkConnected())
        return;
    // The number belongs to the till id as saved.
    if (m_posid->isEditing() && !m_posid->post()) {
        MessageBox::databaseError(this, m_posid->lastError());
        return;
    }
    // Each helper shows its own message on failure, so this only has to stop; m_changed is set
    // after the number has really been posted.
    const std::optional<QString> next = nextSaleNumber();
    if (next && writeSaleNumber(*next))
        m_changed = true;
}

std::optional<QString> Tcssz::nextSaleNumber()
{
    const TillSetup::SaleNumberFound found = TillSetup::nextSaleNumber(
        QSqlDatabase::database(TillDatabase::kAccountSetConnection, false),
        m_posid->text(QStringLiteral("posid")).trimmed());
    // Tested before the missing number, so the user sees which stored sale number is unusable
    // instead of a database error.
    if (!found.notANumber.isEmpty()) {
        MessageBox::error(this, QStringLiteral("销售单号不是数字：") + found.notANumber, TillText::kErrorCaption);
        return std::nullopt;
    }
    if (!found.number)
        MessageBox::databaseError(this, found.error);
    return found.number;
}

bool Tcssz::writeSaleNumber(const QString &next)
{
    // An empty table gets its first row, otherwise the current row is overwritten, so repeated
    // updates add no rows. The && chain skips the post once an earlier step has failed.
    const bool ok = (m_xsid->isEmpty() ? m_xsid->insert() : m_xsid->edit())
                    && m_xsid->setValue(QStringLiteral("xsid"), next) && m_xsid->post();
    if (!ok) {
        MessageBox::databaseError(this, m_xsid->lastError());
        // Leaves the insert or edit state, so the failed number is not kept pending; lastError is
        // read before this.
        m_xsid->cancel();
    }
    return ok;
}

void Tcssz::BitBtn2Click()
{
    if (!checkConnected())
        return;
    // The dataset is closed while takeStore works on the till connection, and reopened before the
    // result is tested, so the store fields are filled again after a failure too.
    m_mdda->close();
    QSqlError error;
    const bool ok = TillSetup::takeStore(QSqlDatabase::database(TillDatabase::kAccountSetConnection, false),
                                         QSqlDatabase::database(TillDatabase::kConnection, false), &error);
    m_mdda->open();
    if (!ok) {
        MessageBox::databaseError(this, error);
        return;
    }
    m_changed = true;
}
