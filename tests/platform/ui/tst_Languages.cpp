// Translated captions follow the language dispatcher; message dialogs use the active language.
#include "platform/ui/DialogSeam.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationTable.h"

#include <QTest>

using Property = ui::TranslationTable::Property;

// Checks that a translation table rewrites the captions and hints of a bound form when its
// language dispatcher changes, and that message dialogs take their captions from the active
// language. The table tests use a dispatcher of their own, while the message dialog test has to
// set the shared main() one. Dialogs are answered through the seam, so none waits for a user.
// cleanup() puts the shared language and the answerer back after every row.
class LanguagesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void captionsFollowDispatcher_data();
    void captionsFollowDispatcher();
    void tableStopsFollowingWhenDestroyed();
    void messageDialogCaptions_data();
    void messageDialogCaptions();
};

void LanguagesTest::cleanup()
{
    // The main dispatcher outlives each test, so a language left set here would leak into the next
    // row.
    ui::LanguageDispatcher::main().setActiveLanguage(1);
    ui::DialogSeam::setMessageAnswerer({});
}

void LanguagesTest::captionsFollowDispatcher_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Languages count from 1 in the order of the texts given to the table: 2 picks the second
    // text, "Reporte", and 3 the third, "Report".
    QTest::newRow("Spanish") << 2 << "Reporte" << "&Salir" << "Cierre la ventana";
    QTest::newRow("English") << 3 << "Report" << "E&xit" << "Close the window";
    QTest::newRow("Portuguese") << 1 << "Relatorio" << "&Sair" << "Fechar a janela";
    // The table has only three texts, so language 7 finds none and the design captions are
    // expected.
    QTest::newRow("unknown keeps design") << 7 << "Relatorio" << "&Sair" << "Fechar a janela";
}

void LanguagesTest::captionsFollowDispatcher()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(QString, hint);

    // Declared before the table so that it is destroyed after it; the table follows this
    // dispatcher for as long as it lives.
    ui::LanguageDispatcher dispatcher;
    ui::Form form;
    auto *button = new ui::SpeedButton(QStringLiteral("B_Sair"), &form);
    button->setShowHint(true);
    ui::TranslationTable table(dispatcher);
    // An empty name addresses the bound form itself; other names are those of its controls.
    table.add(QString(), Property::Caption, {"Relatorio", "Reporte", "Report"});
    table.add(QStringLiteral("B_Sair"), Property::Caption, {"&Sair", "&Salir", "E&xit"});
    table.add(QStringLiteral("B_Sair"), Property::Hint, {"Fechar a janela", "Cierre la ventana", "Close the window"});
    // No control has this name. Binding and switching must pass over the entry and still translate
    // the rest.
    table.add(QStringLiteral("B_Missing"), Property::Caption, {"a", "b", "c"});
    table.bind(&form);
    QCOMPARE(form.caption(), QStringLiteral("Relatorio"));

    // Goes through another language first, so the call that follows is a real change: for 1 the
    // steps are 2 then 1, for 3 they are 1 then 3.
    dispatcher.setActiveLanguage(language == 1 ? 2 : 1);
    dispatcher.setActiveLanguage(language);
    QCOMPARE(form.caption(), title);
    QCOMPARE(button->caption(), caption);
    QCOMPARE(button->hint(), hint);
    QCOMPARE(button->toolTip(), hint);
}

void LanguagesTest::tableStopsFollowingWhenDestroyed()
{
    ui::LanguageDispatcher dispatcher;
    ui::Form form;
    {
        ui::TranslationTable table(dispatcher);
        table.add(QString(), Property::Caption, {"Relatorio", "Reporte", "Report"});
        table.bind(&form);
    }
    // The table ended with the inner block, so this change must neither reach it nor turn the
    // caption into "Report".
    dispatcher.setActiveLanguage(3);
    QCOMPARE(form.caption(), QStringLiteral("Relatorio"));
}

void LanguagesTest::messageDialogCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttonCaptions");
    const int yesNo = int(ui::DialogButtons(ui::DialogButton::Yes) | ui::DialogButton::No);
    // Eleven low bits set, one for each of the eleven captions listed in the "every button" rows.
    const int all = 0x7ff;
    // For language 1 the dialog's own captions are expected in English, "Warning" here, unlike the
    // form texts above.
    QTest::newRow("Portuguese warning") << 1 << int(ui::DialogType::Warning) << int(ui::DialogButton::OK) << "Warning" << QStringList{"OK"};
    QTest::newRow("Spanish confirm") << 2 << int(ui::DialogType::Confirmation) << yesNo << "Confirmar" << QStringList{"&Sí", "&No"};
    QTest::newRow("Spanish information") << 2 << int(ui::DialogType::Information) << int(ui::DialogButton::Cancel) << "Información" << QStringList{"Cancelar"};
    QTest::newRow("English error") << 3 << int(ui::DialogType::Error) << int(ui::DialogButton::OK) << "Error" << QStringList{"OK"};
    QTest::newRow("Spanish, every button") << 2 << int(ui::DialogType::Warning) << all << "Advertencia"
                                           << QStringList{"&Sí", "&No", "OK", "Cancelar", "&Abortar", "&Reintente", "&Pasar por alto",
                                                          "&Todo", "N&o a todo", "Sí &a todo", "&Ayudar"};
    QTest::newRow("Portuguese, every button") << 1 << int(ui::DialogType::Confirmation) << all << "Confirm"
                                              << QStringList{"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                                             "&All", "N&o to All", "Yes to &All", "&Help"};
}

void LanguagesTest::messageDialogCaptions()
{
    QFETCH(int, language);
    QFETCH(int, type);
    QFETCH(int, buttons);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttonCaptions);

    ui::LanguageDispatcher::main().setActiveLanguage(language);
    ui::MessageRequest seen;
    ui::DialogSeam::setMessageAnswerer([&](const ui::MessageRequest &request) {
        // Copied out of the callback so that the comparisons can run after messageDialog() has
        // returned.
        seen = request;
        // No is returned even in rows that offer only OK or Cancel, which shows that the answer is
        // passed back unchanged.
        return ui::ModalResult::No;
    });
    const auto answer = ui::messageDialog(QStringLiteral("Texto"), ui::DialogType(type), ui::DialogButtons(buttons));
    QCOMPARE(answer, ui::ModalResult::No);
    QCOMPARE(seen.text, QStringLiteral("Texto"));
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.buttonCaptions, buttonCaptions);
}

QTEST_MAIN(LanguagesTest)
#include "tst_Languages.moc"
