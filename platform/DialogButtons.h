#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace platform {

// The 确定 and 取消 buttons of a dialog, at the right of a row added to the foot
// of `layout`, named as the window names them. The caller connects them and
// sets which is the default.
struct OkCancelButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

OkCancelButtons addOkCancelRow(QBoxLayout *layout, QWidget *dialog, const char *okName = "BitBtn1",
                               const char *cancelName = "BitBtn2");

}  // namespace platform
