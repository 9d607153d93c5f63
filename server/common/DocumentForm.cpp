#include "DocumentForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "ChangeNumberDialog.h"
#include "FindDocumentDialog.h"
#include "LineArithmetic.h"
#include "ReportTemplateForm.h"
#include "SelectGoodsDialog.h"
#include "platform/BoundEditors.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/NavigatorBar.h"
#include "platform/Sql.h"

namespace server {

using platform::MessageBox;

namespace {

const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");

QHash<QString, DocumentForm::DialogRunner> &dialogRunners()
{
    static QHash<QString, DocumentForm::DialogRunner> runners;
    return runners;
}

// Text cells take no more characters than their column holds.
class LineDelegate : public QStyledItemDelegate
{
public:
    LineDelegate(const DocumentKind &kind, QObject *parent) : QStyledItemDelegate(parent), m_kind(kind) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const LineColumn &column = m_kind.lineColumns.at(index.column());
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && column.type == LineColumn::Type::Text)
            line->setMaxLength(column.length);
        m_editor = editor;
        m_index = index;
        return editor;
    }

    // The cell being typed into and its text, when an editor is open.
    QWidget *openEditor() const { return m_editor; }
    QModelIndex openIndex() const { return m_index; }
    QString openText() const
    {
        if (!m_editor)
            return {};
        return m_editor->metaObject()->userProperty().read(m_editor).toString();
    }

private:
    const DocumentKind &m_kind;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_index;
};

// Menu items of the window: name, caption, shortcut, handler.
struct MenuItem
{
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    void (DocumentForm::*handler)();
};

const MenuItem kMenu[] = {
    {"N2", "修改单号", QKeySequence(Qt::Key_F5), &DocumentForm::N2Click},
    {"Bit1", "第 一 单", QKeySequence(Qt::CTRL | Qt::Key_F), &DocumentForm::Bit1Click},
    {"Bit4", "最后一单", QKeySequence(Qt::CTRL | Qt::Key_L), &DocumentForm::Bit4Click},
    {"N4", "选择订单", QKeySequence(Qt::Key_F9), &DocumentForm::N4Click},
    {"N9", "选择货品", QKeySequence(Qt::Key_F8), &DocumentForm::N9Click},
    {"N10", "删除货品", QKeySequence(Qt::CTRL | Qt::Key_D), &DocumentForm::N10Click},
    {"N11", "历史价格", QKeySequence(Qt::CTRL | Qt::Key_J), &DocumentForm::N11Click},
    {"N3", "审核入账", QKeySequence(Qt::Key_F10), &DocumentForm::N3Click},
    {"N13", "单据查找", QKeySequence(Qt::Key_F3), &DocumentForm::N13Click},
};

// The buttons of the window: name, caption, handler.
struct ButtonItem
{
    const char *name;
    const char *caption;
    void (DocumentForm::*handler)();
};

const ButtonItem kButtons[] = {
    {"Bit2", "上单&U", &DocumentForm::Bit2Click},       {"Bit3", "下单&D", &DocumentForm::Bit3Click},
    {"Bit5", "新开单&N", &DocumentForm::Bit5Click},     {"Bit6", "保存&S", &DocumentForm::Bit6Click},
    {"Bit7", "取消&C", &DocumentForm::Bit7Click},       {"Bit8", "删除&D", &DocumentForm::Bit8Click},
    {"BitBtn6", "打印&P", &DocumentForm::BitBtn6Click}, {"BitBtn3", "退出&X", &DocumentForm::BitBtn3Click},
};

QString displayNumber(const QVariant &value, int places)
{
    if (value.isNull() || !value.isValid())
        return {};
    return Decimal::fromVariant(value).toString(places);
}

}  // namespace

// ---- the line model -------------------------------------------------------

DocumentLineModel::DocumentLineModel(DocumentForm *form, const DocumentKind &kind)
    : QAbstractTableModel(form), m_form(form), m_kind(kind)
{}

void DocumentLineModel::setLines(QList<QVariantMap> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void DocumentLineModel::setBlankRow(bool blank)
{
    if (blank == m_blank)
        return;
    const int row = int(m_lines.size());
    if (blank) {
        beginInsertRows({}, row, row);
        m_blank = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_blank = false;
        endRemoveRows();
    }
}

void DocumentLineModel::setWritable(const QSet<QString> &fields)
{
    m_writable = fields;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

int DocumentLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size()) + (m_blank ? 1 : 0);
}

int DocumentLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_kind.lineColumns.size());
}

