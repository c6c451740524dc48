# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the folders the program looks for beside itself, when they exist.
foreach(dir Languages Help Settings)
  if(EXISTS "${SOURCE}/${dir}")
    file(COPY "${SOURCE}/${dir}" DESTINATION "${DESTINATION}")
  endif()
endforeach()
