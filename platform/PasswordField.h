#pragma once

class QLineEdit;

namespace platform {

// A password field of the programs: what is typed shows as "*" (Qt's own mask
// is "●"), in every log-in, password and pass-code field alike.
void maskPassword(QLineEdit *edit);

}  // namespace platform
