#pragma once

// Makes SIGTERM, SIGINT and SIGHUP end a render without leaving anything behind: the handler
// removes the temporary files of the outputs being written (storage::OpenTemporaries) and the
// process's private runtime folder (see PrivateRuntimeFolder), then the process ends by the same
// signal, so that its parent learns which one (a shell reports 128 + the signal's number). An
// earlier file at an output's path stays as it was. Call it once, before the render starts.
void removeTemporariesOnSignals();
