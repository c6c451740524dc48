# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the folders the program looks for beside itself.
foreach(dir Languages Help Settings)
  file(COPY "${SOURCE}/${dir}" DESTINATION "${DESTINATION}")
endforeach()
