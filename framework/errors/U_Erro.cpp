/*
 * Shows an error to the user, or handles it as an accounting inconsistency. Translate receives the
 * exception and picks the path by its text: processarContabilizacao records the inconsistencies on
 * the server, shows them in a form and clears them, while mostrarMensagem fills the memo and shows
 * this dialog modally. The text for the memo comes from the server, except when the server itself
 * does not answer. The raw text stays in sMensagemTecnica for the copy command, and showing tells
 * mostrarMensagem that the dialog is already up.
 */
#include "framework/errors/U_Erro.h"

#include "framework/errors/ErrorPictures.h"
#include "framework/errors/ServerFailure.h"
#include "framework/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/forms/C_Form5.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlMenuShortcuts.h"

#include <QScopeGuard>
#include <QStringList>

TF_Erro *F_Erro = nullptr;

namespace {

const QColor navy(0, 0, 128);

// Runs one server block with a query of its own, freed also on failure.
void runBlock(const QStringList &pieces)
{
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    // The pieces are joined without a separator, so the blanks that begin a piece are what keep
    // "BEGIN" apart from the call after it.
    query.setSql(pieces.join(QString()));
    query.execSQL();
}

// The module's server as the user configured it: the live connection's name, or the name its
// parameters give when it never opened.
QString configuredServerName()
{
    db::Database *database = db::Database::find(QStringLiteral("Data_Base"));
    // An empty name makes unreachableServerMessage leave the server out of its sentence.
    if (!database)
        return {};
    if (database->connected()) {
        const QString name = database->connection().serverName();
        if (!name.isEmpty())
            return name;
    }
    return database->params().value(QStringLiteral("SERVER NAME"));
}

} // namespace

QString textoInformacoesTecnicas(const QString &shownMessage, const QString &technicalMessage)
{
    QString shown = shownMessage;
    // Everything is brought to LF first; replacing LF directly would turn an existing CR LF into
    // CR CR LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), technicalMessage};
    QString text;
    // The empty third entry becomes the blank line between the two sections, and the last line
    // ends with CR LF too.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

TF_Erro::TF_Erro()
{
    setObjectName(QStringLiteral("F_Erro"));
    setCaption(QStringLiteral("Mensagem"));
    setBorderStyle(BorderStyle::None);
    setClientSize(479, 208);
    setPosition(Position::ScreenCenter);
    setFont(frameworkFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    // Among siblings Qt draws later children on top, so the background must be created before the
    // other controls.
    Image1 = new ui::Image(QStringLiteral("Image1"), this);
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPicture(errorBackgroundPicture());
    // The picture is 209 pixels high and the control 208; stretching keeps the bottom line of the
    // drawn frame in view, which stands in for the window's missing border.
    Image1->setStretch(true);

    Image2 = new ui::Image(QStringLiteral("Image2"), this);
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPicture(exclamationPicture());

    Memo1 = new ui::Memo(QStringLiteral("Memo1"), this);
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Read-only, yet it keeps the focus, so that the menu's Enter reaches it.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Text, navy);
    memoColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoColours);
    Memo1->setPlainText(QString());
    Memo1->setFocusPolicy(Qt::StrongFocus);

    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), this);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCaption(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // Clicking the button must not take the focus from the memo, to which the menu and its Enter
    // key are attached.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setFont(frameworkFont(11, true));
    QPalette buttonColours = SpeedButton1->palette();
    buttonColours.setColor(QPalette::ButtonText, navy);
    SpeedButton1->setPalette(buttonColours);
    SpeedButton1->onClick = [this] { SpeedButton1Click(SpeedButton1); };

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Copiarinformaestcnicas1 = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                  QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->onClick = [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); };
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return));
    Fechar1->onClick = [this] { SpeedButton1Click(Fechar1); };
    PopupMenu1->attachTo(Memo1);
    // The memo holds the focus: Enter is the menu's, not a line break.
    ui::giveMenuShortcutsPriority(*PopupMenu1, *Memo1);
}

void TF_Erro::Translate(QObject *, std::exception_ptr E)
{
    // The marker may stand anywhere in the text, since the server can wrap its own messages around
    // it.
    const QString text = ui::Application::exceptionText(E);
    if (text.contains(QStringLiteral("CTB_ONLINE")))
        processarContabilizacao();
    else
        mostrarMensagem(text);
}

void TF_Erro::processarContabilizacao()
{
    // This runs outside the try: if recording fails, the exception leaves at once, with no form
    // created and no clean-up run.
    runBlock({QStringLiteral("BEGIN"), QStringLiteral("  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});
    // Holds a failure of the report until the clean-up below has run.
    std::exception_ptr failure;
    try {
        F_ProcessarContabilizacaoInconsistencia = ui::Application::instance()
                                                      .createFormRaising<TF_ProcessarContabilizacaoInconsistencia>();
        db::Query &inconsistencias = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        inconsistencias.close();
        inconsistencias.open();
        // With no rows there is nothing to show, and control goes straight on to the clean-up.
        if (!inconsistencias.isEmpty())
            F_ProcessarContabilizacaoInconsistencia->showModal();
    } catch (...) {
        failure = std::current_exception();
    }
    // The report and the server's record go whether the report worked or not.
    if (TF_ProcessarContabilizacaoInconsistencia *form = F_ProcessarContabilizacaoInconsistencia) {
        // The global is cleared before the form is released, so it never points to a form on its
        // way out.
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        form->release();
    }
    try {
        runBlock({QStringLiteral("BEGIN"), QStringLiteral("  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                  QStringLiteral("  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    } catch (...) {
        // With no earlier failure, the clean-up's own exception travels on unchanged.
        if (!failure)
            throw;
        // Both failures reach the user: the report's first, then the clean-up's.
        throw db::Error(ui::Application::exceptionText(failure) + QStringLiteral("\nAo limpar as inconsistências: ")
                        + ui::Application::exceptionText(std::current_exception()));
    }
    // The clean-up worked, so the report's exception goes on with its original type.
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::mostrarMensagem(const QString &text)
{
    if (showing) {
        // An error while this dialog is up (raised from its own modal loop) gets a dialog of its
        // own: each closes with its own OK.
        TF_Erro nested;
        // The nested dialog has its own showing flag, still false, so it takes the normal path
        // below. The outer dialog keeps its memo and technical text, and showModal() holds this
        // local object until it is closed.
        nested.mostrarMensagem(text);
        return;
    }
    // Kept before the text is translated, so the copy command can give the original error beside
    // the message shown.
    sMensagemTecnica = text;
    // A server that does not answer cannot give its message either.
    if (serverFailureOf(text) == ServerFailure::Unreachable) {
        Memo1->setPlainText(unreachableServerMessage(configuredServerName()));
    } else {
        // If this query throws, the exception leaves before showing is set, so the next message
        // does not take the nested path.
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.paramByName(QStringLiteral("1")).setText(text);
        query.open();
        QString message = query.fieldByName(QStringLiteral("mensagem")).asString();
        // The memo works with plain LF; textoInformacoesTecnicas puts the CR LF back when the text
        // is copied.
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(message);
    }
    Memo1->setFocus();
    showing = true;
    // The flag is reset also when showModal() throws; left at true, it would send every later
    // message to a nested dialog.
    const auto shown = qScopeGuard([this] { showing = false; });
    showModal();
}

void TF_Erro::SpeedButton1Click(QObject *)
{
    // Shared by the button and the menu's Fechar item, so a click and Enter end the dialog with
    // the same result.
    setModalResult(ui::ModalResult::OK);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject *)
{
    ui::setClipboardText(textoInformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}
