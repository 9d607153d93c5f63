/*
 * Checks the till at start-up and lets a cashier in. FormCreate opens the till file and checks the
 * store and till id; Enter in the code field then looks up the cashier, and Enter in the password
 * field tests the password against what that look-up kept. logIn gathers store, cashier and till
 * id into a SaleScreenStart, emits it and hides the window, and showForLogIn brings it back for
 * the next cashier. The store code and name live only in the status bar panels, which readStore
 * refreshes.
 */
#include "Tlogin.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "LinkSettings.h"
#include "TAliasEditor.h"
#include "Till.h"
#include "TillDatabase.h"
#include "common/PasswordHash.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Sql.h"

using platform::MessageBox;

namespace {
// The statements of the log-in against the till file (listed by Tlogin::statements()).
const QString kStore = QStringLiteral("select * from mdda");
const QString kTillId = QStringLiteral("select * from posid");
const QString kCashier = QStringLiteral("select * from skyda where skyid=:skyid");
}  // namespace

Tlogin::Tlogin(const QString &folder, QWidget *parent) : QWidget(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(TillText::kTitle);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *band = new QLabel(QStringLiteral("VarnelPOS系统登录"), this);
    band->setObjectName(QStringLiteral("Image1"));
    band->setAlignment(Qt::AlignCenter);
    band->setMinimumHeight(72);
    band->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4e89, "
                       "stop:1 #3a7bd5); color: white; font-size: 22px; font-weight: bold;"));

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(6);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    platform::maskPassword(Edit4);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(120);

    auto *form = new QGridLayout;
    form->setContentsMargins(24, 16, 24, 16);
    form->addWidget(new QLabel(QStringLiteral("收银员编码："), this), 0, 0);
    form->addWidget(Edit3, 0, 1);
    form->addWidget(Label1, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("收银员密码："), this), 1, 0);
    form->addWidget(Edit4, 1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 and 2 hold captions, 1 and 3 the store's code and name. storeCode() and storeName()
    // read 1 and 3 back, so changing this order changes what the sale screen receives. Only the
    // last panel stretches, for the name.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        StatusBar1->addWidget(panel, i == 3 ? 1 : 0);
        m_panels.append(panel);
    }
    setPanel(0, QStringLiteral("门店编码"));
    setPanel(2, QStringLiteral("门店名称"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addLayout(form);
    layout->addWidget(StatusBar1);
    resize(QSize(440, 220).expandedTo(minimumSizeHint()));
    // Centres the window by subtracting its own middle from the screen's: at 440x220 on a free
    // area of 1920x1080 from the origin, (959,539) - (219,109) puts the corner at (740,430). The
    // resize above must come first.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Edit3, &QLineEdit::returnPressed, this, &Tlogin::Edit3KeyPress);
    connect(Edit4, &QLineEdit::returnPressed, this, &Tlogin::Edit4KeyPress);
    // Another code typed after a look-up: the cashier found before no longer counts.
    connect(Edit3, &QLineEdit::textEdited, this, &Tlogin::forgetCashier);
    Edit4->installEventFilter(this);
}

// An index outside the list gives an empty string, because value() returns a null pointer there.
// setPanel has no such check and needs 0 to 3.
QString Tlogin::panelText(int index) const { return m_panels.value(index) ? m_panels.at(index)->text() : QString(); }

void Tlogin::setPanel(int index, const QString &text) { m_panels.at(index)->setText(text); }

// The steps stop at the first failure and share one message. An empty store or till-id table is no
// failure: the checks warn and return true, so that the user can get in and make the initial
// settings.
bool Tlogin::FormCreate()
{
    // Comes before openTillDatabase, which reads the settings of the same folder.
    LinkSettings::ensure(m_folder);
    if (!openTillDatabase() || !checkStore() || !checkTillId())
        return connectionFailed();
    return true;
}

QStringList Tlogin::statements() { return {kStore, kTillId, kCashier}; }

bool Tlogin::connectionFailed()
{
    MessageBox::error(this, TillText::kConnectionFailed, TillText::kErrorCaption);
    return false;
}

// The alias is created only when it is absent, so an existing one is kept as it is. If it cannot
// be created, the till file is not opened and start-up fails.
bool Tlogin::openTillDatabase()
{
    const QString &folder = m_folder;
    const LinkSettings::Connection pos = LinkSettings::readPos(folder);
    TAliasEditor aliases(folder);
    if (!aliases.AliasExists(QStringLiteral("pos"))
        && !aliases.CreateAlias(QStringLiteral("pos"), QStringLiteral("QSQLITE"),
                                {QStringLiteral("DATABASE NAME=pos"), QStringLiteral("SERVER NAME=."),
                                 QStringLiteral("USER NAME=sa"), QStringLiteral("PASSWORD=")}))
        return false;
    Q_UNUSED(pos);  // the till database is a local file: server, user and password do not apply

    QSqlError error;
    return TillDatabase::open(folder, &error);
}

// The statement is run here once by itself because readStore returns false both for a failed query
// and for an empty table; only the first may end the program.
bool Tlogin::checkStore()
{
    platform::sql::Query store(QSqlDatabase::database(TillDatabase::kConnection), kStore);
    if (!store.exec())
        return false;
    if (!readStore())
        MessageBox::warning(this, QStringLiteral("没有本地的门店档案，进入后请先进行初始设置！"),
                            TillText::kErrorCaption);
    return true;
}

// Only the presence of a row is tested; the id itself is read in logIn, at each log-in.
bool Tlogin::checkTillId()
{
    platform::sql::Query till(QSqlDatabase::database(TillDatabase::kConnection), kTillId);
    if (!till.exec())
        return false;
    if (till.next()) {
        Edit3->clear();
        Edit4->clear();
        Label1->clear();
    } else {
        MessageBox::error(this, QStringLiteral("没有注册POS机的ID号，进入后请先进行初始设置！"),
                          TillText::kErrorCaption);
    }
    return true;
}

// Without a record, code and name stay empty and are still written to the panels, so an earlier
// store does not remain on show.
bool Tlogin::readStore()
{
    platform::sql::Query store(QSqlDatabase::database(TillDatabase::kConnection, false), kStore);
    QString code, name;
    const bool found = store.exec() && store.next();
    if (found) {
        code = store.text(QStringLiteral("code"));
        name = store.text(QStringLiteral("name"));
    }
    setPanel(1, code);
    setPanel(3, name);
    return found;
}

// Drops everything a look-up left behind. Typing in Edit3 triggers it through textEdited, which
// clear() and setText() do not send, so showForLogIn has to call it itself.
void Tlogin::forgetCashier()
{
    m_cashierFound = false;
    m_cashierId.clear();
    m_cashierPassword.clear();
    Label1->clear();
}

// The earlier cashier is forgotten before the query runs. Whether the query fails or finds
// nothing, no password can then be matched against the previous look-up.
void Tlogin::Edit3KeyPress()
{
    forgetCashier();
    platform::sql::Query q(QSqlDatabase::database(TillDatabase::kConnection), kCashier);
    q.bind(QStringLiteral("skyid"), Edit3->text().trimmed());
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    if (!q.next())
        return refuseCashier();
    takeCashier(q);
}

// The rejected code is left selected, so the next typing replaces it.
void Tlogin::refuseCashier()
{
    MessageBox::error(this, QStringLiteral("没有此收银员的档案！"), TillText::kErrorCaption);
    Edit3->setFocus();
    Edit3->selectAll();
}

// The query must already stand on the cashier's row. Flag, id and stored password are set together
// here and cleared together in forgetCashier.
void Tlogin::takeCashier(const platform::sql::Query &q)
{
    m_cashierFound = true;
    m_cashierId = q.text(QStringLiteral("skyid"));
    m_cashierPassword = q.text(QStringLiteral("skypass"));
    Label1->setText(q.text(QStringLiteral("skyname")));
    Edit4->setFocus();
}

void Tlogin::Edit4KeyPress()
{
    // A cashier without a password logs in with an empty field; any other
    // password is checked against its stored hash.
    const QString typed = Edit4->text();
    // The flag is tested first because forgetCashier leaves an empty stored password: without the
    // flag, an empty field with no cashier looked up would count as a match.
    const bool match = m_cashierFound
                       && (m_cashierPassword.isEmpty() ? typed.isEmpty()
                                                       : PasswordHash::check(typed, m_cashierPassword));
    if (!match) {
        MessageBox::error(this, QStringLiteral("密码错误！"), TillText::kErrorCaption);
        Edit4->setFocus();
        Edit4->selectAll();
        return;
    }
    logIn();
}

// Builds the start data from fresh reads. readStore must run before storeCode() and storeName(),
// since those return the panel texts. A till without an id row still logs in, with an empty
// tillId.
void Tlogin::logIn()
{
    platform::sql::Query q(QSqlDatabase::database(TillDatabase::kConnection), kTillId);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    // The store record as it stands now: an update since start-up reaches this sale.
    readStore();
    SaleScreenStart start;
    start.storeCode = storeCode();
    start.storeName = storeName();
    start.cashierId = m_cashierId;
    start.cashierPassword = m_cashierPassword;
    start.tillId = q.next() ? q.text(QStringLiteral("posid")).trimmed() : QString();
    // The typed password is wiped before the signal goes out. hide() comes last, so slots
    // connected directly run while this window is still showing.
    Edit4->clear();
    emit loggedIn(start);
    hide();
}

void Tlogin::showForLogIn()
{
    Edit3->clear();
    Edit4->clear();
    forgetCashier();
    // The status bar shows the store as it stands now (the initial settings may have changed it).
    readStore();
    show();
    activateWindow();
    Edit3->setFocus();
}

// Up in the password field goes back to the code field. Returning true keeps the key from Edit4;
// all other events take the normal way. The cast is valid because the event type is checked before
// it.
bool Tlogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit4 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up) {
        Edit3->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