QVariant DocumentLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || isBlankRow(index.row()))
        return {};
    const LineColumn &column = m_kind.lineColumns.at(index.column());
    const QVariant value = m_lines.at(index.row()).value(QLatin1String(column.field));
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column.type == LineColumn::Type::Number)
            return displayNumber(value, column.length);
        return value.toString();
    }
    if (role == Qt::TextAlignmentRole && column.type == LineColumn::Type::Number)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DocumentLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
        return QString::fromUtf8(m_kind.lineColumns.at(section).label);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DocumentLineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const QString field = QLatin1String(m_kind.lineColumns.at(index.column()).field);
    // A new line starts with its goods code.
    const bool allowed = isBlankRow(index.row()) ? field == u"spcode" : true;
    if (allowed && m_writable.contains(field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DocumentLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // The typed text reaches the line only through the window's rules.
    m_form->lineCellTyped(index.row(), QLatin1String(m_kind.lineColumns.at(index.column()).field), value.toString());
    return false;
}

// ---- the window -------------------------------------------------------------

DocumentForm::DocumentForm(const DocumentKind &kind, DocumentContext context, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_store(kind, std::move(context))
{
    setObjectName(QLatin1String(kind.formName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(567, 350);
    resize(900, 560);

    m_headers = new platform::Dataset(m_store.context().db, QString::fromLatin1(kind.headerTable).toLower(), this);
    m_headers->setObjectName(QStringLiteral("ADOTable1"));
    m_headers->setSort(QStringLiteral("id"));
    m_lineModel = new DocumentLineModel(this, kind);
    m_lineModel->setObjectName(QStringLiteral("ADOTable2"));
    buildWindow();
    FormCreate();
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::setDialogRunner(const QString &className, DialogRunner runner)
{
    if (runner)
        dialogRunners().insert(className.toLower(), std::move(runner));
    else
        dialogRunners().remove(className.toLower());
}

void DocumentForm::buildWindow()
{
    auto *outer = new QVBoxLayout(this);

    // Header panel: the editors in rows of three, the state beside them.
    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel1);
    int at = 0;
    QWidget *remark = nullptr;
    QLabel *remarkLabel = nullptr;
    for (const HeaderEditor &e : m_kind.editors) {
        const QString field = QLatin1String(e.field);
        auto *label = new QLabel(QString::fromUtf8(e.label), this);
        QWidget *editor = nullptr;
        switch (e.type) {
        case HeaderEditor::Type::Number: {
            auto *box = new QWidget(this);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QLatin1String(e.name));
            edit->setReadOnly(true);
            auto *button = new QToolButton(box);
            button->setObjectName(QLatin1String(e.name) + QStringLiteral("Button"));
            button->setText(QStringLiteral("…"));
            connect(button, &QToolButton::clicked, this, &DocumentForm::N13Click);  // Ed1ButtonClick
            button->setVisible(!m_kind.absentCommands.contains(QStringLiteral("N13")));
            row->addWidget(edit);
            row->addWidget(button);
            m_editors.insert(field, edit);
            editor = box;
            edit->installEventFilter(this);
            break;
        }
        case HeaderEditor::Type::Date: {
            auto *date = new QDateEdit(this);
            date->setObjectName(QLatin1String(e.name));
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            // The least date stands for no date.
            date->setMinimumDate(QDate(1900, 1, 1));
            date->setSpecialValueText(QStringLiteral(" "));
            connect(date, &QDateEdit::dateChanged, this,
                    [this, field](QDate d) { headerEdited(field, d.startOfDay()); });
            m_editors.insert(field, date);
            editor = date;
            break;
        }
        case HeaderEditor::Type::LookUp: {
            // Not bound to the header dataset: the window shows the value,
            // applies the lock rule and saves only the edited columns.
            auto *combo = new platform::DbLookupEdit(this);
            combo->setObjectName(QLatin1String(e.name));
            combo->link().show = nullptr;
            combo->link().setWritable = nullptr;
            combo->setEnabled(true);
            connect(combo, &QComboBox::activated, this, [this, field, combo](int index) {
                const QVariant key = combo->itemData(index);
                headerEdited(field, key.isNull() ? QVariant() : key);
            });
            // A typed name takes its row; a name not in the list is refused
            // and the editor shows the stored value again.
            const QString label = QString::fromUtf8(e.label).chopped(1);
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, field, combo, label] {
                if (m_showing || combo->view()->isVisible())
                    return;
                const QString typed = combo->currentText();
                const int index = typed.isEmpty()
                                      ? 0
                                      : static_cast<QComboBox *>(combo)->findText(typed, Qt::MatchFixedString);
                if (index == combo->currentIndex())
                    return;
                if (index < 0) {
                    combo->setEditText(combo->itemText(combo->currentIndex()));
                    MessageBox::warning(this, QStringLiteral("%1中没有“%2”，请从列表中选择.").arg(label, typed));
                    return;
                }
                combo->setCurrentIndex(index);
                emit combo->activated(index);
            });
            m_editors.insert(field, combo);
            editor = combo;
            break;
        }
        case HeaderEditor::Type::Pick: {
            auto *combo = new QComboBox(this);
            combo->setObjectName(QLatin1String(e.name));
            combo->setProperty("pick", true);
            for (const QString &item : e.pickItems)
                combo->addItem(item, item);
            connect(combo, &QComboBox::activated, this,
                    [this, field, combo](int index) { headerEdited(field, combo->itemData(index)); });
            m_editors.insert(field, combo);
            editor = combo;
            break;
        }
        case HeaderEditor::Type::Text: {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(e.name));
            if (e.maxLength > 0)
                edit->setMaxLength(e.maxLength);
            connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &t) { headerEdited(field, t); });
            m_editors.insert(field, edit);
            editor = edit;
            break;
        }
        }
        label->setBuddy(editor);
        if (e.type != HeaderEditor::Type::Number)
            editor->installEventFilter(this);
        if (e.bottomPanel) {
            remark = editor;
            remarkLabel = label;
            continue;
        }
        grid->addWidget(label, at / 3, (at % 3) * 2);
        grid->addWidget(editor, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("DBText1"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setMinimumWidth(90);
    m_state->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; border-radius: 14px; padding: 4px;"));
    grid->addWidget(m_state, 0, 6, 2, 1);
    outer->addWidget(panel1);

    // The line grid and its footer.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_lineModel);
    m_delegate = new LineDelegate(m_kind, m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { lineGridDoubleClicked(); });
    outer->addWidget(m_grid, 1);

    m_footer = new QTableWidget(1, int(m_kind.lineColumns.size()), this);
    m_footer->setObjectName(QStringLiteral("DBGridEh1Footer"));
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setFixedHeight(m_grid->verticalHeader()->defaultSectionSize() + 4);
    for (int c = 0; c < m_footer->columnCount(); ++c) {
        auto *item = new QTableWidgetItem;
        item->setForeground(Qt::red);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_footer->setItem(0, c, item);
    }
    m_footer->item(0, 0)->setText(QStringLiteral("合计"));
    m_footer->item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { m_footer->setColumnWidth(logical, size); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    auto *footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addSpacing(m_grid->verticalHeader()->sizeHint().width());
    footerRow->addWidget(m_footer);
    outer->addLayout(footerRow);

    // Bottom panel: the remark and the buttons.
    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QVBoxLayout(panel2);
    if (remark) {
        auto *row = new QHBoxLayout;
        row->addWidget(remarkLabel);
        row->addWidget(remark, 1);
        bottom->addLayout(row);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ButtonItem &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), panel2);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        buttons->addWidget(button);
        m_buttons.insert(QLatin1String(b.name), button);
    }
    bottom->addLayout(buttons);
    outer->addWidget(panel2);

    // The hidden navigator computes the states of the buttons.
    m_navigator = new platform::NavigatorBar(this);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setDataset(m_headers);
    m_navigator->hide();
    connect(m_navigator, &platform::NavigatorBar::buttonsUpdated, this, &DocumentForm::b1UpdateState);
    connect(m_headers, &platform::Dataset::currentChanged, this, [this] {
        if (!m_reloading)
            ADOTable1AfterScroll();
    });

    // The pop-up menu; its shortcuts work anywhere in the window.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuItem &item : kMenu) {
        auto *action = new QAction(QString::fromUtf8(item.caption), this);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, item.handler);
        m_actions.insert(QLatin1String(item.name), action);
        // A command the kind lacks stays hidden: no menu item, no shortcut.
        if (m_kind.absentCommands.contains(QLatin1String(item.name))) {
            action->setVisible(false);
            continue;
        }
        m_menu->addAction(action);
        addAction(action);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(mapToGlobal(pos)); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

