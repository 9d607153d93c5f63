#pragma once

#include <QSqlDatabase>
#include <optional>

#include "platform/DataGrid.h"

// The lines grid of the sale screen: the data grid over the till's `spxs_t`
// in `id` order, read-only and not focusable, with "合计" and the sums of
// quantity, amount and discount in its footer. The code field passes it the
// keys that move between lines.
class SaleGrid : public platform::DataGrid
{
    Q_OBJECT
public:
    explicit SaleGrid(QWidget *parent = nullptr);

    // Shows the lines of the sale in progress in the till database `db`.
    bool open(const QSqlDatabase &db);
    // Reads the lines again (counted afresh: the sale writes them, not the grid);
    // the line `current` stays current (the last line when absent).
    void reload(std::optional<qint64> current);

    int lineCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    std::optional<qint64> currentId() const;
    // A field of the current line ("" when there is none).
    QString currentText(const QString &field) const;
    // Keys passed on from the code field (Up, Down, PgUp, PgDn).
    void passKey(int key);

private:
    std::unique_ptr<platform::Dataset> m_lines;
};
