/*
 * Lists the progress lines of the till's exchange in a read-only box. The constructor joins a
 * running exchange by copying its lines so far and then connecting to lineAdded; with none
 * running, the first showing starts one. The run belongs to TillExchange, and the window only
 * tells it whether it is on screen.
 */
#include "Tsjcs.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "TillExchange.h"

Tsjcs::Tsjcs(const QString &folder, QWidget *parent) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("sjcs"));
    setWindowTitle(QStringLiteral("数据传送"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(420, 300);
    FormCreate();
}

Tsjcs::~Tsjcs()
{
    // Told here as well, because hideEvent of this class is no longer reached once the QDialog
    // destructor hides the window.
    if (TillExchange::Run *run = TillExchange::running())
        run->setWindowShowing(false);
}

void Tsjcs::FormCreate()
{
    // A running exchange is shown, not started again.
    if (TillExchange::Run *run = TillExchange::running()) {
        for (const QString &line : run->lines())
            addLine(line);
        follow();
        m_attached = true;
    }
}

void Tsjcs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_attached is not reset, so showing this window again after its exchange has ended starts no
    // second one.
    if (m_attached) {
        if (TillExchange::Run *run = TillExchange::running())
            run->setWindowShowing(true);
        return;
    }
    // The worker starts once the window shows.
    m_attached = true;
    // Must come before follow(), which connects only to a run that exists.
    TillExchange::start(m_folder);
    follow();
}

void Tsjcs::hideEvent(QHideEvent *event)
{
    if (TillExchange::Run *run = TillExchange::running())
        run->setWindowShowing(false);
    QDialog::hideEvent(event);
}

void Tsjcs::follow()
{
    if (TillExchange::Run *run = TillExchange::running())
        connect(run, &TillExchange::Run::lineAdded, this, &Tsjcs::addLine, Qt::UniqueConnection);
}

void Tsjcs::addLine(const QString &text) { Memo1->appendPlainText(text); }