void DocumentForm::readLookUps()
{
    for (const HeaderEditor &e : m_kind.editors) {
        if (e.type != HeaderEditor::Type::LookUp)
            continue;
        auto *lookUp = static_cast<platform::DbLookupEdit *>(m_editors.value(QLatin1String(e.field)));
        // The drop-down grid shows the row's columns; the key and the shown
        // name are read even where the grid does not list them.
        QStringList columns;
        QStringList labels;
        for (const QString &c : e.dropDownColumns) {
            const auto [column, label] = splitPair(c, u':');
            columns << column;
            labels << label;
        }
        for (const char *needed : {e.lookUpKey, e.lookUpName}) {
            if (!columns.contains(QLatin1String(needed), Qt::CaseInsensitive)) {
                columns << QLatin1String(needed);
                labels << QLatin1String(needed);
            }
        }
        QString statement =
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), QLatin1String(e.lookUpTable));
        if (e.lookUpFilter)
            statement += QStringLiteral(" WHERE ") + QLatin1String(e.lookUpFilter);
        statement += QStringLiteral(" ORDER BY ") + QLatin1String(e.lookUpKey);
        platform::sql::Query q(m_store.context().db, statement);
        if (!q.exec()) {
            MessageBox::databaseError(this, q.error());
            continue;
        }
        // A blank first row clears the field.
        QList<QVariantList> rows{QVariantList(columns.size())};
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << q.value(c);
            rows << row;
        }
        lookUp->setRows(columns, labels, rows, QLatin1String(e.lookUpKey), QLatin1String(e.lookUpName));
    }
}

