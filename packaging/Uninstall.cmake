# Removes the files an install listed in its manifest (one path a line, under DESTDIR from the environment as
# for the install), and then the folders the install made for the program alone, when that left them empty:
# OWN_FOLDERS, relative to the prefix, and the folders inside them (share/vonq-tracker/songs). Nothing else is
# touched: another program's file in a shared folder such as share/applications stays, as do the shared
# folders, and a file the user put into the program's folders keeps that folder.
# Usage: cmake -D MANIFEST=<file> -D "OWN_FOLDERS=lib/vonq-tracker;share/vonq-tracker" -P Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No list of installed files at ${MANIFEST}: nothing was installed with `make install`")
endif()
set(destdir "$ENV{DESTDIR}")

file(STRINGS "${MANIFEST}" installed_files)
set(emptied)
foreach(file IN LISTS installed_files)
  if(IS_SYMLINK "${destdir}${file}" OR EXISTS "${destdir}${file}")
    message(STATUS "Removing ${destdir}${file}")
    file(REMOVE "${destdir}${file}")
  else()
    message(STATUS "Already gone: ${destdir}${file}")
  endif()
  # The folders from the file's up to the program's own folder it lies in, if any.
  foreach(own IN LISTS OWN_FOLDERS)
    string(FIND "${file}" "/${own}/" at REVERSE)
    if(at LESS 0)
      continue()
    endif()
    string(SUBSTRING "${file}" 0 ${at} prefix)
    set(top "${prefix}/${own}")
    get_filename_component(folder "${file}" DIRECTORY)
    while(NOT folder STREQUAL top)
      list(APPEND emptied "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    list(APPEND emptied "${top}")
  endforeach()
endforeach()

# Deeper folders first, so that a folder emptied by removing its subfolder goes too.
list(REMOVE_DUPLICATES emptied)
list(SORT emptied ORDER DESCENDING)
foreach(folder IN LISTS emptied)
  # rmdir removes only an empty folder, so a folder still holding anything stays as it is.
  if(IS_DIRECTORY "${destdir}${folder}" AND NOT IS_SYMLINK "${destdir}${folder}")
    execute_process(COMMAND rmdir "${destdir}${folder}" RESULT_VARIABLE kept ERROR_QUIET)
    if(NOT kept)
      message(STATUS "Removed the empty folder ${destdir}${folder}")
    endif()
  endif()
endforeach()
