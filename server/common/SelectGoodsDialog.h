#pragma once

#include <QDialog>

#include "DocumentAccess.h"

class QLineEdit;
class QPushButton;

namespace server {

class DialogGrid;

// Lists goods with three LIKE filters (code, barcode, name) and writes the
// chosen goods into the document of its window: 确定 into the current line
// (or a new one) and closes, 添加到单据 as a new line and stays open.
class SelectGoodsDialog : public QDialog
{
    Q_OBJECT
public:
    SelectGoodsDialog(const SelectGoodsKind &kind, DocumentAccess &document, QWidget *parent = nullptr);

    void FormCreate();
    // The code box shows `text` and the list moves to the first goods whose
    // code begins with it (the list itself is not run again).
    void positionOn(const QString &text);
    void Edit1KeyDown();  // Enter in one of the three boxes: the list again
    void Edit3Change();   // the barcode box changed (kinds that locate on it)
    void BitBtn1Click();  // 确定
    void BitBtn2Click();  // 添加到单据
    void dxDBGrid2DblClick();

    DialogGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const SelectGoodsKind &m_kind;
    DocumentAccess &m_document;
    QLineEdit *m_code;
    QLineEdit *m_barcode;
    QLineEdit *m_name;
    DialogGrid *m_grid;

    // Moves the list to the first row whose `field` begins with `text`.
    void locate(const QString &field, const QString &text);
};

}  // namespace server