void DocumentForm::FormCreate()
{
    readLookUps();
    m_reloading = true;
    if (!m_headers->open())
        MessageBox::databaseError(this, m_headers->lastError());
    m_headers->last();
    m_reloading = false;
    ADOTable1AfterScroll();
    b1UpdateState();
}

bool DocumentForm::hasDocument() const { return m_headers->isActive() && !m_headers->isEmpty(); }

QString DocumentForm::currentCode() const
{
    return hasDocument() ? m_headers->text(QStringLiteral("code")) : QString();
}

bool DocumentForm::isHeaderDirty() const { return m_headers->isEditing(); }

QVariant DocumentForm::headerValue(const QString &field) const
{
    if (!hasDocument())
        return {};
    if (m_edited.contains(field))
        return m_edited.value(field);
    return m_headers->value(field);
}

int DocumentForm::currentLineRow() const
{
    const int row = m_grid->currentIndex().row();
    return row >= 0 && row < m_lineModel->lines().size() ? row : -1;
}

QVariant DocumentForm::currentLineValue(const QString &field) const
{
    const int row = currentLineRow();
    return row < 0 ? QVariant() : m_lineModel->lines().at(row).value(field);
}

bool DocumentForm::currentLocked() const
{
    return hasDocument() && m_kind.isFinal(m_headers->text(QStringLiteral("zt")));
}

void DocumentForm::showHeader()
{
    m_showing = true;
    for (const HeaderEditor &e : m_kind.editors) {
        const QString field = QLatin1String(e.field);
        const QVariant value = headerValue(field);
        QWidget *w = m_editors.value(field);
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->setText(value.toString());
        } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDate(value.isNull() ? date->minimumDate() : value.toDate());
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->property("pick").toBool()) {
            combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value.toString()));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const int index = value.isNull() ? 0
                                             : combo->findData(value.toString(), Qt::UserRole, Qt::MatchFixedString);
            combo->setCurrentIndex(index < 0 ? 0 : index);
        }
    }
    m_state->setText(hasDocument() ? m_headers->text(QStringLiteral("zt")) : QString());
    m_showing = false;
}

void DocumentForm::loadLines()
{
    QSqlError error;
    const int row = m_grid->currentIndex().row();
    const int column = qMax(0, m_grid->currentIndex().column());
    m_lineModel->setLines(hasDocument() ? m_store.lines(currentCode(), &error) : QList<QVariantMap>());
    if (error.isValid())
        MessageBox::databaseError(this, error);
    if (row >= 0 && m_lineModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_lineModel->index(qMin(row, m_lineModel->rowCount() - 1), column));
    updateFooter();
}

void DocumentForm::updateFooter()
{
    for (int c = 0; c < m_kind.lineColumns.size(); ++c) {
        const LineColumn &column = m_kind.lineColumns.at(c);
        if (!column.footerSum)
            continue;
        Decimal sum;
        for (const QVariantMap &line : m_lineModel->lines())
            sum += Decimal::fromVariant(line.value(QLatin1String(column.field)));
        m_footer->item(0, c)->setText(sum.toString(column.length));
    }
}

void DocumentForm::applyLineRules()
{
    const bool locked = currentLocked();
    const bool dirty = isHeaderDirty();
    QSet<QString> writable;
    if (hasDocument() && !locked) {
        for (const LineColumn &c : m_kind.lineColumns)
            if (c.editable && !(dirty && c.lockedWhileHeaderDirty))
                writable.insert(QLatin1String(c.field));
    }
    m_lineModel->setWritable(writable);
    m_lineModel->setBlankRow(writable.contains(QStringLiteral("spcode")));
}

void DocumentForm::ADOTable1AfterScroll()
{
    m_edited.clear();
    showHeader();
    loadLines();
    const bool locked = currentLocked();
    const bool open = hasDocument() && !locked;
    for (const HeaderEditor &e : m_kind.editors) {
        if (e.type == HeaderEditor::Type::Number)
            continue;
        m_editors.value(QLatin1String(e.field))->setEnabled(open);
    }
    m_actions.value(QStringLiteral("N3"))->setEnabled(!locked);
    applyLineRules();
}

