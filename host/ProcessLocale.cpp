#include "host/ProcessLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// True when value names no locale of its own.
bool namesNoLocale(const char *value)
{
    return value == nullptr || *value == '\0' || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0;
}

} // namespace

void preferBrazilianLocale()
{
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (!namesNoLocale(std::getenv(name)))
            return;
    const char *brazilian = "pt_BR.UTF-8";
    if (std::setlocale(LC_ALL, brazilian) == nullptr)
        return; // not installed: the process keeps what it had
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::setenv("LANG", brazilian, 1);
}
