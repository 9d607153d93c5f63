/*
 * Lets the user edit a copy of a report template in a dialog with a structure tree, a drawn canvas
 * and property forms. The three views share one selection, m_band and m_object, where -1 means
 * nothing selected, and they all read m_report directly. Form edits reach the template through
 * applyProperties(); adding, removing or selecting changes it or the selection first, then calls
 * rebuildTree() and loadProperties() to bring the views back in step. While those two run,
 * m_loading is set so that the signals they cause are not taken for user input. The template
 * leaves the dialog only through the m_save callback.
 */
#include "ReportDesigner.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ReportEngine.h"
#include "ReportPreview.h"
#include "platform/MessageBox.h"

namespace platform::report {

// The bands drawn one below the other with their objects; a click selects an
// object (or a band), dragging moves the selected object.
class DesignCanvas : public QWidget
{
public:
    // The canvas keeps no copy of the template or the selection; it reads both from the designer
    // on each paint, so a change there needs only an update(), or a relayout() when sizes change.
    explicit DesignCanvas(ReportDesigner *designer) : QWidget(designer), m_designer(designer)
    {
        setObjectName(QStringLiteral("DesignCanvas"));
        setMouseTracking(false);
    }

    // Must run after any change to the page width, the number of bands or a band height, since the
    // widget's fixed size is derived from them. Bands of 10 and 7 mm give 16 + 30 + 16 + 21 = 83
    // pixels, plus 2 for the border.
    void relayout()
    {
        const ReportTemplate &t = m_designer->m_report;
        double height = 0;
        for (const ReportBand &b : t.bands)
            height += kLabel + b.height * k();
        setFixedSize(int(t.page.width * k()) + 2, int(height) + 2);
        update();
    }

protected:
    static constexpr double kLabel = 16;  // pixels of the band caption bar
    double k() const { return 3.0; }      // pixels per millimetre

    // Returns the y of the band's body, just below its caption bar, so the caption itself starts
    // kLabel higher. Painting and hit testing both use it and therefore agree on positions. With a
    // first band of 10 mm, band 1 has its body at 16 + 30 + 16 = 62.
    double bandTop(int index) const
    {
        double y = 0;
        for (int i = 0; i < index; ++i)
            y += kLabel + m_designer->m_report.bands.at(i).height * k();
        return y + kLabel;
    }

    void paintEvent(QPaintEvent *) override
    {
        const ReportTemplate &t = m_designer->m_report;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const double left = t.page.left * k();
        QFont small = font();
        small.setPointSizeF(8);
        for (int b = 0; b < t.bands.size(); ++b) {
            const ReportBand &band = t.bands.at(b);
            const double top = bandTop(b);
            QRectF caption(0, top - kLabel, width(), kLabel);
            // The caption is highlighted only when the band itself is selected; with one of its
            // objects selected, the object's outline shows the selection instead.
            p.fillRect(caption, b == m_designer->m_band && m_designer->m_object < 0 ? QColor(170, 200, 240)
                                                                                    : QColor(225, 225, 225));
            p.setFont(small);
            p.setPen(Qt::black);
            p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                       bandKindCaption(band.kind)
                           + (band.dataset.isEmpty() ? QString() : QStringLiteral("：") + band.dataset));
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
            p.drawLine(QPointF(left, top), QPointF(left, top + band.height * k()));
            // A band with several columns shows a guide at the end of its first column. Without a
            // width of its own, the printable width is shared out: a 215.9 mm page with 12.7 mm
            // margins and 2 columns gives 190.5 / 2 = 95.25 mm. Zero means no guide.
            const double cw = band.columns > 1
                                  ? (band.columnWidth > 0 ? band.columnWidth
                                                          : (t.page.width - t.page.left - t.page.right) / band.columns)
                                  : 0;
            if (cw > 0)
                p.drawLine(QPointF(left + cw * k(), top), QPointF(left + cw * k(), top + band.height * k()));
            for (int o = 0; o < band.objects.size(); ++o) {
                const ReportObject &obj = band.objects.at(o);
                // Object positions count from the left margin and the top of the band's body. The
                // minimum of 2 pixels keeps an object without height or width, such as a new line,
                // visible.
                const QRectF r(left + obj.rect.x() * k(), top + obj.rect.y() * k(), qMax(2.0, obj.rect.width() * k()),
                               qMax(2.0, obj.rect.height() * k()));
                const bool selected = b == m_designer->m_band && o == m_designer->m_object;
                p.setPen(QPen(selected ? QColor(0, 90, 200) : QColor(120, 120, 120), selected ? 2 : 1,
                              obj.frame || obj.kind == ObjectKind::Rect ? Qt::SolidLine : Qt::DotLine));
                // A line runs along the longer side of its rectangle, so a flat rectangle gives a
                // horizontal line and a tall one a vertical line.
                if (obj.kind == ObjectKind::Line)
                    p.drawLine(r.topLeft(), obj.rect.width() >= obj.rect.height() ? r.topRight() : r.bottomLeft());
                else
                    p.drawRect(r);
                p.setPen(Qt::black);
                p.drawText(r.adjusted(2, 0, -2, 0), int(obj.align) | Qt::TextSingleLine,
                           obj.kind == ObjectKind::Text ? obj.text
                                                        : objectKindCaption(obj.kind) + QLatin1Char(' ') + obj.text);
            }
        }
    }

