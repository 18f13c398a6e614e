#include "host/ProcessLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

// True when value names no locale of its own.
bool namesNoLocale(const char *value)
{
    return value == nullptr || *value == '\0' || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0;
}

} // namespace

void preferBrazilianLocale()
{
    if (!namesNoLocale(std::getenv("LC_ALL")) || !namesNoLocale(std::getenv("LANG")))
        return;
    const char *brazilian = "pt_BR.UTF-8";
    if (std::setlocale(LC_ALL, brazilian) == nullptr)
        return; // not installed: the process keeps what it had
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LC_ALL");
    ::setenv("LANG", brazilian, 1);
}
