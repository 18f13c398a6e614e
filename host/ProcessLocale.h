#pragma once

// Gives the process Brazilian regional settings (pt_BR.UTF-8: "58,083", dates DD/MM/AAAA) when
// it has none of its own: LC_ALL, LC_NUMERIC and LANG each unset, empty, "C" or "POSIX" (a desk
// started from a bare session, a service, a package's first start). A locale the user chose,
// C.UTF-8 included, is kept; the launcher and scripts/demo follow the same rule. Does nothing when pt_BR.UTF-8 is not installed. Call
// it before the application object reads the locale.
void preferBrazilianLocale();