    // Finds the band under the pointer, caption included, and then the object inside it. A click
    // that hits no object selects the band with object -1; a click below the last band leaves the
    // selection alone.
    void mousePressEvent(QMouseEvent *event) override
    {
        const ReportTemplate &t = m_designer->m_report;
        const QPointF pos = event->position();
        for (int b = 0; b < t.bands.size(); ++b) {
            const double top = bandTop(b);
            if (pos.y() < top - kLabel || pos.y() > top + t.bands.at(b).height * k())
                continue;
            const double x = (pos.x() - t.page.left * k()) / k(), y = (pos.y() - top) / k();
            int hit = -1;
            // Searching from the last object backwards picks the one painted on top where objects
            // overlap. The rectangle is widened by 1 mm on each side, since a line of height 0
            // could hardly be hit otherwise.
            for (int o = int(t.bands.at(b).objects.size()) - 1; o >= 0 && hit < 0; --o)
                if (t.bands.at(b).objects.at(o).rect.adjusted(-1, -1, 1, 1).contains(QPointF(x, y)))
                    hit = o;
            m_designer->select(b, hit);
            if (hit >= 0) {
                m_dragFrom = pos;
                m_dragStart = t.bands.at(b).objects.at(hit).rect.topLeft();
                m_dragging = true;
            }
            return;
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        // The offset is measured from the point of the press, not from the previous event, so the
        // rounding to half millimetres does not add up during a drag. From x = 10 mm, a move of 4
        // pixels gives 11.33 mm, which doubles to 22.67, rounds to 23 and ends at 11.5.
        const QPointF delta = (event->position() - m_dragFrom) / k();
        // Half-millimetre steps.
        const QPointF to(qRound((m_dragStart.x() + delta.x()) * 2) / 2.0,
                         qRound((m_dragStart.y() + delta.y()) * 2) / 2.0);
        // Only the left and top edges are limited; an object may be dragged beyond the right edge
        // of the page or the bottom of its band.
        m_designer->moveSelected(QPointF(qMax(0.0, to.x()), qMax(0.0, to.y())));
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    ReportDesigner *m_designer;
    bool m_dragging = false;
    // Pointer position at the press, in pixels of the widget.
    QPointF m_dragFrom;
    // Top left corner of the object at the press, in millimetres within its band.
    QPointF m_dragStart;
};

namespace {

// Gives the order of the choices in both band combo boxes. Each item carries the enum value as its
// data, and the code looks kinds up by that value, so the order here may change without touching
// the forms.
constexpr BandKind kBandKinds[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                                   BandKind::MasterData,  BandKind::Summary,    BandKind::PageFooter};
constexpr ObjectKind kObjectKinds[] = {ObjectKind::Text, ObjectKind::Line, ObjectKind::Rect, ObjectKind::Picture,
                                       ObjectKind::Barcode};

// The lower limit of 0 matches the limit applied when dragging, so neither way gives an object a
// negative position.
QDoubleSpinBox *mmBox(QWidget *parent, double max = 1000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

}  // namespace

// The order matters: rebuildTree() and loadProperties() write into widgets that buildUi() creates,
// and rebuildTree() also gives the canvas its first size.
ReportDesigner::ReportDesigner(const ReportTemplate &report, DataContext *data, QWidget *parent)
    : QDialog(parent), m_report(report), m_data(data)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildUi();
    rebuildTree();
    loadProperties();
}

// Creates all widgets first and connects them at the end. Filling combo boxes and setting ranges
// already emits change signals, and applyProperties() reads every page field, so it must not run
// before the form is complete.
void ReportDesigner::buildUi()
{
    // Left: structure and the fields of the offered datasets.
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("BandTree"));
    m_tree->setHeaderLabels({QStringLiteral("栏目与对象")});
    m_newBandKind = new QComboBox(this);
    m_newBandKind->setObjectName(QStringLiteral("NewBandKind"));
    for (BandKind k : kBandKinds)
        m_newBandKind->addItem(bandKindCaption(k), int(k));
    auto *addBandButton = new QPushButton(QStringLiteral("添加栏目"), this);
    addBandButton->setObjectName(QStringLiteral("AddBand"));
    m_newObjectKind = new QComboBox(this);
    m_newObjectKind->setObjectName(QStringLiteral("NewObjectKind"));
    for (ObjectKind k : kObjectKinds)
        m_newObjectKind->addItem(objectKindCaption(k), int(k));
    auto *addObjectButton = new QPushButton(QStringLiteral("添加对象"), this);
    addObjectButton->setObjectName(QStringLiteral("AddObject"));
    auto *removeButton = new QPushButton(QStringLiteral("删除"), this);
    removeButton->setObjectName(QStringLiteral("Remove"));
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("Fields"));
    // Listing the fields reads each dataset once, which for a linked one means running its fetch
    // for the parent's current row. Every dataset must have at least one name, because last() is
    // taken without a test.
    if (m_data) {
        // Each dataset once, under its descriptive name.
        for (const QStringList &names : m_data->datasetAliases())
            for (const QString &f : m_data->fieldNames(names.last()))
                m_fields->addItem(names.last() + QLatin1Char('.') + f);
    }
    // These names belong to no dataset, so they are offered even without data. Like the fields
    // above they are listed without brackets; insertField() adds those.
    for (const char *v : {"Date", "DateTime", "Line#", "Page#", "TotalPages"})
        m_fields->addItem(QString::fromLatin1(v));

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_tree, 2);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(m_newBandKind);
    row1->addWidget(addBandButton);
    leftLayout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(m_newObjectKind);
    row2->addWidget(addObjectButton);
    row2->addWidget(removeButton);
    leftLayout->addLayout(row2);
    leftLayout->addWidget(new QLabel(QStringLiteral("数据字段（双击插入）"), this));
    leftLayout->addWidget(m_fields, 1);

    // Right: page, band and object properties.
    auto *pageBox = new QGroupBox(QStringLiteral("页面"), this);
    auto *pageForm = new QFormLayout(pageBox);
    m_title = new QLineEdit(pageBox);
    m_title->setObjectName(QStringLiteral("Title"));
    m_pageWidth = mmBox(pageBox);
    m_pageHeight = mmBox(pageBox);
    m_marginLeft = mmBox(pageBox, 100);
    m_marginTop = mmBox(pageBox, 100);
    m_marginRight = mmBox(pageBox, 100);
    m_marginBottom = mmBox(pageBox, 100);
    m_fontSize = new QDoubleSpinBox(pageBox);
    m_fontSize->setRange(4, 72);
    pageForm->addRow(QStringLiteral("标题"), m_title);
    pageForm->addRow(QStringLiteral("纸宽"), m_pageWidth);
    pageForm->addRow(QStringLiteral("纸高"), m_pageHeight);
    pageForm->addRow(QStringLiteral("左边距"), m_marginLeft);
    pageForm->addRow(QStringLiteral("上边距"), m_marginTop);
    pageForm->addRow(QStringLiteral("右边距"), m_marginRight);
    pageForm->addRow(QStringLiteral("下边距"), m_marginBottom);
    pageForm->addRow(QStringLiteral("字号"), m_fontSize);

    m_bandBox = new QGroupBox(QStringLiteral("栏目"), this);
    auto *bandForm = new QFormLayout(m_bandBox);
    m_bandKind = new QComboBox(m_bandBox);
    m_bandKind->setObjectName(QStringLiteral("BandKind"));
    for (BandKind k : kBandKinds)
        m_bandKind->addItem(bandKindCaption(k), int(k));
    m_bandHeight = mmBox(m_bandBox);
    m_bandHeight->setObjectName(QStringLiteral("BandHeight"));
    m_bandDataset = new QComboBox(m_bandBox);
    m_bandDataset->setObjectName(QStringLiteral("BandDataset"));
    // Being editable, the box also accepts a dataset name that the current data does not offer, so
    // a template can be prepared without its data. The empty first entry stands for no dataset.
    m_bandDataset->setEditable(true);
    m_bandDataset->addItem(QString());
    if (m_data)
        for (const QStringList &names : m_data->datasetAliases())
            m_bandDataset->addItem(names.last());
    m_bandColumns = new QSpinBox(m_bandBox);
    m_bandColumns->setRange(1, 20);
    m_bandColumnWidth = mmBox(m_bandBox);
    bandForm->addRow(QStringLiteral("类型"), m_bandKind);
    bandForm->addRow(QStringLiteral("高度"), m_bandHeight);
    bandForm->addRow(QStringLiteral("数据集"), m_bandDataset);
    bandForm->addRow(QStringLiteral("横向列数"), m_bandColumns);
    bandForm->addRow(QStringLiteral("列宽"), m_bandColumnWidth);

    m_objectBox = new QGroupBox(QStringLiteral("对象"), this);
    auto *objForm = new QFormLayout(m_objectBox);
    m_text = new QLineEdit(m_objectBox);
    m_text->setObjectName(QStringLiteral("ObjectText"));
    m_x = mmBox(m_objectBox);
    m_x->setObjectName(QStringLiteral("ObjectX"));
    m_y = mmBox(m_objectBox);
    m_y->setObjectName(QStringLiteral("ObjectY"));
    m_w = mmBox(m_objectBox);
    m_w->setObjectName(QStringLiteral("ObjectWidth"));
    m_h = mmBox(m_objectBox);
    m_h->setObjectName(QStringLiteral("ObjectHeight"));
    m_objFontSize = new QDoubleSpinBox(m_objectBox);
    // The lowest value, 0, is displayed as the special text for the default size, so 0 has to stay
    // the minimum of this range.
    m_objFontSize->setRange(0, 72);
    m_objFontSize->setSpecialValueText(QStringLiteral("默认"));
    m_bold = new QCheckBox(QStringLiteral("粗体"), m_objectBox);
    m_italic = new QCheckBox(QStringLiteral("斜体"), m_objectBox);
    m_underline = new QCheckBox(QStringLiteral("下划线"), m_objectBox);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), m_objectBox);
    m_frame = new QCheckBox(QStringLiteral("边框"), m_objectBox);
    auto *styleRow = new QHBoxLayout;
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_wrap, m_frame})
        styleRow->addWidget(c);
    m_align = new QComboBox(m_objectBox);
    m_align->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft | Qt::AlignVCenter));
    m_align->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter | Qt::AlignVCenter));
    m_align->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight | Qt::AlignVCenter));
    m_format = new QLineEdit(m_objectBox);
    m_format->setObjectName(QStringLiteral("ObjectFormat"));
    m_format->setPlaceholderText(QStringLiteral("如 0.00、#,##0.00、yyyy-MM-dd"));
    m_barcodeType = new QComboBox(m_objectBox);
    m_barcodeType->addItems({QStringLiteral("auto"), QStringLiteral("EAN13"), QStringLiteral("Code128")});
    auto *pictureButton = new QPushButton(QStringLiteral("选择图片..."), m_objectBox);
    objForm->addRow(QStringLiteral("内容"), m_text);
    objForm->addRow(QStringLiteral("左"), m_x);
    objForm->addRow(QStringLiteral("上"), m_y);
    objForm->addRow(QStringLiteral("宽"), m_w);
    objForm->addRow(QStringLiteral("高"), m_h);
    objForm->addRow(QStringLiteral("字号"), m_objFontSize);
    objForm->addRow(QString(), styleRow);
    objForm->addRow(QStringLiteral("对齐"), m_align);
    objForm->addRow(QStringLiteral("显示格式"), m_format);
    objForm->addRow(QStringLiteral("条码类型"), m_barcodeType);
    objForm->addRow(QStringLiteral("图片"), pictureButton);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(pageBox);
    rightLayout->addWidget(m_bandBox);
    rightLayout->addWidget(m_objectBox);
    rightLayout->addStretch();

    m_canvas = new DesignCanvas(this);
    auto *canvasScroll = new QScrollArea(this);
    // The scroll area is not set to resize its widget, because the canvas fixes its own size in
    // relayout(); the property column further down is resizable and follows the width of its pane.
    canvasScroll->setWidget(m_canvas);
    canvasScroll->setBackgroundRole(QPalette::Dark);

    auto *rightScroll = new QScrollArea(this);
    rightScroll->setWidget(right);
    rightScroll->setWidgetResizable(true);
    rightScroll->setMinimumWidth(390);
    rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(canvasScroll);
    splitter->addWidget(rightScroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 620, 410});

    auto *saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("Save"));
    auto *previewButton = new QPushButton(QStringLiteral("预览"), this);
    previewButton->setObjectName(QStringLiteral("Preview"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("CloseDesigner"));
    // Buttons in a QDialog are auto-default, so pressing Enter in a property field would click one
    // of them, for instance save the report or close the window.
    for (QPushButton *b : {saveButton, previewButton, closeButton, addBandButton, addObjectButton, removeButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(previewButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1280, 760);

    connect(addBandButton, &QPushButton::clicked, this,
            [this] { addBand(BandKind(m_newBandKind->currentData().toInt())); });
    connect(addObjectButton, &QPushButton::clicked, this, [this] {
        // An object needs a band to live in, so a data band is created first when none is
        // selected, as after removing a band.
        if (m_band < 0)
            m_band = addBand(BandKind::MasterData);
        addObject(m_band, ObjectKind(m_newObjectKind->currentData().toInt()));
    });
    connect(removeButton, &QPushButton::clicked, this, &ReportDesigner::removeSelected);
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertField(item->text()); });
    // Runs when the user picks another tree item. It only refreshes the form and repaints; calling
    // rebuildTree() here would clear the tree while it is still reporting its own change. The item
    // is null when the tree becomes empty.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_loading || !item)
            return;
        const int band = item->data(0, Qt::UserRole).toInt();
        const int object = item->data(0, Qt::UserRole + 1).toInt();
        m_band = band;
        m_object = object;
        loadProperties();
        m_canvas->update();
    });
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(previewButton, &QPushButton::clicked, this, &ReportDesigner::showPreview);
    connect(closeButton, &QPushButton::clicked, this, &ReportDesigner::reject);
    connect(pictureButton, &QPushButton::clicked, this, &ReportDesigner::choosePicture);

    // The line edits use textEdited, which setText() does not emit. The spin boxes, combo boxes
    // and check boxes below also signal changes made by the program, which is why
    // applyProperties() has to test m_loading.
    for (QLineEdit *e : {m_title, m_text, m_format})
        connect(e, &QLineEdit::textEdited, this, &ReportDesigner::applyProperties);
    for (QDoubleSpinBox *b : {m_pageWidth, m_pageHeight, m_marginLeft, m_marginTop, m_marginRight, m_marginBottom,
                              m_fontSize, m_bandHeight, m_bandColumnWidth, m_x, m_y, m_w, m_h, m_objFontSize})
        connect(b, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    connect(m_bandColumns, &QSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    for (QComboBox *c : {m_bandKind, m_align, m_barcodeType})
        connect(c, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
    connect(m_bandDataset, &QComboBox::currentTextChanged, this, &ReportDesigner::applyProperties);
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_wrap, m_frame})
        connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
}

