#pragma once
#include <QElapsedTimer>
#include <QString>

// A line on the standard error, rewritten in place, that tells how far a long run is — only when
// the standard error is a terminal: scripts and tests that read it get nothing of it.
class TerminalProgress {
public:
    TerminalProgress();
    // Clears the line.
    ~TerminalProgress() { clear(); }
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    bool shown() const { return terminal; }
    // Shows text in place of the line shown before, at most about ten times a second (the first
    // text at once); the last one stays until the next call or clear().
    void show(const QString &text);
    // Removes the line, so that what is written next starts at the left margin.
    void clear();

    // The words for a run: "Página 12 de 340…" ("Material …" when the run writes no PDF), without
    // "de N" while the total is not known (0) or is passed.
    static QString text(bool pages, int done, int total);

private:
    void write(const QByteArray &bytes);

    bool terminal = false;
    int width = 0; // of the line on screen, in characters; 0 when none
    QElapsedTimer sinceShown;
};
