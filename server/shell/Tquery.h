#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class AppContext;
class QFileDialog;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QueryResultModel;

// The SQL query window (form name "query"): runs the typed text against the
// account set and shows the first result that has rows. For administrators.
//
// The text goes to the server as typed, over a connection of the window's own
// with the program's user login (closed with the window), so a typed BEGIN,
// SET or failed transaction never touches the main connection. Every statement
// of the text runs until the first error; a run ends after RunLimitMs even if
// the text lifts the statement time-out. A transaction the text leaves open is
// rolled back at the end of the run, and the window says so.
class Tquery : public QWidget
{
    Q_OBJECT

public:
    explicit Tquery(AppContext &context, QWidget *parent = nullptr);
    ~Tquery() override;

    static constexpr int RunLimitMs = 15000;
    // Rows whose texts size the result's columns, and the widest a column gets.
    static constexpr int SizingRows = 200;
    static constexpr int WidestColumn = 400;
    static QString rightsName() { return QStringLiteral("查询分析器"); }

    void BitBtn5Click();  // 查询&Q
    void BitBtn2Click();  // 执行&E
    void BitBtn1Click();  // 清除&C
    void BitBtn3Click();  // 打开…&O
    void BitBtn4Click();  // 保存…&S

    // Tests shorten the limit to see a run end without waiting 15 seconds.
    void setRunLimitMs(int ms) { m_runLimitMs = ms; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Mode { Query, Execute };
    void run(Mode mode);
    bool openConnection(QString *error);
    void sizeColumns();

    AppContext &m_context;
    QString m_connectionName;
    int m_runLimitMs = RunLimitMs;
    bool m_placed = false;
    QPlainTextEdit *dxMemo1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QPushButton *BitBtn5;
    QTableView *DBGridEh1;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;
    QueryResultModel *m_result;
};