// Gives null when the index is -1 or past the end. The pointer leads into the list of bands, so it
// must not be kept across adding or removing a band.
ReportBand *ReportDesigner::selectedBand()
{
    return m_band >= 0 && m_band < m_report.bands.size() ? &m_report.bands[m_band] : nullptr;
}

// The same rule holds for objects: ask again after anything that changes the band's object list.
// Without a selected band there is no selected object, whatever m_object holds.
ReportObject *ReportDesigner::selectedObject()
{
    ReportBand *band = selectedBand();
    return band && m_object >= 0 && m_object < band->objects.size() ? &band->objects[m_object] : nullptr;
}

void ReportDesigner::rebuildTree()
{
    // Clearing the tree and setting its current item both report a changed item; the flag keeps
    // those reports from overwriting m_band and m_object, which decide the item to select below.
    m_loading = true;
    m_tree->clear();
    QTreeWidgetItem *current = nullptr;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        const ReportBand &band = m_report.bands.at(b);
        auto *bandItem = new QTreeWidgetItem(m_tree);
        QString label = QStringLiteral("%1（%2 mm）").arg(bandKindCaption(band.kind)).arg(band.height);
        if (!band.dataset.isEmpty())
            label += QStringLiteral(" ") + band.dataset;
        bandItem->setText(0, label);
        // Each item remembers its position in the template, the band here and the object in the
        // next role, with -1 for the band itself. Positions shift when something is added or
        // removed, so the tree must be rebuilt after that.
        bandItem->setData(0, Qt::UserRole, b);
        bandItem->setData(0, Qt::UserRole + 1, -1);
        if (b == m_band && m_object < 0)
            current = bandItem;
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject &obj = band.objects.at(o);
            auto *item = new QTreeWidgetItem(bandItem);
            item->setText(0, QStringLiteral("%1 %2").arg(objectKindCaption(obj.kind), obj.text));
            item->setData(0, Qt::UserRole, b);
            item->setData(0, Qt::UserRole + 1, o);
            if (b == m_band && o == m_object)
                current = item;
        }
    }
    m_tree->expandAll();
    if (current)
        m_tree->setCurrentItem(current);
    m_loading = false;
    if (m_canvas)
        m_canvas->relayout();
}

