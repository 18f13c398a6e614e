#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"

#include <QString>
#include <exception>

// The five lines that "Copiar informações técnicas" puts on the clipboard, each ended by CR LF: a
// header, the shown message (its line breaks as CR LF), an empty line, a second header and the
// technical text unchanged.
QString textoInformacoesTecnicas(const QString &shownMessage, const QString &technicalMessage);

// The error dialog and the module's exception handler: the user sees the server's message for an
// error, never the error's own text, which stays reachable as the technical message. An error
// marked CTB_ONLINE (a failed accounting posting) shows the inconsistency report instead.
class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    TF_Erro();

    ui::Image *Image1;
    ui::Image *Image2;
    ui::Memo *Memo1;
    ui::SpeedButton *SpeedButton1;
    ui::PopupMenu *PopupMenu1;
    ui::MenuItem *Copiarinformaestcnicas1;
    ui::MenuItem *Fechar1;

    // The application's exception handler. With "CTB_ONLINE" in the error's text (exact case): has
    // the server record the posting's inconsistencies, shows them in the inconsistency report when
    // there are any, releases the report and has the server clear them, also when the report
    // failed. Otherwise: keeps the text as the technical message, asks the server for the user's
    // message (norva.pkg_erro.mensagem_erro) and shows it modally; for a server that does not
    // answer or whose files are damaged it shows the module's own message instead (see
    // ServerFailure.h), since the server cannot give one then. An error raised while the dialog
    // is up shows in a dialog of its own. Catches nothing: a failure of the server's statements or
    // of the report leaves the handler after the clean-up (with the clean-up's own failure added
    // to the report's), and then no dialog was shown.
    void Translate(QObject *Sender, std::exception_ptr E);
    // Closes the dialog with the result OK.
    void SpeedButton1Click(QObject *Sender);
    // Puts the shown and the technical message on the clipboard (textoInformacoesTecnicas).
    void Copiarinformaestcnicas1Click(QObject *Sender);

    // The technical message of the last error shown.
    const QString &mensagemTecnica() const { return sMensagemTecnica; }

private:
    void processarContabilizacao();
    void mostrarMensagem(const QString &text);

    QString sMensagemTecnica;
    bool showing = false; // its modal loop runs
};

// The only instance, created at start-up and freed by LibExit.
extern TF_Erro *F_Erro;
