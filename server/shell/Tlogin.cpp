#include "Tlogin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QValidator>

#include "common/Connection.h"
#include "common/SchemaVersion.h"
#include "common/Tztgl.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Registry.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"
#include "ui_Tlogin.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;

namespace {

// The operator field shows every typed letter in upper case.
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

Tlogin::Tlogin(AppContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tlogin>()), m_context(context)
{
    ui->setupUi(this);
    platform::maskPassword(ui->Edit2);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    ui->ComboBox1->setValidator(new UpperCase(ui->ComboBox1));
    setFixedSize(sizeHint().expandedTo(QSize(300, 150)));

    connect(ui->BitBtn2, &QPushButton::clicked, this, &Tlogin::SpeedButton1Click);
    connect(ui->SpeedButton2, &QPushButton::clicked, this, &Tlogin::SpeedButton2Click);
    // ComboBox1KeyDown: Enter moves on to the password; Edit2KeyDown: Enter logs in.
    connect(ui->ComboBox1, &QLineEdit::returnPressed, this, [this] { ui->Edit2->setFocus(); });
    connect(ui->Edit2, &QLineEdit::returnPressed, this, [this] {
        if (ui->BitBtn2->isEnabled())
            SpeedButton1Click();
    });
}

Tlogin::~Tlogin() = default;

int Tlogin::exec()
{
    if (!FormActivate())
        return Rejected;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return QDialog::exec();
}

QString Tlogin::operatorCode() const { return ui->ComboBox1->text().left(6).trimmed(); }

bool Tlogin::FormActivate()
{
    ui->BitBtn2->setEnabled(true);
    if (!reachAccountSet()) {
        ui->BitBtn2->setEnabled(false);
        return false;
    }
    prepareEntry();
    return true;
}

bool Tlogin::reachAccountSet()
{
    if (!enterAccountSet()) {
        MessageBox::show(this, {u"连接数据服务器失败,请检查服务器名是否正确或服务器是否已启动."_s, u"错误"_s,
                                platform::MsgIcon::Error, QMessageBox::Ok});
        return false;
    }
    // A set of another version is refused before anyone logs in to it.
    if (const QString refusal = schema::checkAccountSet(m_context.db(), m_dbname); !refusal.isEmpty()) {
        MessageBox::show(this, {refusal, u"错误"_s, platform::MsgIcon::Error, QMessageBox::Ok});
        return false;
    }
    return true;
}

void Tlogin::prepareEntry()
{
    ui->Edit2->clear();
    ui->Edit2->setFocus();
    ui->ComboBox1->clear();
    platform::Registry registry(platform::Registry::Root::LocalMachine);
    if (registry.openKey(connection::ServerName.keyPath(), false))
        ui->ComboBox1->setText(registry.readString(connection::LastOperator.valueName()));
}

// Enters the set under the cursor of the account-set list: the main connection
// is rebuilt inside it. The set cannot be entered when there is no row, when
// the account-set window has no live connection, or when the new connection
// does not open; the connection in use then stays as it was.
bool Tlogin::enterAccountSet()
{
    if (!m_ztgl)
        return false;
    m_dbname = m_ztgl->currentDbname();
    m_bz = m_ztgl->currentBz();
    if (m_dbname.isEmpty() || !m_ztgl->masterConnection().isOpen())
        return false;
    return m_context.connectTo(m_ztgl->serverName(), m_dbname, m_ztgl->login());
}

bool Tlogin::checkOperator(const QString &code, const QString &password)
{
    // Operator codes compare without regard to case (the column is citext);
    // the password is checked against its stored hash, blanks included, by the
    // set itself: the login never reads a hash.
    platform::sql::Query query(m_context.db(), u"SELECT operator_password_ok(:czyid, :pass)"_s);
    query.bind(u"czyid"_s, code).bind(u"pass"_s, password);
    if (!query.exec()) {
        MessageBox::databaseError(this, query.error());
        return false;
    }
    if (!query.next() || !query.value(0).toBool()) {
        MessageBox::show(this,
                         {u"输入的操作员编码或密码不正确."_s, u"错误"_s, platform::MsgIcon::Error, QMessageBox::Ok});
        ui->ComboBox1->setFocus();
        return false;
    }
    return true;
}

void Tlogin::SpeedButton1Click()
{
    const QString code = operatorCode();
    if (!checkOperator(code, ui->Edit2->text()))
        return;
    accept();

    platform::Registry registry(platform::Registry::Root::LocalMachine);
    if (registry.openKey(connection::ServerName.keyPath(), false)) {
        registry.writeString(connection::ServerName.valueName(), m_ztgl->serverName());
        registry.writeString(connection::LastAccountSet.valueName(), m_dbname);
        registry.writeString(connection::LastOperator.valueName(), ui->ComboBox1->text());
    }
    m_context.setOperatorCode(code);
    emit loggedIn(m_bz);
}

void Tlogin::SpeedButton2Click() { reject(); }