// Copies the template and the selected band and object into the form. A group without a selection
// is disabled and keeps its old values; they do no harm, because applyProperties() writes a group
// only when its band or object exists.
void ReportDesigner::loadProperties()
{
    m_loading = true;
    m_title->setText(m_report.title);
    m_pageWidth->setValue(m_report.page.width);
    m_pageHeight->setValue(m_report.page.height);
    m_marginLeft->setValue(m_report.page.left);
    m_marginTop->setValue(m_report.page.top);
    m_marginRight->setValue(m_report.page.right);
    m_marginBottom->setValue(m_report.page.bottom);
    m_fontSize->setValue(m_report.font.size);
    const ReportBand *band = selectedBand();
    m_bandBox->setEnabled(band);
    if (band) {
        m_bandKind->setCurrentIndex(m_bandKind->findData(int(band->kind)));
        m_bandHeight->setValue(band->height);
        m_bandDataset->setCurrentText(band->dataset);
        m_bandColumns->setValue(band->columns);
        m_bandColumnWidth->setValue(band->columnWidth);
    }
    const ReportObject *obj = selectedObject();
    m_objectBox->setEnabled(obj);
    if (obj) {
        m_text->setText(obj->text);
        m_x->setValue(obj->rect.x());
        m_y->setValue(obj->rect.y());
        m_w->setValue(obj->rect.width());
        m_h->setValue(obj->rect.height());
        m_objFontSize->setValue(obj->font.size);
        m_bold->setChecked(obj->font.bold);
        m_italic->setChecked(obj->font.italic);
        m_underline->setChecked(obj->font.underline);
        m_wrap->setChecked(obj->wordWrap);
        // The box stands for a full frame only. An object framed on some sides shows as unchecked,
        // and applyProperties() leaves such a partial frame alone unless the box is checked.
        m_frame->setChecked(obj->frame == FrameAll);
        const int h = int(obj->align & Qt::AlignHorizontal_Mask);
        // The numbers are positions in the m_align combo box as filled in buildUi(): 0 left, 1
        // centre, 2 right. Any other horizontal alignment is shown as left.
        m_align->setCurrentIndex(h == Qt::AlignHCenter ? 1 : h == Qt::AlignRight ? 2 : 0);
        m_format->setText(obj->format);
        // A type missing from the list gives -1, which qMax turns into the first entry, “auto”.
        m_barcodeType->setCurrentIndex(qMax(0, m_barcodeType->findText(obj->barcodeType)));
    }
    m_loading = false;
}