void DocumentForm::b1UpdateState()
{
    using B = platform::NavigatorBar;
    auto enabled = [this](B::Button b) { return m_navigator->button(b)->isEnabled(); };
    m_actions.value(QStringLiteral("Bit1"))->setEnabled(enabled(B::First));
    m_buttons.value(QStringLiteral("Bit2"))->setEnabled(enabled(B::Prior));
    m_buttons.value(QStringLiteral("Bit3"))->setEnabled(enabled(B::Next));
    m_actions.value(QStringLiteral("Bit4"))->setEnabled(enabled(B::Last));
    m_buttons.value(QStringLiteral("Bit5"))->setEnabled(enabled(B::Insert));
    m_buttons.value(QStringLiteral("Bit6"))->setEnabled(enabled(B::Post));
    m_buttons.value(QStringLiteral("Bit7"))->setEnabled(enabled(B::Cancel));
    m_buttons.value(QStringLiteral("Bit8"))->setEnabled(enabled(B::Delete));
    applyLineRules();
}

void DocumentForm::headerEdited(const QString &field, const QVariant &value)
{
    if (m_showing || !hasDocument() || currentLocked())
        return;
    if (!m_headers->isEditing() && !m_headers->edit())
        return;
    m_headers->setValue(field, value);
    m_edited.insert(field, value);
}

bool DocumentForm::saveHeader()
{
    if (!isHeaderDirty())
        return true;
    const QString code = currentCode();
    const WriteResult r = m_store.saveHeader(code, m_edited);
    if (!r) {
        // The edits stay, so the operator can mend them or cancel.
        if (r.status == WriteResult::Locked)
            MessageBox::error(this, kLocked);
        else
            MessageBox::error(this, QStringLiteral("您的操作不正确,导致单据异常,不能保存."));
        return false;
    }
    m_headers->cancel();
    m_edited.clear();
    reloadHeaders(code);
    return true;
}

void DocumentForm::cancelHeader()
{
    m_headers->cancel();
    m_edited.clear();
    ADOTable1AfterScroll();
}

bool DocumentForm::resolveDirtyHeader()
{
    if (!isHeaderDirty())
        return true;
    if (MessageBox::question(this, QStringLiteral("单据已修改,是否要保存?")))
        return saveHeader();
    cancelHeader();
    return true;
}

void DocumentForm::moveTo(const std::function<bool()> &move)
{
    if (!resolveDirtyHeader())
        return;
    move();
}

int DocumentForm::rowOfCode(const QString &code) const
{
    // The headers are in id order: the row of a document is the number of
    // headers before it (read by the database, not by loading every row).
    platform::sql::Query q(m_store.context().db,
                           QStringLiteral("SELECT (SELECT count(*) FROM %1 b WHERE b.id < h.id) FROM %1 h "
                                          "WHERE h.code = :code")
                               .arg(QLatin1String(m_kind.headerTable)));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec() || !q.next())
        return -1;
    const int row = q.value(0).toInt();
    return row < m_headers->rowCount() ? row : -1;
}

void DocumentForm::reloadHeaders(const QString &code)
{
    // Errors of the re-read are ignored: the window shows what it could read.
    m_reloading = true;
    m_headers->cancel();
    m_headers->open();
    const int row = rowOfCode(code);
    if (row >= 0)
        m_headers->moveTo(row);
    else
        m_headers->last();
    m_reloading = false;
    ADOTable1AfterScroll();
    b1UpdateState();
}

void DocumentForm::reloadCurrent() { reloadHeaders(currentCode()); }

bool DocumentForm::refuseIfLocked()
{
    if (!hasDocument())
        return false;
    const std::optional<QString> state = m_store.state(currentCode());
    // A document another workstation approved or removed meanwhile counts as locked.
    if (!state || m_kind.isFinal(*state)) {
        MessageBox::error(this, kLocked);
        if (state)
            reloadCurrent();
        return true;
    }
    return false;
}

bool DocumentForm::checkRequirements(const QList<Requirement> &requirements, bool warning)
{
    for (const Requirement &r : requirements) {
        const QString value = headerValue(QLatin1String(r.field)).toString().trimmed();
        // Keys compare as the database compares them: without regard to case.
        const bool missing = r.differentFrom
                                 ? value.compare(headerValue(QLatin1String(r.differentFrom)).toString().trimmed(),
                                                 Qt::CaseInsensitive)
                                       == 0
                                 : value.isEmpty();
        if (missing) {
            if (warning)
                MessageBox::warning(this, QString::fromUtf8(r.message));
            else
                MessageBox::error(this, QString::fromUtf8(r.message));
            return false;
        }
    }
    return true;
}

