#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>

#include "server/common/MenuCommands.h"

class AppContext;
class FrameArea;
class QAction;
class QDateEdit;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;

// The frame of the back office: main menu, tool bar, the column of panel
// buttons and the navigation panels from which every function window opens,
// the working period, the operator and the clock. Created hidden at start-up
// and shown by the log-in.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(AppContext &context, QWidget *parent = nullptr);

    // The action of a menu item (such as "N32"); triggering it runs the command
    // through AppContext::runCommand.
    QAction *commandAction(const QString &item) const { return m_actions.value(item); }

    // Every shown function window: all windows of the application but the main
    // window, the log-in dialog and the account-set window.
    static QList<QWidget *> functionWindows();

    FrameArea *frameArea() const { return m_frameArea; }

    // Handlers of the window.
    void N8Click();   // 换操作员
    void N85Click();  // 全部关闭
    void N6Click();   // 退出系统
    void Timer1Timer();

signals:
    // 换操作员: every function window is closed; the log-in dialog opens next.
    void changeOperatorRequested();
    // The operator confirmed the exit question: the program ends.
    void programEnds();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void buildMenu();
    void buildSystemMenu(QMenu *menu);
    void buildToolBar();
    QWidget *buildLeftColumn();
    QWidget *buildPanels();
    QWidget *buildBottomPanel();
    QMenu *menuFor(const QStringList &path);
    void showPanel(int index);
    void arrangeWindows(bool tile);
    void activateNeighbour(int step);

    AppContext &m_context;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QToolBar *m_toolBar = nullptr;
    FrameArea *m_frameArea = nullptr;
    QStackedWidget *m_panels = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_clock = nullptr;
    QTimer *m_timer = nullptr;
};
