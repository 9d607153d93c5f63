#pragma once

#include <QDialog>

class AppContext;

// 建立盘点清单 (form "pdqd"): takes the book-stock snapshot a count starts
// from, discarding the count documents and the posting log of the last count.
class Tpdqd : public QDialog
{
    Q_OBJECT
public:
    explicit Tpdqd(AppContext &context, QWidget *parent = nullptr);

    void BitBtn1Click();  // 确定

private:
    // Builds the list in one transaction; false (nothing changed) on failure.
    bool buildList();

    AppContext &m_context;
};
