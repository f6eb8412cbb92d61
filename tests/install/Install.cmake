# The installed program: `make install`'s tree, the files a desktop reads, the manual page against --help,
# `make uninstall`, and the Debian package `make deb` makes. Each installs or packages the build into a
# temporary folder of its own. cmake --install and cpack both write the build's install_manifest.txt, which
# the uninstall test reads right after its install, hence the lock.
set(install_tests_dir "${CMAKE_SOURCE_DIR}/tests/install")
add_test(NAME Install.TreeMatchesTheTable
         COMMAND "${install_tests_dir}/check-installed-tree.sh" "${CMAKE_BINARY_DIR}"
                 "${install_tests_dir}/expected-tree.txt")
add_test(NAME Install.DesktopFilesPassTheirValidatorsAndAgree
         COMMAND "${install_tests_dir}/check-desktop-files.sh" "${CMAKE_BINARY_DIR}" $<TARGET_FILE:vonq-tracker>)
add_test(NAME Install.ManPageListsTheOptionsOfHelp
         COMMAND "${install_tests_dir}/check-man-page.sh" $<TARGET_FILE:vonq-tracker>
                 "${CMAKE_SOURCE_DIR}/packaging/vonq-tracker.1")
add_test(NAME Install.UninstallRemovesWhatTheInstallMade
         COMMAND "${install_tests_dir}/check-uninstall.sh" "${CMAKE_BINARY_DIR}"
                 "${CMAKE_SOURCE_DIR}/packaging/Uninstall.cmake"
                 "${TRACKER_INSTALL_MODULE_DIR}$<SEMICOLON>${TRACKER_INSTALL_DATA_DIR}")
add_test(NAME Install.DebianPackageHoldsTheInstalledTree
         COMMAND "${install_tests_dir}/check-package.sh" "${CMAKE_BINARY_DIR}"
                 "${install_tests_dir}/expected-tree.txt" $<TARGET_FILE:vonq-tracker>)
set_tests_properties(Install.TreeMatchesTheTable Install.DesktopFilesPassTheirValidatorsAndAgree
                     Install.ManPageListsTheOptionsOfHelp Install.UninstallRemovesWhatTheInstallMade
                     Install.DebianPackageHoldsTheInstalledTree
                     PROPERTIES LABELS install TIMEOUT 300)
set_tests_properties(Install.TreeMatchesTheTable Install.DesktopFilesPassTheirValidatorsAndAgree
                     Install.UninstallRemovesWhatTheInstallMade Install.DebianPackageHoldsTheInstalledTree
                     PROPERTIES RESOURCE_LOCK install_manifest)
