/*
 * Asks what to do with goods missed in the count, then posts the count and reports the outcome.
 * The first show queues FormActivate, which closes the window if table pdzcb is empty. The update
 * button asks for confirmation, runs postCount on the user-interface thread with the progress bar
 * as its callback, and hands the result to showPosted, which closes the window only on success.
 */
#include "Tpdgx.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "StockCount.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using platform::MessageBox;

Tpdgx::Tpdgx(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("pdgx"));
    setWindowTitle(QStringLiteral("盘点更新"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("如果漏盘了商品，库存如何处理？"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *choices = new QVBoxLayout(group);
    m_toZero = new QRadioButton(QStringLiteral("漏盘商品库存更新为 0"), group);
    m_toZero->setObjectName(QStringLiteral("RadioButton1"));
    m_keep = new QRadioButton(QStringLiteral("保持原库存不变"), group);
    m_keep->setObjectName(QStringLiteral("RadioButton2"));
    // Keeping the stock is the preset. The two buttons share a parent and so exclude each other,
    // which is why postWithProgress reads m_toZero alone.
    m_keep->setChecked(true);
    choices->addWidget(m_toZero);
    choices->addWidget(m_keep);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *update = new QPushButton(QStringLiteral("更新"), this);
    update->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // No default button: the posting cannot be taken back, so Enter on the
    // choice posts nothing; Enter on a focused button presses that button.
    for (QPushButton *b : {update, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    connect(update, &QPushButton::clicked, this, &Tpdgx::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    resize(400, 220);
}

void Tpdgx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes again when a hidden window is shown once more; the flag limits the check
    // to the first one.
    if (m_activated)
        return;
    m_activated = true;
    // After the window is up, as its activation would.
    QTimer::singleShot(0, this, &Tpdgx::FormActivate);
}

void Tpdgx::FormActivate()
{
    platform::sql::Query q(m_context.db(), QStringLiteral("select count(*) from pdzcb"));
    // A count query returns one row even for an empty table, so a missing row is treated like a
    // failed query. Either way the window stays open.
    if (!q.exec() || !q.next()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    if (q.value(0).toLongLong() == 0) {
        MessageBox::warning(this, QStringLiteral("还没有建立盘点清单，不能进行此操作."));
        close();
    }
}

void Tpdgx::BitBtn1Click()
{
    if (!MessageBox::question(this, QStringLiteral("现在就进行盘点更新吗？")))
        return;
    showPosted(postWithProgress());
}

server::stock::CountPosting Tpdgx::postWithProgress()
{
    m_progress->setValue(0);
    return server::stock::postCount(m_context.db(), m_toZero->isChecked(), [this](int done, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // default maximum of 100, step 120 of 250 would not show.
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        // The posting holds the user-interface thread: paint the bar now.
        m_progress->repaint();
    });
}

void Tpdgx::showPosted(const server::stock::CountPosting &r)
{
    switch (r.status) {
    case server::stock::CountPosting::Done:
        MessageBox::information(this, QStringLiteral("盘点更新成功"));
        close();
        return;
    // The posting reports a missing list itself, so this can appear even though FormActivate found
    // rows when the window opened.
    case server::stock::CountPosting::NoList:
        m_progress->setValue(0);
        MessageBox::warning(this, QStringLiteral("还没有建立盘点清单，不能进行此操作."));
        return;
    case server::stock::CountPosting::AlreadyPosted:
        MessageBox::warning(this, QStringLiteral("盘点数据已经入账,不能重复入账."));
        return;
    case server::stock::CountPosting::Failed:
        // Rolled back: no row of the log or the stock changed.
        m_progress->setValue(0);
        MessageBox::databaseError(this, r.error);
        return;
    }
}
