// Registration of the dialog components: their names in the component
// registry ("DialogProvider", "DialogConsumer") and the script word
// "initdialog". Called at preinit; later calls change nothing.
#pragma once

void RegisterDialogComponents();
