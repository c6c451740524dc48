#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked text source lacks the licence line within its first
# three lines: code, build and shell files, forms and resource lists, desktop
# entries, XML, help pages, Markdown and the tools' lists. Files that are data
# to a reader (language files, fixtures, examples, fuzz inputs) and formats
# without comments (JSON) carry none.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX line: $file" >&2
    missing=1
  fi
done < <(git ls-files ':!README.md' '*.cpp' '*.h' '*.cmake' '*.sh' '*.py' 'CMakeLists.txt' '*/CMakeLists.txt' \
  .ci/run '*.ui' '*.qrc' '*.desktop' '*.xml' '*.svg' '*.htm' '*.md' .clang-format .gitignore \
  tools/debian-packages.txt '*.supp' 'resources/Settings/*.reg')
# The README opens with its two commands, so its licence line closes it instead.
if ! tail -n 3 README.md | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
  echo "no SPDX line at the end of README.md" >&2
  missing=1
fi
if [ "$missing" -ne 0 ]; then
  echo "Start each of these files with the licence line in the format's comment:" >&2
  echo "  // SPDX-License-Identifier: GPL-3.0-or-later     (C++)" >&2
  echo "  # SPDX-License-Identifier: GPL-3.0-or-later      (CMake, shell, Python, desktop entries, lists)" >&2
  echo "  <!-- SPDX-License-Identifier: GPL-3.0-or-later --> (forms, XML, HTML, Markdown; after <?xml or <!DOCTYPE)" >&2
  echo "  ; SPDX-License-Identifier: GPL-3.0-or-later      (settings files, after REGEDIT4)" >&2
  exit 1
fi
