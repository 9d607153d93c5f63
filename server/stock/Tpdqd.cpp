/*
 * Explains in a small dialog what the count list is for and builds it on OK. BitBtn1Click leaves
 * the database work to buildList, which passes the connection to buildCountList and reports a
 * failure itself; the window closes only after a successful build.
 */
#include "Tpdqd.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "StockCount.h"
#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"

using platform::MessageBox;

Tpdqd::Tpdqd(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("pdqd"));
    setWindowTitle(QStringLiteral("建立盘点清单"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("说明："), this);
    title->setObjectName(QStringLiteral("Label1"));
    auto *text = new QLabel(QStringLiteral("此功能用于盘点时，记录电脑账存数据。"), this);
    text->setObjectName(QStringLiteral("Label2"));
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this);
    buttons.ok->setDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &Tpdqd::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::close);
    resize(380, 200);
}

void Tpdqd::BitBtn1Click()
{
    // The error message has already been shown, so the window just stays open and OK can be
    // pressed again.
    if (!buildList())
        return;
    MessageBox::information(this, QStringLiteral("盘点清单建立成功."));
    close();
}

bool Tpdqd::buildList()
{
    // The result is only true or false, so the message below is general and carries no database
    // text.
    if (server::stock::buildCountList(m_context.db()))
        return true;
    // Rolled back: the last count's documents, log and snapshot are as they were.
    MessageBox::error(this, QStringLiteral("出现异常."), QStringLiteral("错误"));
    return false;
}
