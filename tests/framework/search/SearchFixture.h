#pragma once
#include "platform/db/Database.h"
#include "tests/support/TestServer.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace ui {
class Form;
}

// A throw-away server with a few families, warehouses and materials, published as Data_Base, and
// the errors that reached the application's exception handler.
class SearchFixture {
public:
    SearchFixture();
    ~SearchFixture();

    support::TestServer &server() { return *norva; }
    QStringList errors;

    // Answers the next modal form as the user: user acts on the form inside its modal loop (typing,
    // clicking); a form left open afterwards is closed (Cancel).
    template <class FormType>
    static void answerNextModal(std::function<void(FormType &form)> user);

private:
    static void installAnswerer(std::function<void(ui::Form &)> answerer);
    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<db::Database> database;
};

template <class FormType>
void SearchFixture::answerNextModal(std::function<void(FormType &form)> user)
{
    installAnswerer([user](ui::Form &form) { user(static_cast<FormType &>(form)); });
}

// Presses key on the widget that has the focus, as a user's keyboard would: shortcuts first.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into the focused widget.
void typeText(const QString &text);
