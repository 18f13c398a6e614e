#!/usr/bin/env bash
# The launcher norva-estoque (packaging/), run beside stand-ins for norva-host and norvadb that
# write down what they were given: which server it picks from NORVA_SERVER, the desk's settings
# files and the demo server, and the locale it runs under.
# Usage: launcher.sh PACKAGING_DIR
set -euo pipefail
packaging=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FALHA: $*" >&2; exit 1; }

bin=$work/bin
mkdir -p "$bin" "$work/home"
cp "$packaging/norva-estoque" "$packaging/norva-locale.sh" "$bin/"
# norva-host writes its arguments and locale variables, one per line; norvadb creates the server.
cat >"$bin/norva-host" <<'STUB'
#!/bin/sh
if [ "${1:-}" = --version ]; then echo "norva-host 9.8.7"; exit 0; fi
{
  echo "args:$*"
  echo "LANG:${LANG-<unset>}"
  echo "LC_ALL:${LC_ALL-<unset>}"
  echo "LC_NUMERIC:${LC_NUMERIC-<unset>}"
} >"$NORVA_TEST_RECORD"
STUB
cat >"$bin/norvadb" <<'STUB'
#!/bin/sh
[ "$1" = create ] && [ "$3" = --demo ] || exit 1
mkdir -p "$2" && touch "$2/server.ini"
STUB
chmod +x "$bin/norva-host" "$bin/norvadb"

record=$work/record
# Runs the launcher with a clean environment plus the given VAR=VALUE words; stderr to $work/stderr.
launch() {
  rm -f "$record"
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/data" NORVA_MACHINE_SETTINGS="$work/machine.ini" \
    NORVA_TEST_RECORD="$record" "$@" "$bin/norva-estoque" check --company 2 2>"$work/stderr" \
    || fail "o iniciador falhou: $(cat "$work/stderr")"
  [ -f "$record" ] || fail "o iniciador não chamou o norva-host"
}
recorded() { sed -n "s/^$1://p" "$record"; }
demo_args="check --company 2 --server $work/data/norva/servidor-demo"

if locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\{0,1\}8'; then brazilian=pt_BR.UTF-8; else brazilian=C.UTF-8; fi

# --- The server ---
# Nothing named: the user's demo server, created on the first start.
launch
[ "$(recorded args)" = "$demo_args" ] || fail "sem configurações: $(recorded args)"
[ -f "$work/data/norva/servidor-demo/server.ini" ] || fail "o servidor de demonstração não foi criado"

# NORVA_SERVER comes before everything.
printf 'server_name=postgresql://db.example/estoque\n' >"$work/own.ini"; chmod 600 "$work/own.ini"
launch NORVA_SERVER=/srv/norva NORVA_SETTINGS="$work/own.ini"
[ "$(recorded args)" = "check --company 2 --server /srv/norva" ] || fail "NORVA_SERVER: $(recorded args)"

# A settings file that names server_name: norva-host reads it itself, so no --server.
launch NORVA_SETTINGS="$work/own.ini"
[ "$(recorded args)" = "check --company 2" ] || fail "NORVA_SETTINGS: $(recorded args)"

# The user's own file, in [General], blanks around the key, quoted.
mkdir -p "$work/home/.config/norva"
printf '; a mesa\n[General]\n  server_name = "postgresql://db.example/estoque"\n' >"$work/home/.config/norva/estoque.ini"
chmod 600 "$work/home/.config/norva/estoque.ini"
launch
[ "$(recorded args)" = "check --company 2" ] || fail "~/.config/norva/estoque.ini: $(recorded args)"

# An own file others may read is ignored, as norva-host ignores it, and the launcher says so.
chmod 644 "$work/home/.config/norva/estoque.ini"
launch
[ "$(recorded args)" = "$demo_args" ] || fail "arquivo legível por outros: $(recorded args)"
grep -q "chmod 600" "$work/stderr" || fail "arquivo legível por outros: sem aviso ($(cat "$work/stderr"))"

