#pragma once

#include <QWidget>

#include "server/retail/ListPanel.h"

class AppContext;

namespace retail {

// A window holding one table panel and "退出&X"; the table opens with the window.
class ListWindow : public QWidget
{
    Q_OBJECT

public:
    ListWindow(AppContext &context, const QString &formName, const QString &caption, const PanelKind &kind,
               QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    void FormCreate();

private:
    ListPanel *m_panel;
};

}  // namespace retail

// The cashiers (skyda); cashiers are not deleted here.
class Tsyyda : public retail::ListWindow
{
    Q_OBJECT

public:
    explicit Tsyyda(AppContext &context, QWidget *parent = nullptr);
    static retail::PanelKind kind();
};

// The payment methods of the tills (syfkfs).
class Tsyfkfsda : public retail::ListWindow
{
    Q_OBJECT

public:
    explicit Tsyfkfsda(AppContext &context, QWidget *parent = nullptr);
    static retail::PanelKind kind();
};