void DocumentForm::reportWrite(const WriteResult &result)
{
    switch (result.status) {
    case WriteResult::Ok:
    case WriteResult::NotStored: break;
    case WriteResult::Locked:
        MessageBox::error(this, kLocked);
        reloadCurrent();
        break;
    case WriteResult::Duplicate:
    case WriteResult::Failed: MessageBox::databaseError(this, result.error); break;
    }
}

bool DocumentForm::storeLine(int id, const QVariantMap &values)
{
    const WriteResult r = m_store.writeLine(currentCode(), id, values);
    reportWrite(r);
    if (r.status != WriteResult::Locked)
        loadLines();
    return bool(r);
}

void DocumentForm::runDialog(const char *className)
{
    if (!className)
        return;
    const DialogRunner runner = dialogRunners().value(QString::fromLatin1(className).toLower());
    if (runner)
        runner(*this);
}

// ---- navigation and the header ----------------------------------------------

void DocumentForm::Bit1Click()
{
    moveTo([this] { return m_headers->first(); });
}
void DocumentForm::Bit2Click()
{
    moveTo([this] { return m_headers->prior(); });
}
void DocumentForm::Bit3Click()
{
    moveTo([this] { return m_headers->next(); });
}
void DocumentForm::Bit4Click()
{
    moveTo([this] { return m_headers->last(); });
}

void DocumentForm::Bit5Click()
{
    if (isHeaderDirty())
        return;
    QString code;
    const WriteResult r = m_store.createDocument(&code);
    if (!r) {
        if (r.status == WriteResult::Duplicate)
            MessageBox::error(this, QStringLiteral("单号被占用,请重试一次."));
        else
            MessageBox::databaseError(this, r.error);
        return;
    }
    reloadHeaders(code);
    m_headers->edit();
}

void DocumentForm::Bit6Click() { saveHeader(); }

void DocumentForm::Bit7Click() { cancelHeader(); }

void DocumentForm::Bit8Click()
{
    if (!hasDocument() || refuseIfLocked())
        return;
    if (!MessageBox::question(this, QStringLiteral("删除后将不能恢复,是否删除此单据?")))
        return;
    m_editors.value(QStringLiteral("code"))->setFocus();
    const WriteResult r = m_store.deleteDocument(currentCode());
    if (!r) {
        reportWrite(r);
        return;
    }
    m_headers->cancel();
    m_edited.clear();
    reloadHeaders(QString());
}

void DocumentForm::BitBtn6Click()
{
    if (!hasDocument())
        return;
    if (m_headers->text(QStringLiteral("zt")) == u"未审核"
        && !MessageBox::question(this, QStringLiteral("单据未审核,是否继续打印?")))
        return;
    ReportTemplateForm form(QLatin1String(m_kind.printKind), {m_store.context().db, m_store.context().operatorCode},
                            this);
    const QString code = currentCode();
    if (!form.setHeaderQuery(QString::fromUtf8(m_kind.printHeaderStatement), code)
        || !form.setLinesQuery(QString::fromUtf8(m_kind.printLinesStatement), code))
        return;
    form.exec();
}

void DocumentForm::BitBtn3Click() { close(); }

// ---- the menu -----------------------------------------------------------------

void DocumentForm::N2Click()
{
    if (refuseIfLocked() || !hasDocument())
        return;
    ChangeNumberDialog dialog(m_kind.changeNumber, *this, this);
    dialog.setNumber(currentCode());
    dialog.exec();
}

void DocumentForm::N3Click()
{
    if (!hasDocument() || !m_actions.value(QStringLiteral("N3"))->isEnabled())
        return;
    if (m_kind.approveRoute == ApproveRoute::OwnCommand) {
        approveDocument();
        return;
    }
    if (!checkRequirements(m_kind.approveRequirements, true))
        return;
    if (currentLineValue(QStringLiteral("spname")).toString().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请录入货品明细."));
        return;
    }
    // Lines are stored as they are typed: nothing is pending here.
    runDialog(m_kind.approveDialog);
}

