#pragma once
#include "server/dialect/DialectTarget.h"
#include "server/dialect/Translation.h"

#include <memory>

namespace server {

// The translation of an Oracle statement text for target, shared by every session of the process
// (the translation depends on the text and the target alone). A refused text is kept as well, so
// that typing it again costs no second reading. Throws db::Error with the translation's error when
// the text is refused.
std::shared_ptr<const Translation> cachedTranslation(const QString &sql, DialectTarget target = DialectTarget::Sqlite);

} // namespace server
