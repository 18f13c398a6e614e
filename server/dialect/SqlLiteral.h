#pragma once
#include <QString>
#include <optional>

namespace server {

// The value of a SQL string literal as written ('it''s' gives "it's"); nullopt when literal is not
// one whole literal (no closing quote, or text after it).
std::optional<QString> stringLiteralValue(const QString &literal);

// value as a SQL string literal: between single quotes, every single quote doubled.
QString stringLiteral(const QString &value);

} // namespace server
