#pragma once
#include <QString>

namespace sheet {

// Keeps what the process writes on its standard error while this object lives off the terminal:
// the writer's library prints its complaints there. finish() (or the end of this object) puts the
// standard error back; lines that are not the library's ("[ERROR]…", "[WARNING]…") go on to it
// then, so nothing another part of the program said is lost. When the standard error cannot be
// set aside it is left alone and finish() gives an empty text.
class ErrorOutputCapture {
public:
    ErrorOutputCapture();
    ~ErrorOutputCapture() { finish(); }
    ErrorOutputCapture(const ErrorOutputCapture &) = delete;
    ErrorOutputCapture &operator=(const ErrorOutputCapture &) = delete;

    // Ends the capture; the library's lines, each without its "[ERROR][source:line]: " mark,
    // joined by "; ". Empty when it said nothing; later calls give an empty text.
    QString finish();

private:
    int saved = -1;   // the standard error, set aside
    int capture = -1; // where it goes meanwhile
};

} // namespace sheet
