/*
 * Masks a line edit, with a style sheet choosing character 42, the asterisk.
 */
#include "PasswordField.h"

#include <QLineEdit>

namespace platform {

void maskPassword(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

}  // namespace platform
