// The parameter scanner of the connection layer: every token it reports is a ":NAME" at the
// offset it gives, tokens come in order without overlapping, and the distinct names are the
// tokens' names without repeats (compared without regard to case).
#include "FuzzTarget.h"

#include "platform/db/ParameterScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzzText(data, size);
    const std::vector<db::ParameterToken> tokens = db::scanParameters(sql);
    qsizetype end = 0;
    for (const db::ParameterToken &token : tokens) {
        require(token.offset >= end, "tokens are in order and do not overlap");
        require(token.length >= 2 && token.offset + token.length <= sql.size(), "a token lies inside the text");
        require(sql[token.offset] == u':', "a token starts with a colon");
        require(sql.mid(token.offset + 1, token.length - 1) == token.name, "a token's name is the text after its colon");
        end = token.offset + token.length;
    }
    const QStringList names = db::distinctParameterNames(sql);
    require(names.size() <= qsizetype(tokens.size()), "no more distinct names than tokens");
    for (qsizetype first = 0; first < names.size(); ++first)
        for (qsizetype second = first + 1; second < names.size(); ++second)
            require(names[first].compare(names[second], Qt::CaseInsensitive) != 0, "distinct names differ without regard to case");
    for (const db::ParameterToken &token : tokens) {
        bool listed = false;
        for (const QString &name : names)
            listed = listed || name.compare(token.name, Qt::CaseInsensitive) == 0;
        require(listed, "every token's name is among the distinct names");
    }
    return 0;
}
