#pragma once

// The module's life: start-up when it is loaded, the hand-over of the host's connection, and the
// exit before it is unloaded. The exports and the load-time initialiser call these.
namespace library {

// Creates the search dialogs (F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report) and the error dialog F_Erro, owned by the application and not shown,
// then the shared data module, and sets the short date format "dd/mm/yyyy". The language
// dispatcher starts at language 1, whatever an earlier load of the module left.
// Needs a running Qt application object.
void startUp();

// Prepares the module for work on the host's connection handle: installs the error dialog as the
// application's exception handler, closes Database1, attaches it to
// handle, takes over the session hand-over rows as its parameter list and selects the language.
// Throws db::Error when the handle is not a live connection or a statement fails; the steps
// before the failure stay done, and a failure while the rows are read leaves the previous
// parameter list, language and rows as they were.
void dbSync(const void *handle);

// Frees F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_Erro and the data module, in this order
// (the host's connection stays open), and finalises the component pack. F_PesquisaGlobal5Report
// stays with the application until the module is unloaded.
void libExit();

// Frees what the application object still owns, then the data module when LibExit has not freed
// it; runs when the module is unloaded.
void unload();

} // namespace library
