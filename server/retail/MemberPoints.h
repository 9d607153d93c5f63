#pragma once

#include <QVariantMap>
#include <QWidget>

class AppContext;
class QLineEdit;
class QPushButton;
namespace platform {
class CalcEdit;
class Dataset;
class DataGrid;
}  // namespace platform

namespace retail {

// The members' points ("积分情况"): members whose stored points lie between the
// two bounds times the points base, their points shown divided by the base,
// and 积分清零 setting the focused member's points to 0.
class MemberPoints : public QWidget
{
    Q_OBJECT

public:
    MemberPoints(AppContext &context, QWidget *parent = nullptr);

    static QString printTitle() { return QStringLiteral("会员积分表"); }

    void BitBtn1Click();  // 查询&Q
    void BitBtn2Click();  // 积分清零
    void BitBtn3Click();  // 打印

    platform::DataGrid *grid() const { return dxDBGrid2; }
    platform::Dataset *points() const { return m_points; }

private:
    bool runQuery();
    bool open(const QString &rest, const QVariantMap &values);

    AppContext &m_context;
    QLineEdit *Edit4;  // 会员编号
    platform::CalcEdit *RxCalcEdit1;
    platform::CalcEdit *RxCalcEdit2;
    platform::CalcEdit *RxCalcEdit3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    platform::DataGrid *dxDBGrid2;
    platform::Dataset *m_points = nullptr;
};

}  // namespace retail
