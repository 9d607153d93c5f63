#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class AppContext;
class QWidget;

// Creates the window of one kind, without a parent (function windows are
// top-level windows of the application). Null when it could not be built
// (the window has then said why).
using WindowFactory = std::function<QWidget *(AppContext &context)>;

// The navigation panels of the main window's left column.
enum class Panel { Jcda, Cggl, Pfgl, Kcgl, Lsgl, Kcpd, Khyg };

// A control outside the menu that runs the same command: a tool bar button, a
// big button of a navigation panel, a link of a panel or a link of a panel's
// document-query group. `position` orders the controls of one place (from 1).
struct CommandControl
{
    enum class Kind { ToolButton, BigButton, Link, GroupLink };
    Kind kind;
    Panel panel;  // not used by tool bar buttons
    int position;
    QString caption;
    QString hint;  // the tool tip; the caption when empty
};

// One command of the main menu: the menu item, its place in the menu, the
// rights name it tests (empty: no rights test), the window kind it opens and
// the other controls that run it. A command is available once its window kind
// has a factory.
struct MenuCommand
{
    QString item;  // objectName of the menu item, such as "N32"
    QString path;  // captions from the menu bar down, joined by " > "
    QString rightsName;
    QString windowClass;    // class of the window, such as "Tcgrkd"
    QString windowCaption;  // its caption
    QString formName;       // objectName of the window; ExistForm looks for it
    QList<CommandControl> controls;
    WindowFactory factory = {};

    QStringList menuPath() const { return path.split(QStringLiteral(" > ")); }
    QString caption() const { return menuPath().constLast(); }
    bool available() const { return bool(factory); }
};

namespace MenuCommands {

// Every command, in menu order.
const std::vector<MenuCommand> &all();
const MenuCommand *find(const QString &item);
const MenuCommand *findByForm(const QString &formName);
// The command that opens a window class, compared without regard to case.
const MenuCommand *findByClass(const QString &windowClass);

// A window kind becomes available by giving its factory to the command that
// opens it (by form name, compared without regard to case). Each window
// library does this for its kinds at program start (server/shell/main.cpp),
// before the main window is built:
//     MenuCommands::setWindowFactory(u"bmda"_s, MenuCommands::windowOf<Tbmda>());
// False when no command opens that form name.
bool setWindowFactory(const QString &formName, WindowFactory factory);

// Places a window, before it is first shown, at the centre of the screen that
// `near` is on (the primary screen without it).
void centreOnScreen(QWidget *window, const QWidget *near = nullptr);

// OpenWithRight, the shape of every command: the rights test (none when the
// command has no rights name; refused with "您无权执行该功能。"), then the open
// window of the kind comes to the front, or a new one is created, named after
// the kind, freed when closed and shown. Returns the window of the kind when it
// is open afterwards; null when refused or when the kind is not available.
// Other windows run a command through AppContext::runCommand(item).
QWidget *OpenWithRight(AppContext &context, const MenuCommand &command);

// The factory of a window class whose constructor takes the context.
template <class Window>
WindowFactory windowOf()
{
    return [](AppContext &context) -> QWidget * { return new Window(context); };
}

// The factory of a shared frame on one row of its kind table, by the row's
// window class: the frame's constructor takes the class name and the context.
template <class Frame>
WindowFactory frameOf(const QString &windowClass)
{
    return [windowClass](AppContext &context) -> QWidget * { return new Frame(windowClass, context); };
}

}  // namespace MenuCommands