// Writes the whole form back on every edit, not just the field that changed. This relies on
// loadProperties() having run for the current selection; otherwise the values of the previous
// object would be written into the new one.
void ReportDesigner::applyProperties()
{
    if (m_loading)
        return;
    m_report.title = m_title->text();
    m_report.page.width = m_pageWidth->value();
    m_report.page.height = m_pageHeight->value();
    m_report.page.left = m_marginLeft->value();
    m_report.page.top = m_marginTop->value();
    m_report.page.right = m_marginRight->value();
    m_report.page.bottom = m_marginBottom->value();
    m_report.font.size = m_fontSize->value();
    if (ReportBand *band = selectedBand()) {
        band->kind = BandKind(m_bandKind->currentData().toInt());
        // The spin box allows 0, but a band is stored with at least 1 mm, so that it keeps some
        // height on the canvas.
        band->height = qMax(1.0, m_bandHeight->value());
        band->dataset = m_bandDataset->currentText().trimmed();
        band->columns = m_bandColumns->value();
        band->columnWidth = m_bandColumnWidth->value();
    }
    if (ReportObject *obj = selectedObject()) {
        obj->text = m_text->text();
        obj->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        obj->font.size = m_objFontSize->value();
        obj->font.bold = m_bold->isChecked();
        obj->font.italic = m_italic->isChecked();
        obj->font.underline = m_underline->isChecked();
        obj->wordWrap = m_wrap->isChecked();
        // Unchecking removes only a full frame, so a frame on some sides survives edits to other
        // properties.
        if (m_frame->isChecked())
            obj->frame = FrameAll;
        else if (obj->frame == FrameAll)
            obj->frame = 0;
        obj->align = Qt::Alignment(m_align->currentData().toInt());
        obj->format = m_format->text();
        // The combo box always has a current entry, so the type is stored only for barcodes and
        // cleared for every other kind.
        obj->barcodeType = obj->kind == ObjectKind::Barcode ? m_barcodeType->currentText() : QString();
    }
    setModified();
    // A full relayout is needed because the edit may have changed the page width or a band height,
    // and with them the size of the canvas.
    m_canvas->relayout();
    // Labels of the tree follow the edit without moving the selection.
    if (QTreeWidgetItem *item = m_tree->currentItem()) {
        if (const ReportObject *obj = selectedObject())
            item->setText(0, QStringLiteral("%1 %2").arg(objectKindCaption(obj->kind), obj->text));
        else if (const ReportBand *band = selectedBand())
            item->setText(
                0,
                QStringLiteral("%1（%2 mm）%3").arg(bandKindCaption(band->kind)).arg(band->height).arg(band->dataset));
    }
}

