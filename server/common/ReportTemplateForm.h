#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <optional>

#include "PrintKinds.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

class QPushButton;

namespace platform {
class DataGrid;
class Dataset;
}  // namespace platform
namespace platform::report {
class ReportDesigner;
}

// What a print window needs from its opener.
struct PrintContext
{
    QSqlDatabase db;       // the account set
    QString operatorCode;  // the operator logged in
};

// The print window of one document or archive kind: lists the templates of its
// report type, prints and previews them over the kind's datasets, previews a
// template file, and lets "SYSTEM" create and design templates.
class ReportTemplateForm : public QDialog
{
    Q_OBJECT

public:
    // `className` names a row of server::printKinds() ("Tdycgshd").
    ReportTemplateForm(const QString &className, const PrintContext &context, QWidget *parent = nullptr);

    const server::PrintKind &kind() const { return m_kind; }

    // Documents: the header (ADOQuery1) and lines (ADOQuery2) statements, each
    // with the placeholder :code for the document number. False (with the default
    // error box) when the statement fails.
    bool setHeaderQuery(const QString &statement, const QString &code);
    bool setLinesQuery(const QString &statement, const QString &code);
    // Archives: the rows as the list window shows them (staff list, price tags),
    // with the table's column names; without them the window reads the table itself.
    void setMasterTable(const platform::report::DataTable &table);

    // The datasets offered to templates, read afresh for each run.
    platform::report::DataContext dataContext();
    // The template of the current row (an empty one when rpdata is empty); nullopt
    // when there is no row or the template is damaged (the error box was shown).
    std::optional<platform::report::ReportTemplate> currentTemplate();
    // The id of the current row, or -1.
    int currentId() const;
    bool canDesign() const { return m_system; }
    // Loads a template file and previews it; nothing is stored.
    void openFile(const QString &fileName);
    // Reads the template rows of the window's type again.
    void reloadTemplates(int selectId = -1);

    // What preview and print do with a prepared report; tests replace them.
    using ReportAction = std::function<void(const platform::report::PreparedReport &, QWidget *)>;
    static void setPreviewAction(ReportAction action);
    static void setPrintAction(ReportAction action);
    // The designer runs modally; tests replace it with a function that drives it.
    using DesignerRunner = std::function<void(platform::report::ReportDesigner &)>;
    static void setDesignerRunner(DesignerRunner runner);

    void FormCreate();
    void BitBtn2Click();  // 打印报表
    void BitBtn4Click();  // 打印预览
    void BitBtn1Click();  // 新建报表
    void BitBtn3Click();  // 设计报表
    void BitBtn6Click();  // 打开文件
    void BitBtn5Click();  // 退出

private:
    // The template list's columns, editable in place by the built-in operator only.
    void setUpGrid();
    platform::report::PreparedReport prepare(const platform::report::ReportTemplate &report);
    bool runQuery(const QString &statement, const QString &code, const QHash<QString, QString> &labels,
                  platform::report::DataTable *out);
    platform::report::DataTable lookUp(const QString &statement, const QVariant &value,
                                       const QHash<QString, QString> &labels);
    // The goods of every line, read at once, looked up by the current line's code.
    platform::report::DataContext::Fetch goodsOfLines(const platform::report::DataTable &lines) const;
    void runDesigner(const platform::report::ReportTemplate &report, int id);
    bool storeTemplate(int *id, const platform::report::ReportTemplate &report);
    // A cell edit of the template list is stored at once.
    void postCellEdit();

    const server::PrintKind &m_kind;
    PrintContext m_context;
    bool m_system = false;
    bool m_loading = false;
    bool m_lookUpFailed = false;
    std::optional<platform::report::DataTable> m_header;
    std::optional<platform::report::DataTable> m_lines;
    std::optional<platform::report::DataTable> m_master;

    platform::DataGrid *m_grid = nullptr;
    platform::Dataset *m_templates = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_design = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_exit = nullptr;
};
