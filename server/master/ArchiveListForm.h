#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "ArchiveEditDialog.h"
#include "ArchiveKinds.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"

class AppContext;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// The list window of a master-data archive: a read-only grid over the whole
// table, 删除, 编辑 (the record editor), 打印 and 退出, and a pop-up menu with the
// exports, the print preview and the column toggles. One class; the archive's
// row (ArchiveKinds) gives its table, columns, texts and differences.
class ArchiveListForm : public QWidget
{
    Q_OBJECT
public:
    ArchiveListForm(const QString &className, AppContext &context, QWidget *parent = nullptr);
    ~ArchiveListForm() override;

    const master::ArchiveListKind &kind() const { return m_kind; }
    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }
    // The record editor while 编辑 runs, else null.
    master::ArchiveEditDialog *editor() const { return m_editor; }
    platform::GridPrintOptions printOptions() const;

    // For windows that drive the list: puts the cursor on a code (false when
    // no row has it) and opens the editor on the current row.
    bool locateCode(const QString &code);
    void editCurrent() { BitBtn1Click(); }

    void BitBtn1Click();  // 编辑 (and the grid's double-click)
    void BitBtn3Click();  // 删除
    void BitBtn4Click();  // 打印
    void BitBtn2Click();  // 退出
    void Excel1Click();
    void Text1Click();
    void Html1Click();
    void previewClick();  // 打印预览
    void toggleClick(const QString &item);
    void Table1AfterScroll();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void deleteCurrent();
    void reopen();
    void exportAs(platform::GridPrintExport::Format format);
    void printStaff();

    AppContext &m_context;
    master::ArchiveListKind m_kind;
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
    QLabel *m_header;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_print;
    QPushButton *m_exit;
    QMenu *m_menu;
    QHash<QString, QAction *> m_toggles;
    QPointer<master::ArchiveEditDialog> m_editor;
};
