/*
 * Keeps translations in one process-wide table keyed by target and exact text, guarded by a mutex.
 */
#include "server/dialect/TranslationCache.h"

#include "platform/db/Error.h"
#include "server/dialect/OracleDialect.h"

#include <QHash>
#include <QMutex>

namespace server {

std::shared_ptr<const Translation> cachedTranslation(const QString &sql, DialectTarget target)
{
    static QMutex mutex;
    static QHash<QPair<int, QString>, std::shared_ptr<const Translation>> cache;
    const QPair<int, QString> key(int(target), sql);
    std::shared_ptr<const Translation> translation;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            translation = found.value();
    }
    if (!translation) {
        // Translating happens outside the lock, so a long text does not hold up other threads. Two
        // threads may translate the same text at once; the later insert replaces an equal value.
        translation = std::make_shared<const Translation>(translate(sql, target));
        QMutexLocker lock(&mutex);
        if (cache.size() >= 1024) // statements built from typed values would grow it without end
            cache.clear();
        // Stored before the error check below, so a refusal is remembered too.
        cache.insert(key, translation);
    }
    if (!translation->error.isEmpty())
        throw db::Error(translation->error);
    return translation;
}

} // namespace server