# A server named only in another section, or an empty one, names none.
printf '[outra]\nserver_name=/srv/norva\n' >"$work/home/.config/norva/estoque.ini"
chmod 600 "$work/home/.config/norva/estoque.ini"
launch
[ "$(recorded args)" = "$demo_args" ] || fail "server_name fora de [General]: $(recorded args)"
printf 'server_name=""\n' >"$work/home/.config/norva/estoque.ini"
launch
[ "$(recorded args)" = "$demo_args" ] || fail "server_name vazio: $(recorded args)"

# The machine's file counts only when the user has none of their own; group and others may read it.
printf 'server_name=postgresql://db.example/estoque\nuser_name=maria\n' >"$work/machine.ini"; chmod 644 "$work/machine.ini"
launch
[ "$(recorded args)" = "$demo_args" ] || fail "arquivo da máquina com arquivo próprio: $(recorded args)"
rm "$work/home/.config/norva/estoque.ini"
launch
[ "$(recorded args)" = "check --company 2" ] || fail "arquivo da máquina: $(recorded args)"
rm "$work/machine.ini"

# NORVA_SERVER_NAME names the server as the file would; set empty, it takes the file's away.
launch NORVA_SERVER_NAME=postgresql://db.example/estoque
[ "$(recorded args)" = "check --company 2" ] || fail "NORVA_SERVER_NAME: $(recorded args)"
launch NORVA_SERVER_NAME= NORVA_SETTINGS="$work/own.ini"
[ "$(recorded args)" = "$demo_args" ] || fail "NORVA_SERVER_NAME vazio: $(recorded args)"

# --- The locale ---
# No locale of its own: Brazilian.
for setting in "" LANG=C LANG=POSIX LC_ALL=C "LC_ALL=POSIX LANG=C" "LC_NUMERIC=C" "LANG= LC_ALL="; do
  # shellcheck disable=SC2086
  launch $setting
  [ "$(recorded LANG)" = "$brazilian" ] || fail "com '$setting': LANG=$(recorded LANG)"
  [ "$(recorded LC_ALL)" = "<unset>" ] && [ "$(recorded LC_NUMERIC)" = "<unset>" ] \
    || fail "com '$setting': LC_ALL=$(recorded LC_ALL) LC_NUMERIC=$(recorded LC_NUMERIC)"
done
# The user's own locale stays, whichever variable names it.
launch LANG=en_US.UTF-8
[ "$(recorded LANG)" = en_US.UTF-8 ] || fail "LANG=en_US.UTF-8 trocado por $(recorded LANG)"
launch LANG=C.UTF-8
[ "$(recorded LANG)" = C.UTF-8 ] || fail "LANG=C.UTF-8 trocado por $(recorded LANG)"
launch LC_ALL=C LANG=pt_PT.UTF-8
[ "$(recorded LANG)" = pt_PT.UTF-8 ] && [ "$(recorded LC_ALL)" = C ] || fail "LC_ALL=C LANG=pt_PT.UTF-8 trocados"
launch LC_NUMERIC=de_DE.UTF-8
[ "$(recorded LANG)" = "<unset>" ] && [ "$(recorded LC_NUMERIC)" = de_DE.UTF-8 ] || fail "LC_NUMERIC=de_DE.UTF-8 trocado"
launch LC_ALL=es_ES.UTF-8 LANG=C
[ "$(recorded LC_ALL)" = es_ES.UTF-8 ] && [ "$(recorded LANG)" = C ] || fail "LC_ALL=es_ES.UTF-8 trocado"
# A machine without pt_BR.UTF-8: C.UTF-8, quietly.
mkdir -p "$work/nolocale"
printf '#!/bin/sh\nprintf "C\\nC.utf8\\nPOSIX\\n"\n' >"$work/nolocale/locale"; chmod +x "$work/nolocale/locale"
launch PATH="$work/nolocale:$PATH"
[ "$(recorded LANG)" = C.UTF-8 ] || fail "sem pt_BR.UTF-8: LANG=$(recorded LANG)"
[ ! -s "$work/stderr" ] || fail "sem pt_BR.UTF-8: o iniciador escreveu $(cat "$work/stderr")"

# --- Help and version, its own, for its manual page ---
env -i PATH="$PATH" HOME="$work/home" "$bin/norva-estoque" --version | grep -qx "norva-estoque 9.8.7" || fail "--version"
[ ! -e "$work/home/.local" ] || fail "--version criou arquivos"

echo "iniciador verificado"
