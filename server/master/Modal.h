#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the master-data windows runs through here, so a test
// can act on the dialog (find its editors by name, click) and give its result
// instead of a modal loop.
namespace master {

using ModalRunner = std::function<int(QDialog &dialog)>;
int runModal(QDialog &dialog);
// Replaces the modal loop; an empty runner restores it.
void setModalRunner(ModalRunner runner);

}  // namespace master