void ReportDesigner::setModified()
{
    m_modified = true;
    setWindowTitle(QStringLiteral("报表设计 *"));
}

// Appends the band after the existing ones, whatever its kind, selects it and returns its index.
// The selection has to be set before rebuildTree(), which looks for the item to make current.
int ReportDesigner::addBand(BandKind kind)
{
    ReportBand band;
    band.kind = kind;
    band.height = kind == BandKind::MasterData ? 7 : 10;
    if (kind == BandKind::MasterData && m_data && !m_data->datasetNames().isEmpty())
        band.dataset = QString();
    m_report.bands.append(band);
    m_band = int(m_report.bands.size()) - 1;
    m_object = -1;
    setModified();
    rebuildTree();
    loadProperties();
    return m_band;
}

// Adds an object to the given band, selects it and returns its index, or returns -1 and changes
// nothing when there is no such band.
int ReportDesigner::addObject(int bandIndex, ObjectKind kind)
{
    if (bandIndex < 0 || bandIndex >= m_report.bands.size())
        return -1;
    ReportBand &band = m_report.bands[bandIndex];
    ReportObject obj;
    obj.kind = kind;
    // The new object starts at the right end of the furthest one, so it covers none of them: with
    // right edges at 30 and 55 mm it is placed at 55. In an empty band it starts at 0.
    double x = 0;
    for (const ReportObject &o : band.objects)
        x = qMax(x, o.rect.right());
    const double width = kind == ObjectKind::Barcode ? 40 : kind == ObjectKind::Line ? 50 : 30;
    // A line gets height 0 and so runs horizontally. Other kinds are held to the band's height: in
    // a band of 7 mm a barcode gets 7 instead of 15, while a text keeps its 6.
    obj.rect = QRectF(x, 0, width,
                      kind == ObjectKind::Line ? 0 : qMin(band.height, kind == ObjectKind::Barcode ? 15.0 : 6.0));
    if (kind == ObjectKind::Barcode)
        obj.barcodeType = QStringLiteral("auto");
    band.objects.append(obj);
    m_band = bandIndex;
    m_object = int(band.objects.size()) - 1;
    setModified();
    rebuildTree();
    loadProperties();
    return m_object;
}

