#pragma once
#include "platform/db/DateTime.h"
#include "platform/db/Variant.h"

#include <QImage>
#include <QString>
#include <memory>

// Small reads from the server shared by the module's forms. Each runs on a query of its own on
// the alias "Data_Base", freed before it returns, also on failure.

// The name of company CodigoEmpresa in upper case (only the letters a to z change); "<Todas>" for
// 0 or less without asking the server; the empty text when no company has the code. Database
// errors travel to the caller.
QString NomeEmpresa(double CodigoEmpresa);

// The logo of the session's current company, or nothing when it has none or anything fails
// (never throws).
std::unique_ptr<QImage> LogotipoEmpresa();

// The column Campo of the first row of Tabela whose CampoChave equals Valor (bound as text), with
// the extra condition when Condicao is not empty; null when no row matches. Tabela, Campo,
// CampoChave and Condicao come from the calling code, never from what a user types. Database
// errors travel to the caller.
db::Variant BuscaCampo(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                       const QString &Condicao, const db::Variant &Valor);

// The session's current company (0 when the server has none). Database errors travel to the
// caller.
int EmpresaAtual();

// The server's date and time. Database errors travel to the caller.
db::DateTime DataHoraServidor();

// Reads the session hand-over rows in n_value order as KEY=VALUE lines (every line ended by CR LF;
// "*BDE*" removed from the names), then deletes them. Database errors travel to the caller; when
// the reading fails nothing is deleted.
QString LerParametrosSessao();
