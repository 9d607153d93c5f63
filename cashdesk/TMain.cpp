#include "TMain.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "Tcssz.h"
#include "Till.h"
#include "Tlogin.h"
#include "Tpnt.h"

void openSaleScreen(const SaleScreenStart &start)
{
    Till &till = Till::instance();
    if (!till.main)
        till.main = new TMain;
    till.main->start(start);
    till.main->showMaximized();
    till.main->activateWindow();
}

namespace {
struct MenuRow
{
    const char *name;
    const char *text;
    void (TMain::*handler)();
};
constexpr MenuRow kSystemMenu[] = {
    {"N12", "交 接 班", &TMain::N12Click},
    {"N22", "打印设置", &TMain::N22Click},
    {"N24", "初始设置", &TMain::N24Click},
    {"N2", "退出系统", &TMain::N2Click},
};
}  // namespace

TMain::TMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(TillText::kTitle);

    QMenu *system = menuBar()->addMenu(QStringLiteral("系统[&S]"));
    system->setObjectName(QStringLiteral("N1"));
    for (const MenuRow &row : kSystemMenu) {
        QAction *action = system->addAction(QString::fromUtf8(row.text));
        action->setObjectName(QString::fromUtf8(row.name));
        connect(action, &QAction::triggered, this, row.handler);
    }

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);

    static const char *const kFixed[12] = {"门店",  nullptr, "收银员", nullptr, nullptr, "POS机号",
                                           nullptr, "时间",  nullptr,  nullptr, "单号",  nullptr};
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 12; ++i) {
        auto *panel = new QLabel(kFixed[i] ? QString::fromUtf8(kFixed[i]) : QString(), this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(40);
        statusBar()->addWidget(panel);
        m_panels.append(panel);
    }
}

void TMain::start(const SaleScreenStart &values)
{
    m_session = values;
    setPanel(1, values.storeCode);
    setPanel(3, values.cashierId);
    setPanel(6, values.tillId);
    setPanel(9, QStringLiteral("普通"));
}

QString TMain::panelText(int index) const { return m_panels.value(index) ? m_panels.at(index)->text() : QString(); }

void TMain::setPanel(int index, const QString &text) { m_panels.at(index)->setText(text); }

void TMain::N12Click()
{
    if (Tlogin *login = Till::instance().login)
        login->showForLogIn();
    hide();
}

void TMain::N22Click()
{
    if (Tpnt *printer = Till::instance().printer)
        printer->exec();
}

void TMain::N24Click()
{
    Tcssz dialog(Till::instance().folder, this);
    dialog.exec();
    if (dialog.changed())
        N12Click();
}

void TMain::N2Click() { close(); }
