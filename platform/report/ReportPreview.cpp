/*
 * Shows a prepared report one page at a time and turns clicks, keys and searches into page moves,
 * zoom changes, exports and prints. The dialog owns the state (its copy of the report, the page
 * index and the zoom), and PageView reads it back through a pointer whenever it paints or sizes
 * itself. Page moves go through setPage, which clamps the index, renews the label and repaints.
 * Zoom changes end in PageView::updateSize, since a new zoom changes the widget's size and so the
 * scroll range. Painting, printing and file output are handed to the renderer's functions.
 */
#include "ReportPreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ReportRenderer.h"
#include "platform/MessageBox.h"

namespace platform::report {

// The sheet inside the scroll area. It keeps no page or zoom of its own, so after either changes
// the dialog must call update() or updateSize() to make it show.
class PageView : public QWidget
{
public:
    explicit PageView(ReportPreview *preview) : QWidget(preview), m_preview(preview) {}

    // Adding 0.5 rounds to the nearest pixel: at 96 dpi and zoom 1, an A4 page of 210 x 297 mm
    // becomes 794 x 1123. The explicit update() covers a size that comes out unchanged.
    void updateSize()
    {
        const QSizeF mm = m_preview->report().pageSize;
        const double k = dotsPerMm();
        setFixedSize(int(mm.width() * k + 0.5), int(mm.height() * k + 0.5));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const PreparedReport &report = m_preview->report();
        const int page = m_preview->currentPage();
        // A report without pages has page index 0 and size 0, so this test leaves just the white
        // sheet.
        if (page >= 0 && page < report.pages.size())
            paintPage(painter, report.pages.at(page), dotsPerMm());
    }

private:
    // Pixels per millimetre on this screen: 96 dpi at zoom 1 gives about 3.78. Sizing and painting
    // both use it, which keeps the drawn page and the widget the same size.
    double dotsPerMm() const { return m_preview->zoom() * logicalDpiX() / 25.4; }
    ReportPreview *m_preview;
};

// Copies the report, so the caller's object need not outlive the dialog. The signals are connected
// after the widgets have their first values, so filling the zoom box does not run zoomChosen.
ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("打印预览") : report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this, Return in the search field could also click one of the dialog's buttons,
        // because push buttons in a QDialog are auto-default.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *first = button("FirstPage", QStringLiteral("首页"));
    QPushButton *prior = button("PriorPage", QStringLiteral("上页"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(m_pageLabel);
    QPushButton *next = button("NextPage", QStringLiteral("下页"));
    QPushButton *last = button("LastPage", QStringLiteral("末页"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("Zoom"));
    // Entry data above zero is a zoom factor; -2 (whole page) and -1 (page width) are markers that
    // zoomChosen works out from the visible area.
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    m_zoomBox->addItem(QStringLiteral("页宽"), -1.0);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Index 4 is 100%, after the two fit entries, 50% and 75%; it must agree with the initial
    // m_zoom of 1.0.
    m_zoomBox->setCurrentIndex(4);
    bar->addWidget(m_zoomBox);
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setPlaceholderText(QStringLiteral("查找"));
    m_findText->setMaximumWidth(140);
    bar->addWidget(m_findText);
    QPushButton *find = button("Find", QStringLiteral("查找"));
    QPushButton *print = button("Print", QStringLiteral("打印"));
    QPushButton *exportButton = button("Export", QStringLiteral("导出"));
    bar->addStretch();
    QPushButton *close = button("ClosePreview", QStringLiteral("退出"));

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // The scroll area takes ownership of the view and becomes its parent, which is why the view
    // reaches the dialog through its own pointer.
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(first, &QPushButton::clicked, this, [this] { setPage(0); });
    connect(prior, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { setPage(m_report.pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
    auto findClicked = [this] {
        if (!m_findText->text().isEmpty() && !findNext(m_findText->text()))
            MessageBox::information(this, QStringLiteral("没有找到“%1”。").arg(m_findText->text()));
    };
    connect(find, &QPushButton::clicked, this, findClicked);
    connect(m_findText, &QLineEdit::returnPressed, this, findClicked);
    connect(print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportFile);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 700);
    m_view->updateSize();
    updateState();
}

// Takes any index and clamps it, so the buttons and keys can pass m_page - 1 or m_page + 1
// unchecked. With no pages the inner qMax keeps the upper bound at 0 instead of -1.
void ReportPreview::setPage(int page)
{
    m_page = qBound(0, page, qMax(0, m_report.pageCount() - 1));
    updateState();
    m_view->update();
}

// Limits the zoom to 0.1 to 8 and selects the matching entry of the box. A factor without an
// entry, such as 1.1, leaves the box as it was.
void ReportPreview::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0 && index != m_zoomBox->currentIndex()) {
        // Without the blocker the index change would run zoomChosen, which calls back into
        // setZoom.
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(index);
    }
    m_view->updateSize();
}

// A fit is worked out once from the present viewport; resizing the dialog later does not renew it.
void ReportPreview::zoomChosen(int index)
{
    const double value = m_zoomBox->itemData(index).toDouble();
    if (value > 0) {
        setZoom(value);
        return;
    }
    // Fit the page's width (or the whole page) into the visible area.
    const QSize area = m_scroll->viewport()->size() - QSize(8, 8);
    const double perMm = logicalDpiX() / 25.4;
    // At 96 dpi an A4 page is about 794 pixels wide, so an area 992 wide gives a zoom of 1.25. If
    // that area is 692 high, the whole page needs 692 / 1122.5, about 0.62, and the smaller factor
    // wins.
    double zoom = area.width() / (m_report.pageSize.width() * perMm);
    if (value < -1.5)
        zoom = qMin(zoom, area.height() / (m_report.pageSize.height() * perMm));
    // Set directly, not through setZoom, which could find a fixed entry with the same factor and
    // move the box off the chosen fit.
    m_zoom = qBound(0.1, zoom, 8.0);
    m_view->updateSize();
}

// Starts at the page after the current one and ends with the current page itself: of 3 pages with
// index 1 shown, it tries 2, 0, 1. With no pages the loop does not run, so the modulo never sees a
// zero count.
bool ReportPreview::findNext(const QString &text)
{
    const int count = m_report.pageCount();
    for (int step = 1; step <= count; ++step) {
        const int page = (m_page + step) % count;
        for (const PreparedItem &item : m_report.pages.at(page).items) {
            if (item.text.contains(text, Qt::CaseInsensitive)) {
                setPage(page);
                return true;
            }
        }
    }
    return false;
}

// Home and End move between pages with Ctrl held; otherwise they go on to QDialog like other keys,
// which also keeps Escape closing the dialog.
void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: setPage(m_page + 1); return;
    case Qt::Key_PageUp: setPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(m_report.pageCount() - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::updateState()
{
    m_pageLabel->setText(
        QStringLiteral("第%1页共%2页").arg(m_report.pageCount() ? m_page + 1 : 0).arg(m_report.pageCount()));
}

// An unknown or absent suffix falls through to the image export at 150 dpi, which picks the format
// from the suffix itself.
bool ReportPreview::exportTo(const QString &fileName, QString *error) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return exportPdf(m_report, fileName, error);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return exportHtml(m_report, fileName, error);
    if (suffix == QLatin1String("txt"))
        return exportText(m_report, fileName, error);
    if (suffix == QLatin1String("xlsx"))
        return exportXlsx(m_report, fileName, error);
    return exportImages(m_report, fileName, 150, error);
}

void ReportPreview::exportFile()
{
    QString selected;
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出"), QString(),
        QStringLiteral("PDF文件 (*.pdf);;Excel表格 (*.xlsx);;Html文件 (*.html);;Text文件 (*.txt);;"
                       "PNG图片 (*.png);;JPEG图片 (*.jpg);;BMP图片 (*.bmp)"),
        &selected);
    if (fileName.isEmpty())
        return;
    QString name = fileName;
    if (QFileInfo(name).suffix().isEmpty()) {
        // Takes the suffix from the chosen filter when the typed name has none: in "PDF文件 (*.pdf)"
        // the star is at 7 and the bracket at 12, so the 4 characters from 8 on, ".pdf", are
        // appended.
        const int star = int(selected.indexOf(QLatin1String("*.")));
        name += selected.mid(star + 1, selected.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    QString error;
    if (!exportTo(name, &error))
        MessageBox::defaultError(this, error);
    else
        MessageBox::information(this, QStringLiteral("文件已成功导出."));
}

void ReportPreview::print() { printWithDialog(m_report, this); }

}  // namespace platform::report
