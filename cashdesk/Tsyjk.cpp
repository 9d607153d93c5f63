/*
 * Takes the payment of a sale: shows its amounts, accepts an amount for each payment method and
 * settles. prepare() has to succeed first, since it fills m_tenders, whose order is also the order
 * of the grid rows. A typed amount goes through Table1AfterPost to the Sale, and showTenderTaken
 * then reads totals and tenders back, so the window shows what the Sale holds. eventFilter catches
 * Enter, Up and Down, because the grid takes no focus and the rows are reached by keyboard from
 * the amount field and the button.
 */
#include "Tsyjk.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tsyjk::Tsyjk(Sale *sale, QWidget *parent) : QDialog(parent), m_sale(sale)
{
    setObjectName(QStringLiteral("syjk"));
    setWindowTitle(QStringLiteral("结款"));
    setModal(true);

    auto *amounts = new QGridLayout;
    const QStringList captions = {QStringLiteral("应收："), QStringLiteral("已收："), QStringLiteral("欠款："),
                                  QStringLiteral("找补："), QStringLiteral("折扣：")};
    // Addresses of the member pointers, so the loop can create each label and store it in its
    // member. captions, values and names are matched by index and must keep the same order and
    // length.
    QLabel **values[] = {&ysje, &ssje, &qkje, &zbje, &zkje};
    const char *const names[] = {"ysje", "ssje", "qkje", "zbje", "zkje"};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(captions.at(i), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        *values[i] = new QLabel(QStringLiteral("0.00"), this);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
        (*values[i])->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #b00000;"));
        amounts->addWidget(caption, i, 0);
        amounts->addWidget(*values[i], i, 1);
    }

    auto *group = new QGroupBox(QStringLiteral("选择种类结账"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid1 = new QTableWidget(0, 2, group);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("付款方式"), QStringLiteral("金额")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBEdit1 = new QLineEdit(group);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setAlignment(Qt::AlignRight);
    BitBtn1 = new QPushButton(QStringLiteral("结账"), group);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Stays disabled until showTenderTaken runs, that is, until a number has been posted for a
    // payment method.
    BitBtn1->setEnabled(false);
    // Enter on the button settles through its key handler below, never as the
    // dialog's default button: an Enter posting an amount must not settle too.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(DBGrid1, 0, 0, 1, 3);
    groupLayout->addWidget(new QLabel(QStringLiteral("已收"), group), 1, 0);
    groupLayout->addWidget(DBEdit1, 1, 1);
    groupLayout->addWidget(BitBtn1, 1, 2);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    Label8 = new QLabel(Panel1);
    Label8->setObjectName(QStringLiteral("Label8"));
    panelLayout->addWidget(new QLabel(QStringLiteral("找补"), Panel1));
    panelLayout->addWidget(Label8);
    panelLayout->addWidget(new QLabel(QStringLiteral("正在打印，请稍候……"), Panel1));
    Panel1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(amounts);
    layout->addWidget(group);
    layout->addWidget(Panel1);
    resize(380, 420);

    DBEdit1->installEventFilter(this);
    BitBtn1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &Tsyjk::BitBtn1Click);
}

bool Tsyjk::prepare()
{
    Sale::Totals totals;
    // On failure the method leaves before touching the labels or the grid.
    if (!m_sale->prepareCheckout(&totals))
        return false;
    showTotals(totals);
    // Fills m_tenders before the first row is chosen, because setCurrentRow checks the row against
    // that list. With no tenders the call for row 0 does nothing.
    showTenders();
    setCurrentRow(0);
    DBEdit1->setFocus();
    return true;
}

void Tsyjk::showTotals(const Sale::Totals &totals)
{
    ysje->setText(SaleText::amount(totals.due));
    ssje->setText(SaleText::amount(totals.received));
    qkje->setText(SaleText::amount(totals.owed));
    zbje->setText(SaleText::amount(totals.change));
    zkje->setText(SaleText::amount(totals.discount));
}

void Tsyjk::showTenders()
{
    // Remembered so that the cashier stays on the same payment method after the refill. Choosing
    // it again also reloads the amount field from the new list. On the first call the grid has no
    // current row (-1), and the choice is left to prepare().
    const int row = currentRow();
    m_tenders = m_sale->tenders();
    DBGrid1->setRowCount(int(m_tenders.size()));
    for (int i = 0; i < m_tenders.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(m_tenders.at(i).fkfsname));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(SaleText::amount(m_tenders.at(i).fkje)));
    }
    if (row >= 0)
        setCurrentRow(row);
}

int Tsyjk::currentRow() const { return DBGrid1->currentRow(); }

void Tsyjk::setCurrentRow(int row)
{
    // Rows outside the list are ignored, so the arrow keys need no check of their own: with three
    // tenders, Down on row 2 asks for row 3, and both the row and the field stay as they are.
    if (row < 0 || row >= m_tenders.size())
        return;
    DBGrid1->setCurrentCell(row, 0);
    DBEdit1->setText(SaleText::amount(m_tenders.at(row).fkje));
    // Selected so that the next digit typed replaces the old amount instead of adding to it.
    DBEdit1->selectAll();
}

void Tsyjk::Table1AfterPost()
{
    const int row = currentRow();
    const std::optional<Decimal> amount = Decimal::parse(DBEdit1->text());
    // The row is checked before at(row) is reached below. Text that does not parse sends nothing
    // to the Sale.
    if (row < 0 || row >= m_tenders.size() || !amount) {
        // Not a number: the field keeps the row's amount.
        setCurrentRow(row);
        return;
    }
    Sale::Totals totals;
    // The tender is named by its rowid, not by its place in the grid.
    showTenderTaken(m_sale->setTender(m_tenders.at(row).rowid, *amount, &totals));
}

void Tsyjk::showTenderTaken(bool accepted)
{
    showTotals(m_sale->totals());
    showTenders();
    // Comes before setFocus, since a disabled button cannot take the focus. It is enabled after a
    // refused amount too; whether the sale may be settled is for settle() to decide.
    BitBtn1->setEnabled(true);
    // An accepted amount leads to 结账; a refused one stays in the field to be typed again.
    if (accepted)
        BitBtn1->setFocus();
    else
        DBEdit1->setFocus();
}

void Tsyjk::BitBtn1Click()
{
    // settle() hands the change to this callback while it is still at work. repaint() draws the
    // panel at once instead of waiting for control to return to the event loop.
    const Sale::Settled result = m_sale->settle([this](const Decimal &change) {
        Label8->setText(SaleText::amount(change) + QStringLiteral(" 元"));
        Panel1->show();
        repaint();
    });
    // With a result other than Done the dialog is not accepted and the checkout stays open.
    if (result == Sale::Settled::Done) {
        Panel1->hide();
        accept();
    }
}

bool Tsyjk::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the arrow key from the button, where Qt would use it to move the focus.
    if (watched == BitBtn1 && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Enter on 结账 presses it as on every button (platform/Keyboard.h).
        // Up and Down lead back to the amount of the previous or next payment method.
        if (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down) {
            DBEdit1->setFocus();
            setCurrentRow(currentRow() + (keyEvent->key() == Qt::Key_Up ? -1 : 1));
            return true;
        }
    }
    if (watched == DBEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter posts the amount only; it must not reach the dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Table1AfterPost();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // When the row changes, the field is loaded with the new row's stored amount, so a
            // number typed but not posted with Enter is dropped. From row 1, Up asks for row 0 and
            // Down for row 2.
            setCurrentRow(currentRow() + (key == Qt::Key_Up ? -1 : 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
