/*
 * Builds a dialog's row of confirm and cancel buttons and hands both back unconnected.
 */
#include "DialogButtons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace platform {

OkCancelButtons addOkCancelRow(QBoxLayout *layout, QWidget *dialog, const char *okName, const char *cancelName)
{
    OkCancelButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("确定"), dialog);
    buttons.ok->setObjectName(QLatin1String(okName));
    buttons.cancel = new QPushButton(QStringLiteral("取消"), dialog);
    buttons.cancel->setObjectName(QLatin1String(cancelName));
    // `layout` owns the row once it is added, while the buttons belong to `dialog`; the leading
    // stretch takes the spare width.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    return buttons;
}

}  // namespace platform
