#pragma once

#include <QWidget>

class AppContext;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace retail {
class ListPanel;
}

// The till settings (form name "possz"): the supervisor pass code and the
// price-change switch of the tills (qx001), the receipt footer lines
// (posprntx) and the warehouse the till sales leave (POSCK). qx001 and POSCK
// keep one row each: saving updates it, or inserts it when there is none.
// The pass code is stored as a hash and never shown: its editor starts empty,
// and saving it empty keeps the stored one.
class Tpossz : public QWidget
{
    Q_OBJECT

public:
    explicit Tpossz(AppContext &context, QWidget *parent = nullptr);

    // The longest pass code the editor takes.
    static constexpr int MaxPassCodeLength = 20;

    void FormCreate();
    // 销售权限密码
    void PermissionEditClick();
    void PermissionPostClick();
    void PermissionCancelClick();
    // POS出货仓库
    void WarehousePostClick();
    void WarehouseCancelClick();

    retail::ListPanel *footerLines() const { return m_footer; }

private:
    bool loadPermission();
    bool savePermission();
    void setPermissionEditing(bool editing);
    bool loadWarehouses();
    bool saveWarehouse();
    void setWarehouseChanged(bool changed);

    AppContext &m_context;
    QLineEdit *DBEdit1;         // passw
    QCheckBox *DBCheckBox1;     // gj
    QToolButton *m_permEdit;    // 修改&E
    QToolButton *m_permPost;    // 保存&S
    QToolButton *m_permCancel;  // 取消&C
    retail::ListPanel *m_footer;
    QComboBox *DBLookupComboBox1;  // POSCK.code, shown as the warehouse name
    QToolButton *m_whPost;         // 保存&S
    QToolButton *m_whCancel;       // 取消&C
    QString m_storedWarehouse;
    bool m_loadingWarehouse = false;
};