void DocumentForm::approveDocument()
{
    if (!checkRequirements(m_kind.approveRequirements, true))
        return;
    // The cell still being typed into is taken over before the question
    // (whose box would otherwise store it on its own) and stored with the approval.
    auto *delegate = static_cast<LineDelegate *>(m_delegate);
    DocumentStore::PendingLine pending;
    if (QWidget *editor = delegate->openEditor(); editor && delegate->openIndex().isValid()) {
        const QModelIndex index = delegate->openIndex();
        const QString text = delegate->openText();
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        TypedOutcome outcome = TypedOutcome::Nothing;
        const QString field = QLatin1String(m_kind.lineColumns.at(index.column()).field);
        if (const auto line = typedLine(index.row(), field, text, &outcome))
            pending = *line;
        else if (outcome == TypedOutcome::Refused)
            return;
    }
    if (!MessageBox::question(this, QStringLiteral("审核入账后将不能修改单据,是否继续?"))) {
        if (!pending.values.isEmpty())
            storeLine(pending.id, pending.values);
        return;
    }
    const QString code = currentCode();
    const WriteResult r = m_store.approve(code, m_edited, pending);
    if (!r) {
        // Nothing was stored: the header edit is cancelled and the document shown as stored.
        m_headers->cancel();
        m_edited.clear();
        if (r.status == WriteResult::Locked)
            MessageBox::error(this, kLocked);
        else
            MessageBox::databaseError(this, r.error);
        reloadHeaders(code);
        return;
    }
    m_headers->cancel();
    m_edited.clear();
    MessageBox::information(this, QStringLiteral("此单据已审核入账成功."));
    reloadHeaders(code);
}

void DocumentForm::N4Click()
{
    if (refuseIfLocked() || !checkRequirements(m_kind.pullRequirements, false) || !hasDocument())
        return;
    runDialog(m_kind.pullDialog);
}

void DocumentForm::N9Click()
{
    if (refuseIfLocked() || !checkRequirements(m_kind.selectRequirements, false) || !hasDocument())
        return;
    SelectGoodsDialog dialog(m_kind.selectGoods, *this, this);
    dialog.exec();
}

void DocumentForm::N10Click()
{
    if (refuseIfLocked())
        return;
    const int row = currentLineRow();
    if (row < 0)
        return;
    const QVariantMap &line = m_lineModel->lines().at(row);
    const QString name = line.value(QStringLiteral("spname")).toString();
    if (name.isEmpty() || line.value(QStringLiteral("spcode")).toString().isEmpty())
        return;
    if (!MessageBox::question(this, QStringLiteral("是否要删除当前货品? 品名：") + name))
        return;
    const WriteResult r = m_store.deleteLine(currentCode(), line.value(QStringLiteral("id")).toInt());
    reportWrite(r);
    if (r.status != WriteResult::Locked)
        loadLines();
}

void DocumentForm::N11Click() {}

void DocumentForm::N13Click()
{
    if (!resolveDirtyHeader())
        return;
    FindDocumentDialog dialog(m_kind.findDocument, *this, this);
    dialog.exec();
}

// ---- the lines ------------------------------------------------------------------

void DocumentForm::lineCellTyped(int row, const QString &field, const QString &text)
{
    TypedOutcome outcome = TypedOutcome::Nothing;
    const std::optional<DocumentStore::PendingLine> line = typedLine(row, field, text, &outcome);
    if (line)
        storeLine(line->id, line->values);
    else if (outcome == TypedOutcome::Cancelled)
        loadLines();
}

