#pragma once
#include <QString>

// text without the leading and trailing characters whose code is 32 or less (blanks and control
// characters); the characters inside stay.
inline QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
