/*
 * Cuts a LIKE pattern at its wildcards, either into a sort range from its fixed start or into the
 * fixed runs a match must contain. Lengths and bounds are counted in code points, so a surrogate
 * pair is one character.
 */
#include "server/dialect/LikePrefix.h"

#include <QList>

namespace server {

std::optional<PrefixRange> likePrefixRange(const QString &pattern)
{
    qsizetype wildcard = 0;
    while (wildcard < pattern.size() && pattern[wildcard] != u'%' && pattern[wildcard] != u'_')
        ++wildcard;
    const QString start = pattern.left(wildcard);
    if (start.isEmpty() || start.contains(QChar(0)) || !start.isValidUtf16())
        return std::nullopt;
    QList<uint> characters = start.toUcs4();
    while (!characters.isEmpty() && characters.last() >= 0x10FFFF)
        characters.removeLast();
    if (!characters.isEmpty()) {
        uint &last = characters.last();
        // For "ab%" the bounds are "ab" and "ac".
        last = last + 1 == 0xD800 ? 0xE000 : last + 1;
    }
    return PrefixRange{start, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size())};
}

QStringList likeFixedRuns(const QString &pattern, int minimum)
{
    if (pattern.contains(QChar(0)) || !pattern.isValidUtf16())
        return {};
    QStringList runs;
    qsizetype start = 0;
    // Runs one step past the end so that the last run is closed too: "ab%cde" with minimum 3 gives
    // only "cde".
    for (qsizetype index = 0; index <= pattern.size(); ++index) {
        if (index < pattern.size() && pattern[index] != u'%' && pattern[index] != u'_')
            continue;
        const QString run = pattern.mid(start, index - start);
        if (run.toUcs4().size() >= minimum)
            runs.append(run);
        start = index + 1;
    }
    return runs;
}

} // namespace server
