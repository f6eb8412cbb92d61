# What `make install` puts under the prefix (/usr/local by default, /usr in the Debian package): the program,
# its dialogs' module and its data, and the files through which a desktop offers it (menu entry, icons, the
# song file type, the software-centre entry, the manual page).
#
#   bin/vonq-tracker                                  the program
#   lib/vonq-tracker/vonq-tracker-dialogs.so          the GTK requesters, loaded at the first request
#   share/vonq-tracker/                               the data folder: fonts, button image, waves, songs/
#   share/applications/vonq-tracker.desktop           the menu entry
#   share/icons/hicolor/<size>x<size>/apps/vonq-tracker.png
#   share/metainfo/org.vonqtracker.VonqTracker.metainfo.xml
#   share/man/man1/vonq-tracker.1
#   share/mime/packages/vonq-tracker.xml              the song file type, application/x-vonq-tracker-song
#
# tests/install/expected-tree.txt lists the same tree; the install tests compare the two.

# Installing (and packaging, which installs into CPack's staging tree) copies what the build made and builds
# nothing: the top Makefile builds the program first. So a package made from a build tree whose sources are
# being edited, as the install tests do, never starts a rebuild under them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Folders made by the install are 0755 whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TRACKER_APP_ID org.vonqtracker.VonqTracker)  # the AppStream id; the desktop entry keeps the program's name

install(TARGETS vonq-tracker RUNTIME DESTINATION ${TRACKER_INSTALL_BIN_DIR})
# A module is read, not run: 0644 like any shared library.
install(TARGETS vonq-tracker-dialogs LIBRARY DESTINATION ${TRACKER_INSTALL_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The data folder holds what the build writes into the run folder's data/, under the same names, except that
# the demo song is the one written afresh for shipping (tools/songs/Songs.cmake), not the user's copy.
install(FILES ${TRACKER_IMAGE_FILES} ${TRACKER_WAVE_FILES} DESTINATION ${TRACKER_INSTALL_DATA_DIR})
install(FILES "${TRACKER_SHIPPED_DEMO_SONG}" DESTINATION ${TRACKER_INSTALL_DATA_DIR}/songs)

install(FILES packaging/vonq-tracker.desktop DESTINATION share/applications)
foreach(size IN LISTS TRACKER_ICON_SIZES)
  install(FILES "${TRACKER_ICON_FOLDER}/vonq-tracker-${size}.png"
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vonq-tracker.png)
endforeach()
install(FILES packaging/${TRACKER_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES packaging/vonq-tracker.1 DESTINATION share/man/man1)
install(FILES packaging/vonq-tracker-mime.xml DESTINATION share/mime/packages RENAME vonq-tracker.xml)

# `make uninstall`: removes what the last `make install` listed. The top Makefile keeps the install's manifest
# as installed-files.txt, since CPack (`make deb`) writes install_manifest.txt too, listing its staging tree.
set(TRACKER_INSTALLED_LIST "${CMAKE_BINARY_DIR}/installed-files.txt")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} "-DMANIFEST=${TRACKER_INSTALLED_LIST}"
          "-DOWN_FOLDERS=${TRACKER_INSTALL_MODULE_DIR}$<SEMICOLON>${TRACKER_INSTALL_DATA_DIR}"
          -P "${CMAKE_SOURCE_DIR}/packaging/Uninstall.cmake"
  COMMENT "Removing the files of the last install"
  VERBATIM)