// Removes the selected object, or the whole band with its objects when no object is selected.
// After an object is removed its band stays selected, so a second call removes the band.
void ReportDesigner::removeSelected()
{
    ReportBand *band = selectedBand();
    if (!band)
        return;
    if (m_object >= 0 && m_object < band->objects.size()) {
        band->objects.removeAt(m_object);
        m_object = -1;
    } else {
        m_report.bands.removeAt(m_band);
        m_band = -1;
    }
    setModified();
    rebuildTree();
    loadProperties();
}

// Takes the indices as given; selectedBand() and selectedObject() test them on use. An object of
// -1 selects the band itself.
void ReportDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    rebuildTree();
    loadProperties();
}

void ReportDesigner::moveSelected(const QPointF &topLeft)
{
    ReportObject *obj = selectedObject();
    // Mouse moves within the same half millimetre produce the same position, so they neither mark
    // the report as modified nor reload the form.
    if (!obj || obj->rect.topLeft() == topLeft)
        return;
    obj->rect.moveTopLeft(topLeft);
    setModified();
    loadProperties();
    // A repaint is enough, since moving an object changes neither the page width nor a band
    // height.
    m_canvas->update();
}

// A selected text or barcode gets the field added at the end of its text, so “No. ” becomes “No.
// [Page#]”. With any other selection a new text object is made for it, in a new data band if no
// band is selected.
void ReportDesigner::insertField(const QString &name)
{
    const QString expr = QLatin1Char('[') + name + QLatin1Char(']');
    ReportObject *obj = selectedObject();
    if (obj && (obj->kind == ObjectKind::Text || obj->kind == ObjectKind::Barcode)) {
        obj->text += expr;
        setModified();
        rebuildTree();
        loadProperties();
        return;
    }
    if (m_band < 0)
        m_band = addBand(BandKind::MasterData);
    const int o = addObject(m_band, ObjectKind::Text);
    m_report.bands[m_band].objects[o].text = expr;
    // addObject() built the tree and the form while the text was still empty, so both are
    // refreshed once more to show the expression.
    rebuildTree();
    loadProperties();
}

