#!/usr/bin/env bash
# The Debian package, unpacked into a temporary folder, works from there alone: its norvadb creates
# a demo server, its norva-host loads its module, hands the session over and writes a report, and
# every binary finds our libraries inside the unpacked tree. It carries what Debian asks of a
# package: a manual page per program, the copyright and the changelog of this version.
# Usage: unpacked_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FALHA: $*" >&2; exit 1; }

# A package of its own, so that the test never races a `package` target of the build folder.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
package=$(ls "$work"/out/norva-estoque_*_amd64.deb)
[[ $(basename "$package") =~ ^norva-estoque_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "nome do pacote: $package"

# Dependencies computed from the binaries: Qt and SQLite, none of our own libraries.
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6charts6 libsqlite3-0 libc6; do
  grep -q "$needed" <<<"$depends" || fail "Depends sem $needed: $depends"
done
grep -q norva <<<"$depends" && fail "Depends cita uma biblioteca nossa: $depends"

root=$work/root
dpkg-deb -x "$package" "$root"
for file in usr/bin/norva-host usr/bin/norvadb usr/bin/norva-estoque \
            usr/lib/norva-estoque/lib/libnorva_estoque.so usr/lib/norva-estoque/bin/traducaodevexpress.ini \
            usr/lib/norva-estoque/bin/norva-locale.sh \
            usr/share/applications/norva-estoque.desktop usr/share/icons/hicolor/scalable/apps/norva-estoque.svg; do
  [ -e "$root/$file" ] || fail "o pacote não tem $file"
done
desktop-file-validate "$root/usr/share/applications/norva-estoque.desktop" || fail "entrada de menu inválida"
grep -q '^Exec=norva-estoque$' "$root/usr/share/applications/norva-estoque.desktop" || fail "entrada de menu"

# A manual page for every program on the path, made from its own help: its name, and an option or
# a command only that help gives.
for check in "norva-host:render" "norvadb:user add" "norva-estoque:NORVA_SETTINGS"; do
  program=${check%%:*}
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "o pacote não tem a página de manual de $program"
  text=$(gzip -dc "$page") || fail "$page não é um gzip"
  grep -q "^\.TH ${program^^} " <<<"$text" || fail "$page não é a página de $program"
  grep -qF "$program \- " <<<"$text" || fail "$page: sem o nome de $program"
  grep -q -- "${check#*:}" <<<"$text" || fail "$page: sem \"${check#*:}\" da ajuda de $program"
done
# The copyright in Debian's machine-readable form, and the changelog, whose first entry is this
# package's version.
doc=$root/usr/share/doc/norva-estoque
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright fora do formato do Debian"
version=$(dpkg-deb -f "$package" Version)
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^norva-estoque ($version) " || fail "changelog.gz não começa pela versão $version"
# Debian's extended description: lines of 80 characters at most.
dpkg-deb -f "$package" Description | tail -n +2 | while IFS= read -r line; do
  [ "$(wc -m <<<"$line")" -le 81 ] || fail "linha da descrição com mais de 80 caracteres: $line"
done

# Every library each binary needs resolves, and ours resolve inside the unpacked tree only.
for binary in "$root"/usr/lib/norva-estoque/bin/norva-host "$root"/usr/lib/norva-estoque/bin/norvadb \
              "$root"/usr/lib/norva-estoque/lib/*.so; do
  libraries=$(env -u LD_LIBRARY_PATH ldd "$binary")
  grep -q "not found" <<<"$libraries" && fail "$binary: $libraries"
  while read -r name arrow path rest; do
    [[ $(readlink -f "$path") == "$root/usr/lib/norva-estoque/lib/$name" ]] \
      || fail "$binary usa $name de fora do pacote: $path"
  done < <(grep 'libnorva' <<<"$libraries")
done

# From the unpacked tree alone, through the links in usr/bin, as a user starts them.
cd "$work"
env -u LD_LIBRARY_PATH "$root/usr/bin/norvadb" --version | grep -q '^norvadb ' || fail "norvadb --version"
env -u LD_LIBRARY_PATH "$root/usr/bin/norvadb" create "$work/server" --demo >"$work/create.log" 2>&1 \
  || { cat "$work/create.log"; fail "norvadb create --demo"; }
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$root/usr/bin/norva-host" check --server "$work/server" >"$work/check.log" 2>&1 \
  || { cat "$work/check.log"; fail "norva-host check"; }
grep -q "Módulo carregado: $root/usr/lib/norva-estoque/lib/libnorva_estoque.so" "$work/check.log" \
  || { cat "$work/check.log"; fail "o módulo carregado não é o do pacote"; }
grep -q "Linhas de entrega restantes após DBSync: 0" "$work/check.log" || { cat "$work/check.log"; fail "DBSync"; }
# One material of company 1 with movements in the last 12 complete months (the demo's movements end
# the day before the server is made, and its materials change with that day).
month=$(date +%Y-%m-01)
first=$(date -d "$month -12 months" +%d/%m/%Y)
last=$(date -d "$month -1 day" +%d/%m/%Y)
material=$(env -u LD_LIBRARY_PATH "$root/usr/bin/norvadb" sql "$work/server" "select min(m.codigo_material)
  from norva_mat.material m join norva_mat.almoxarifado a on a.codigo_almoxarifado = m.codigo_almoxarifado
  where a.codigo_empresa = 1 and m.tipo_material = 'M' and exists (select 1 from norva_mat.movimento_estoque e
  where e.codigo_material = m.codigo_material and e.data between to_date('$first', 'DD/MM/YYYY')
  and to_date('$last', 'DD/MM/YYYY'))" | sed -n 2p)
[[ $material =~ ^[0-9]+$ ]] || fail "nenhum material da empresa 1 com movimentos no servidor de demonstração: $material"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$root/usr/bin/norva-host" render --server "$work/server" --company 1 \
  --material "$material" --from "$first" --to "$last" --pdf "$work/relatorio.pdf" >"$work/render.log" 2>&1 \
  || { cat "$work/render.log"; fail "norva-host render"; }
grep -q "1 página(s) gravada(s)" "$work/render.log" || { cat "$work/render.log"; fail "render: páginas"; }
[ "$(head -c 5 "$work/relatorio.pdf")" = "%PDF-" ] || fail "render: o arquivo não é um PDF"
# The desktop entry's command makes the user's own demo server on its first start.
env -u LD_LIBRARY_PATH -u NORVA_SERVER QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" "$root/usr/bin/norva-estoque" check \
  >"$work/launcher.log" 2>&1 || { cat "$work/launcher.log"; fail "norva-estoque"; }
[ -f "$work/data/norva/servidor-demo/server.ini" ] || fail "norva-estoque não criou o servidor de demonstração"
grep -q "Linhas de entrega restantes após DBSync: 0" "$work/launcher.log" || { cat "$work/launcher.log"; fail "norva-estoque: DBSync"; }
# A desk: norvadb user add writes the person's settings, readable by them alone, and the launcher
# opens the server those settings name, without a demo server of its own.
env -u LD_LIBRARY_PATH "$root/usr/bin/norvadb" user add "$work/server" maria --settings "$work/maria.ini" \
  >"$work/useradd.log" 2>&1 || { cat "$work/useradd.log"; fail "norvadb user add"; }
[ "$(stat -c %a "$work/maria.ini")" = 600 ] || fail "user add: o arquivo da mesa não é legível só pelo dono"
grep -q "^server_name=" "$work/maria.ini" || fail "user add: o arquivo da mesa não tem server_name"
env -u LD_LIBRARY_PATH -u NORVA_SERVER QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/desk" NORVA_SETTINGS="$work/maria.ini" \
  "$root/usr/bin/norva-estoque" check >"$work/desk.log" 2>&1 || { cat "$work/desk.log"; fail "norva-estoque com as configurações da mesa"; }
grep -q "Linhas de entrega restantes após DBSync: 0" "$work/desk.log" || { cat "$work/desk.log"; fail "norva-estoque da mesa: DBSync"; }
[ ! -e "$work/desk/norva/servidor-demo" ] || fail "norva-estoque criou um servidor de demonstração apesar das configurações da mesa"
echo "pacote $(basename "$package") verificado"
