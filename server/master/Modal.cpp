/*
 * Keeps one process-wide runner, created on first use, which runModal asks before falling back to
 * exec().
 */
#include "Modal.h"

#include <QDialog>

namespace master {

namespace {
ModalRunner &runner()
{
    static ModalRunner r;
    return r;
}
}  // namespace

int runModal(QDialog &dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

void setModalRunner(ModalRunner r) { runner() = std::move(r); }

}  // namespace master
