#pragma once

#include <QDialog>

#include "StockCount.h"

class AppContext;
class QProgressBar;
class QRadioButton;

// 盘点更新 (form "pdgx"): posts the counted quantities of the count list,
// logging the differences and correcting the stock by them.
class Tpdgx : public QDialog
{
    Q_OBJECT
public:
    explicit Tpdgx(AppContext &context, QWidget *parent = nullptr);

    void FormActivate();  // the count list must exist
    void BitBtn1Click();  // 更新

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Posts the count list, the bar following the goods posted.
    server::stock::CountPosting postWithProgress();
    // The posting's outcome: the window closes when done, a message says why not.
    void showPosted(const server::stock::CountPosting &r);

    AppContext &m_context;
    QRadioButton *m_toZero = nullptr;
    QRadioButton *m_keep = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_activated = false;
};
