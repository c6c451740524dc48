#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Guards against a KRV library that exports its helpers or inline Qt code:
# every dynamic symbol it defines belongs to the korvant namespace.
set -euo pipefail
symbols=$(nm -DC --defined-only "$1" | cut -d' ' -f3-)
[ -n "$symbols" ] || { echo "no exported symbols in $1"; exit 1; }
stray=$(grep -v '^korvant::' <<<"$symbols" || true)
if [ -n "$stray" ]; then
  echo "exported beyond the interface:"; echo "$stray"; exit 1
fi
echo "$(wc -l <<<"$symbols") symbols, all in korvant::"