void ReportDesigner::choosePicture()
{
    ReportObject *obj = selectedObject();
    if (!obj || obj->kind != ObjectKind::Picture)
        return;
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                                          QStringLiteral("图片 (*.png *.jpg *.bmp)"));
    if (fileName.isEmpty())
        return;
    // The image is loaded before the object is touched, so a file that cannot be read leaves the
    // present picture in place.
    QImage image(fileName);
    if (image.isNull()) {
        MessageBox::defaultError(this, QStringLiteral("无法读取图片“%1”。").arg(fileName));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Whatever the format of the file, the picture is stored in the template as PNG data. The file
    // name is not kept, so the report does not depend on the file afterwards.
    image.save(&buffer, "PNG");
    obj->picture = png;
    // No repaint is needed: the canvas shows a picture object as an outline with its caption, not
    // the image.
    setModified();
}

// Returns true without calling the callback when nothing has changed. Without a callback, or when
// it returns false, the report stays marked as modified, so saving can be tried again.
bool ReportDesigner::save()
{
    if (!m_modified)
        return true;
    if (!m_save || !m_save(m_report))
        return false;
    m_modified = false;
    setWindowTitle(QStringLiteral("报表设计"));
    return true;
}

// Prepares the template as it stands in the dialog, so unsaved edits are visible in the preview.
// Without data an empty context is used. exec() blocks until the preview is closed, which keeps
// the local report alive for as long as it is shown.
void ReportDesigner::showPreview()
{
    DataContext empty;
    PreparedReport prepared = prepareReport(m_report, m_data ? *m_data : empty);
    ReportPreview preview(prepared, this);
    preview.exec();
}

// The close button, the Escape key and closing the window all end here, so this is the one place
// that asks about unsaved changes. The question is left out when nothing was modified or no save
// callback is set.
void ReportDesigner::reject()
{
    if (m_modified && m_save && MessageBox::question(this, QStringLiteral("报表已修改，是否保存？")))
        save();
    QDialog::reject();
}

}  // namespace platform::report
