#pragma once
// The module's exports, for hosts. Load the module, call DBSync with the host's connection handle,
// open reports, call LibExit, unload. No export may be called after LibExit.
#include <cstdint>

#if defined(__i386__)
// The host's register convention: the first three arguments travel in EAX, EDX and ECX.
#define NORVA_CALL __attribute__((regparm(3)))
#else
#define NORVA_CALL
#endif

#define NORVA_EXPORT __attribute__((visibility("default")))

extern "C" {

// Hands the host's open connection (a live db::Connection's address) to the module. The first and
// third arguments are not read. A failure travels to the host as a db::Error exception.
NORVA_EXPORT void NORVA_CALL DBSync(std::int32_t unused1, const void *handle, std::int32_t unused2);

// Creates a new stock follow-up chart form and opens it: modal (any Modal but 0) after checking the
// server's clock, returning when it closes; or modeless, returning at once. The first argument is
// not read.
NORVA_EXPORT void NORVA_CALL Ex_F_Rel_GraficoAcompanhamentoEstoque(std::int32_t unused, std::uint8_t Modal);

// Frees the module's singletons before the host unloads it; the host's connection stays open.
NORVA_EXPORT void NORVA_CALL LibExit();

using DBSyncFunction = void NORVA_CALL (*)(std::int32_t, const void *, std::int32_t);
using LibExitFunction = void NORVA_CALL (*)();
using ReportExportFunction = void NORVA_CALL (*)(std::int32_t, std::uint8_t);
}
