#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked source file (C++, CMake, shell, Python) lacks the
# licence line within its first three lines.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX line: $file" >&2
    missing=1
  fi
done < <(git ls-files '*.cpp' '*.h' '*.cmake' '*.sh' '*.py' 'CMakeLists.txt' '*/CMakeLists.txt' .ci/run)
if [ "$missing" -ne 0 ]; then
  echo "Start each of these files with: // SPDX-License-Identifier: GPL-3.0-or-later (# for CMake, shell, Python)" >&2
  exit 1
fi