std::optional<DocumentStore::PendingLine> DocumentForm::typedLine(int row, const QString &field, const QString &text,
                                                                  TypedOutcome *outcome)
{
    if (!hasDocument())
        return std::nullopt;
    const bool blank = m_lineModel->isBlankRow(row);
    const QVariantMap line = blank ? QVariantMap() : m_lineModel->lines().value(row);
    const int id = line.value(QStringLiteral("id")).toInt();

    if (field == u"spcode") {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        QSqlError error;
        QVariantMap h;
        for (const QString &pair : m_kind.typedCodeParameters) {
            const QString f = splitPair(pair).second;
            h.insert(f, headerValue(f));
        }
        const QVariantMap goods = m_store.lookUpTypedCode(text, h, &error);
        if (error.isValid()) {
            MessageBox::databaseError(this, error);
            *outcome = TypedOutcome::Refused;
            return std::nullopt;
        }
        if (goods.isEmpty()) {
            // The edit of the line is cancelled: a new line is dropped, a stored one keeps its values.
            if (!m_kind.typedCodeSilent)
                MessageBox::error(this, QStringLiteral("没有找到此供货商的商品."));
            *outcome = TypedOutcome::Cancelled;
            return std::nullopt;
        }
        return DocumentStore::PendingLine{id, goodsLineValues(m_kind.typedCodeWrites, goods)};
    }
    if (blank)
        return std::nullopt;
    if (field == u"spname")
        return DocumentStore::PendingLine{id, {{field, text}}};
    // Each rule does nothing on a line without goods.
    if (line.value(QStringLiteral("spname")).toString().isEmpty())
        return std::nullopt;
    auto v = [&line](const char *f) { return Decimal::fromVariant(line.value(QLatin1String(f))); };

    if (m_kind.arithmetic == Arithmetic::Correction) {
        if (field != u"gzsl")
            return std::nullopt;
        QString message;
        const std::optional<Decimal> typed = lines::parseTyped(text, {}, &message);
        const std::optional<Decimal> difference = typed ? typed->checkedSub(v("kcsl")) : std::nullopt;
        if (!difference) {
            MessageBox::defaultError(this, message.isEmpty() ? QStringLiteral("数值超出范围，不能保存.") : message);
            *outcome = TypedOutcome::Refused;
            return std::nullopt;
        }
        return DocumentStore::PendingLine{
            id, {{QStringLiteral("yksl"), difference->toVariant()}, {QStringLiteral("gzsl"), typed->toVariant()}}};
    }
    if (m_kind.arithmetic != Arithmetic::GoodsLines && m_kind.arithmetic != Arithmetic::StockLines)
        return std::nullopt;
    // Stock lines are priced at the cost price jhj, without tax.
    const bool stock = m_kind.arithmetic == Arithmetic::StockLines;
    const QString price = stock ? QStringLiteral("jhj") : QStringLiteral("dj");
    static const QHash<QString, lines::TypedField> quantities = {{QStringLiteral("js"), lines::TypedField::Js},
                                                                 {QStringLiteral("ss"), lines::TypedField::Ss},
                                                                 {QStringLiteral("sl"), lines::TypedField::Sl}};
    lines::TypedField typedField;
    if (quantities.contains(field))
        typedField = quantities.value(field);
    else if (field == price)
        typedField = lines::TypedField::Dj;
    else if (field == u"sui" && !stock)
        typedField = lines::TypedField::Sui;
    else
        return std::nullopt;
    const lines::LineValues current{
        v("bzgg"), v("js"), v("ss"), v("sl"), v(stock ? "jhj" : "dj"), stock ? Decimal() : v("sui"), v("je")};
    const lines::Outcome out = lines::applyTyped(current, typedField, text);
    if (!out.values) {
        MessageBox::defaultError(this, out.error);
        *outcome = TypedOutcome::Refused;
        return std::nullopt;
    }
    const lines::LineValues &n = *out.values;
    QVariantMap values{{QStringLiteral("js"), n.js.toVariant()},
                       {QStringLiteral("ss"), n.ss.toVariant()},
                       {QStringLiteral("sl"), n.sl.toVariant()},
                       {price, n.dj.toVariant()},
                       {QStringLiteral("je"), n.je.toVariant()}};
    if (!stock)
        values.insert(QStringLiteral("sui"), n.sui.toVariant());
    return DocumentStore::PendingLine{id, values};
}

void DocumentForm::lineGridDoubleClicked() { N9Click(); }

// ---- what the dialogs use ---------------------------------------------------------

bool DocumentForm::addGoods(const QVariantMap &goods, bool replaceCurrent)
{
    if (!hasDocument() || goods.isEmpty())
        return false;
    int id = 0;
    if (replaceCurrent && !currentLineValue(QStringLiteral("spname")).toString().isEmpty())
        id = currentLineValue(QStringLiteral("id")).toInt();
    const QVariantMap values = goodsLineValues(m_kind.selectGoods.writes, goods);
    const WriteResult r = m_store.writeLine(currentCode(), id, values);
    reportWrite(r);
    if (r.status == WriteResult::Locked)
        return false;
    loadLines();
    if (r && id == 0 && !m_lineModel->lines().isEmpty())
        m_grid->setCurrentIndex(m_lineModel->index(int(m_lineModel->lines().size()) - 1, 0));
    return bool(r);
}

WriteResult DocumentForm::renumberDocument(const QString &newCode)
{
    const WriteResult r = m_store.renumber(currentCode(), newCode);
    if (r) {
        m_headers->cancel();
        m_edited.clear();
        reloadHeaders(newCode);
    }
    return r;
}

bool DocumentForm::locateDocument(const QString &code)
{
    const int row = rowOfCode(code);
    if (row < 0)
        return false;
    m_headers->moveTo(row);
    return true;
}

// ---- keys -----------------------------------------------------------------------

bool DocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_grid) {
        if (key->key() == Qt::Key_Minus) {  // an open cell editor has the keys itself
            N10Click();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter acts as Tab in the grid.
            const QModelIndex current = m_grid->currentIndex();
            if (current.isValid() && current.column() + 1 < m_lineModel->columnCount())
                m_grid->setCurrentIndex(m_lineModel->index(current.row(), current.column() + 1));
            else if (current.isValid() && current.row() + 1 < m_lineModel->rowCount())
                m_grid->setCurrentIndex(m_lineModel->index(current.row() + 1, 0));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const QWidget *w = qobject_cast<QWidget *>(watched);
        // The salesman and the remark lead to the grid; the others to the next control.
        if ((w == m_editors.value(QStringLiteral("ywy")) && !m_kind.staffEnterMovesOn)
            || w == m_editors.value(QStringLiteral("bz")))
            m_grid->setFocus();
        else
            focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace server
