# The locale the NORVA programs run under, read by the launcher (norva-estoque) and by scripts/demo
# with ". norva-locale.sh; norva_locale".
#
# A desk reads figures the Brazilian way ("DMM: 58,083"), and the programs follow the process's
# settings. A process has no locale of its own when each of LC_ALL, LC_NUMERIC and LANG is unset,
# empty, "C" or "POSIX": it then runs under pt_BR.UTF-8 (LANG=pt_BR.UTF-8, with LC_ALL and
# LC_NUMERIC unset), or under C.UTF-8 on a machine where pt_BR.UTF-8 was not generated. A locale
# that any of the three names (en_US.UTF-8, C.UTF-8, pt_PT.UTF-8, ...) is the user's own and stays.
norva_locale() {
  for norva_value in "${LC_ALL:-}" "${LC_NUMERIC:-}" "${LANG:-}"; do
    case $norva_value in
      "" | C | POSIX) ;;
      *) unset norva_value; return 0 ;;
    esac
  done
  unset norva_value LC_ALL LC_NUMERIC
  if locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\{0,1\}8'; then
    LANG=pt_BR.UTF-8
  else
    LANG=C.UTF-8
  fi
  export LANG
}
