/*
 * Builds a window that lists goods through a parameterised statement and hands the chosen row to a
 * document. The constructor creates the filter boxes, grid and buttons, then runs the list once.
 * After that, Enter in a box runs it again, while locating only moves the current row. The buttons
 * and the double click read the grid's current row and pass it to the document, which does the
 * writing.
 */
#include "SelectGoodsDialog.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogGrid.h"
#include "platform/Dataset.h"

namespace server {

// Both `kind` and `document` are kept as references, so they must outlive the dialog.
SelectGoodsDialog::SelectGoodsDialog(const SelectGoodsKind &kind, DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_document(document)
{
    // Drops the first letter of the class name: "Tabc" gives "abc".
    setObjectName(QString::fromLatin1(kind.className).mid(1));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(760, 460);

    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    auto box = [this, filters](const char *name, const char *label, int length) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(length);
        // The filter is how Enter in a box reaches `eventFilter`.
        edit->installEventFilter(this);
        filters->addWidget(new QLabel(QString::fromUtf8(label), this));
        filters->addWidget(edit);
        return edit;
    };
    m_code = box("Edit1", "商品编码：", 15);
    m_barcode = box("Edit3", "条形码：", 20);
    m_name = box("Edit2", "商品名称：", 50);
    layout->addLayout(filters);

    m_grid = new DialogGrid(kind.columns, this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid2"));
    m_grid->setLayoutPath(QString::fromUtf8(kind.layoutPath));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &SelectGoodsDialog::dxDBGrid2DblClick);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Otherwise Qt could make one of these buttons the dialog's default and press it on Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    const bool keys = kind.accelerators;
    connect(button("BitBtn1", keys ? "确定&S" : "确定"), &QPushButton::clicked, this, &SelectGoodsDialog::BitBtn1Click);
    connect(button("BitBtn2", keys ? "添加到单据&A" : "添加到单据"), &QPushButton::clicked, this,
            &SelectGoodsDialog::BitBtn2Click);
    connect(button("BitBtn3", keys ? "取消&C" : "取消"), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    // Comes after the boxes and the grid exist, because the first run reads both.
    FormCreate();
    if (kind.locateOnBarcode)
        connect(m_barcode, &QLineEdit::textChanged, this, &SelectGoodsDialog::Edit3Change);
}

void SelectGoodsDialog::FormCreate() { Edit1KeyDown(); }

void SelectGoodsDialog::Edit1KeyDown()
{
    // The texts are the patterns as typed; an empty box stands for every value.
    auto pattern = [](const QLineEdit *e) { return e->text().isEmpty() ? QStringLiteral("%") : e->text(); };
    QVariantMap values{{QStringLiteral("code"), pattern(m_code)},
                       {QStringLiteral("name"), pattern(m_name)},
                       {QStringLiteral("barcode"), pattern(m_barcode)}};
    // Header values are read on each run, so a changed header counts from the next Enter. They are
    // inserted last and would replace a box's pattern under the same placeholder name.
    for (const HeaderValue &p : m_kind.headerParameters)
        values.insert(QLatin1String(p.placeholder), m_document.headerValue(QLatin1String(p.field)).toString());
    m_grid->run(m_document.documentStore().context().db, QString::fromUtf8(m_kind.statement), values);
}

void SelectGoodsDialog::positionOn(const QString &text)
{
    // Setting the text does not run the list; only Enter does.
    m_code->setText(text);
    const platform::Dataset *rows = m_grid->dataset();
    // A list without a `code` column is searched by `spcode` instead.
    locate(rows && rows->fieldIndex(QStringLiteral("code")) < 0 ? QStringLiteral("spcode") : QStringLiteral("code"),
           text);
}

void SelectGoodsDialog::Edit3Change() { locate(QStringLiteral("barcode"), m_barcode->text()); }

void SelectGoodsDialog::locate(const QString &field, const QString &text)
{
    platform::Dataset *rows = m_grid->dataset();
    // With an empty text the current row stays where it is, as it does when nothing matches.
    if (!rows || text.isEmpty())
        return;
    // Asked of the database: the list may hold more rows than were read.
    if (const int row = rows->locate(field, text); row >= 0)
        rows->moveTo(row);
}

void SelectGoodsDialog::BitBtn1Click()
{
    // Without a current row the dialog stays open and the document is untouched.
    const QVariantMap goods = m_grid->currentRow();
    if (goods.isEmpty())
        return;
    m_document.addGoods(goods, true);
    accept();
}

void SelectGoodsDialog::BitBtn2Click()
{
    const QVariantMap goods = m_grid->currentRow();
    if (!goods.isEmpty())
        m_document.addGoods(goods, false);
}

void SelectGoodsDialog::dxDBGrid2DblClick()
{
    // Checked here as well as in `BitBtn2Click`, because otherwise a double click without a
    // current row would close the dialog with nothing added.
    if (m_grid->currentRow().isEmpty())
        return;
    BitBtn2Click();
    accept();
}

bool SelectGoodsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1KeyDown();
            // The key is consumed here, so the dialog's own handling of Enter doesn't see it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace server
