# Run by CPack once the install rules have filled its staging tree and before the package is built from it
# (CPACK_PRE_BUILD_SCRIPTS). Debian wants the binaries stripped of their symbols and of the sections nobody
# reads, the manual page compressed, and the copyright and the changelog in /usr/share/doc/<package>, the
# changelog compressed too, each with gzip -9n (no name or time stamp inside, so the same sources give the
# same package).
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${usr}/bin/vonq-tracker")
  message(FATAL_ERROR "The staged tree is not where expected: no ${usr}/bin/vonq-tracker")
endif()

# As Debian's own packaging strips: CPack's CPACK_STRIP_FILES would leave the .comment and .note sections.
function(strip_binary file)
  execute_process(COMMAND "${CPACK_TRACKER_STRIP}" --remove-section=.comment --remove-section=.note ${ARGN}
                          "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
endfunction()
strip_binary("${usr}/bin/vonq-tracker")
strip_binary("${usr}/lib/vonq-tracker/vonq-tracker-dialogs.so" --strip-unneeded)

function(gzip_into source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(page "${usr}/share/man/man1/vonq-tracker.1")
gzip_into("${page}" "${page}.gz")
file(REMOVE "${page}")

set(doc "${usr}/${CPACK_TRACKER_DOC_DIR}")
file(MAKE_DIRECTORY "${doc}")
file(CHMOD "${doc}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
file(COPY_FILE "${CPACK_TRACKER_PACKAGING_DIR}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_into("${CPACK_TRACKER_PACKAGING_DIR}/changelog" "${doc}/changelog.Debian.gz")
