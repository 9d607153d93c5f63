#pragma once

#include <QWidget>
#include <optional>

class AppContext;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Dataset;
class DataGrid;
}  // namespace platform

// Merges a goods item entered twice into the other: the database function
// hbspda moves every line of the first code to the second, deletes the first
// and logs the merge; the second tab lists the log.
class Thbspda : public QWidget
{
    Q_OBJECT
public:
    explicit Thbspda(AppContext &context, QWidget *parent = nullptr);

    platform::Dataset *log() const { return m_log; }
    QTabWidget *pages() const { return m_pages; }

    void Edit1KeyDown();  // Enter in the first code
    void Edit2KeyDown();  // Enter in the second code
    void BitBtn1Click();  // 确定
    void PageControl1Change();

private:
    bool lookUp(QLineEdit *code, QLineEdit *name);
    // Both codes name goods and differ; a message and the field to correct when not.
    bool checkCodes();
    // Whether the two codes are the same code to the database; none after a database error.
    std::optional<bool> codesAreSame();
    // Merges the first goods into the second; the fields cleared when done.
    void mergeGoods();

    AppContext &m_context;
    QTabWidget *m_pages;
    QLineEdit *m_code1;
    QLineEdit *m_code2;
    QLineEdit *m_name1;
    QLineEdit *m_name2;
    QPushButton *m_ok;
    platform::Dataset *m_log;
    platform::DataGrid *m_grid;
};
