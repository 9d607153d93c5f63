/*
 * Draws band captions over a grid's header and tells which band a column belongs to. No geometry
 * is stored: signals from the grid's header and scroll bar only ask for a repaint, and each paint
 * takes fresh positions from the header through bandRect. Bands find their columns by field name,
 * so moving a column needs no update here. The grid is held by a guarded pointer, so once it is
 * destroyed the bands come out empty and nothing is drawn.
 */
#include "GridBands.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include "DataGrid.h"

namespace platform {

GridBandHeader::GridBandHeader(DataGrid *grid, const QList<GridBand> &bands, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_bands(bands)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView *header = grid->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize GridBandHeader::sizeHint() const
{
    return {100, m_grid ? m_grid->horizontalHeader()->sizeHint().height() : fontMetrics().height() + 8};
}

// The grid and this widget must both lie under parentWidget(), since mapTo needs an ancestor to
// measure against.
QRect GridBandHeader::bandRect(int band) const
{
    if (!m_grid || band < 0 || band >= m_bands.size())
        return {};
    QHeaderView *header = m_grid->horizontalHeader();
    // The header's left edge inside the grid, mapped into this widget.
    const int origin = header->mapTo(m_grid, QPoint(0, 0)).x() + m_grid->mapTo(parentWidget(), QPoint(0, 0)).x()
                       - mapTo(parentWidget(), QPoint(0, 0)).x();
    // The crossed start values keep left above right when no field shows. Sections from 100 to 180
    // and from 180 to 250 give left 100, right 250 and width 150; another column moved between
    // them is covered too.
    int left = INT_MAX;
    int right = INT_MIN;
    for (const QString &field : m_bands.at(band).fields) {
        const int logical = m_grid->columnOf(field);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        const int x = header->sectionViewportPosition(logical);
        left = qMin(left, x);
        right = qMax(right, x + header->sectionSize(logical));
    }
    if (left > right)
        return {};
    return QRect(origin + left, 0, right - left, height());
}

QString GridBandHeader::captionOf(int logicalColumn) const
{
    if (!m_grid)
        return {};
    const QString field = m_grid->fieldOf(logicalColumn);
    for (const GridBand &band : m_bands)
        if (band.fields.contains(field, Qt::CaseInsensitive))
            return band.caption;
    return {};
}

const GridBandHeader *GridBandHeader::of(const QAbstractItemView *grid)
{
    if (!grid || !grid->parentWidget())
        return nullptr;
    // The search goes through all descendants of the grid's parent. A band header whose grid is
    // gone holds null and cannot match, as grid is not null here.
    for (const GridBandHeader *bands : grid->parentWidget()->findChildren<GridBandHeader *>())
        if (static_cast<const QAbstractItemView *>(bands->m_grid.data()) == grid)
            return bands;
    return nullptr;
}

void GridBandHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < m_bands.size(); ++i) {
        const QRect r = bandRect(i);
        if (r.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = r;
        option.text = m_bands.at(i).caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

}  // namespace platform
