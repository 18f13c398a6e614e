#!/usr/bin/env bash
# Debian's own checks on the package: lintian finds no error (E:) and no warning (W:) in it.
# Usage: package_lintian.sh BUILD_DIR [PACKAGE]  (PACKAGE: a .deb already made, checked instead)
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FALHA: $*" >&2; exit 1; }

command -v lintian >/dev/null || fail "lintian não está instalado (scripts/setup o instala)"
package=${2:-}
if [ -z "$package" ]; then
  # A package of its own, so that the test never races a `package` target of the build folder.
  (cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
  package=$(ls "$work"/out/norva-estoque_*_amd64.deb)
fi
status=0
lintian --fail-on error,warning --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 || status=$?
if grep -E '^(E|W): ' "$work/lintian.log"; then
  fail "lintian tem erros ou avisos para $(basename "$package")"
fi
# Without a tag, a failure is lintian's own (a package it cannot read, say).
[ "$status" -eq 0 ] || { cat "$work/lintian.log"; fail "lintian não conseguiu verificar $package (código $status)"; }
echo "lintian: $(basename "$package") sem erros nem avisos"
