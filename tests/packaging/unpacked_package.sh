#!/usr/bin/env bash
# The Debian package, unpacked into a temporary folder, works from there alone: its norvadb creates
# a demo server, its norva-host loads its module, hands the session over and writes a report, and
# every binary finds our libraries inside the unpacked tree.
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
            usr/share/applications/norva-estoque.desktop usr/share/icons/hicolor/scalable/apps/norva-estoque.svg; do
  [ -e "$root/$file" ] || fail "o pacote não tem $file"
done
desktop-file-validate "$root/usr/share/applications/norva-estoque.desktop" || fail "entrada de menu inválida"
grep -q '^Exec=norva-estoque$' "$root/usr/share/applications/norva-estoque.desktop" || fail "entrada de menu"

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
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$root/usr/bin/norva-host" render --server "$work/server" --company 1 \
  --material 4 --from 01/01/2026 --to 30/11/2026 --pdf "$work/relatorio.pdf" >"$work/render.log" 2>&1 \
  || { cat "$work/render.log"; fail "norva-host render"; }
grep -q "1 página(s) gravada(s)" "$work/render.log" || { cat "$work/render.log"; fail "render: páginas"; }
[ "$(head -c 5 "$work/relatorio.pdf")" = "%PDF-" ] || fail "render: o arquivo não é um PDF"
# The desktop entry's command makes the user's own demo server on its first start.
env -u LD_LIBRARY_PATH -u NORVA_SERVER QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" "$root/usr/bin/norva-estoque" check \
  >"$work/launcher.log" 2>&1 || { cat "$work/launcher.log"; fail "norva-estoque"; }
[ -f "$work/data/norva/servidor-demo/server.ini" ] || fail "norva-estoque não criou o servidor de demonstração"
grep -q "Linhas de entrega restantes após DBSync: 0" "$work/launcher.log" || { cat "$work/launcher.log"; fail "norva-estoque: DBSync"; }
echo "pacote $(basename "$package") verificado"
