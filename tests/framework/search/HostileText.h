#pragma once
#include <QString>
#include <QStringList>

// Typed texts a user could paste into a search line, meant to break the statement: quotes, comment
// markers, terminators, LIKE wildcards, NUL and control characters, bind markers, unicode, and
// texts of 4,000 characters and more. Deterministic: the same list on every run, over 1,000 texts.
QStringList hostileTexts();

// The statement with the content of every single-quoted literal replaced by "?" (a doubled quote
// stays inside its literal): two statements with the same skeleton differ only inside literals.
// An unterminated literal leaves a trailing "'<unterminated>" so that it never matches.
QString statementSkeleton(const QString &sql);
