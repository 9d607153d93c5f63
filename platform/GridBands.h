#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;

namespace platform {

class DataGrid;

// A group of adjacent columns under one caption ("商品价格" over 原价 and 促销价).
struct GridBand
{
    QString caption;
    QStringList fields;
};

// The upper row of a two-row grid header: each band's caption spans the
// columns of its fields as the grid shows them, following their widths, order,
// hiding and the grid's horizontal scrolling. Placed directly above the grid.
class GridBandHeader : public QWidget
{
    Q_OBJECT
public:
    GridBandHeader(DataGrid *grid, const QList<GridBand> &bands, QWidget *parent = nullptr);

    const QList<GridBand> &bands() const { return m_bands; }
    DataGrid *grid() const { return m_grid; }
    // The caption of the band holding a column of the grid's model, empty for none.
    QString captionOf(int logicalColumn) const;
    // The band header placed above a grid, or null.
    static const GridBandHeader *of(const QAbstractItemView *grid);
    // Where a band lies in the header (empty when none of its columns shows).
    QRect bandRect(int band) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<DataGrid> m_grid;
    QList<GridBand> m_bands;
};

}  // namespace platform
