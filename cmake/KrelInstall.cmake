# `cmake --install` and the Debian package: the application and its helpers in libexec/krel (it finds
# them beside itself), the shell command `krel`, the desktop entry, the icon and the AppStream data.
include(GNUInstallDirs)
set(KREL_LIBEXEC ${CMAKE_INSTALL_LIBEXECDIR}/krel)
set(KREL_RESOURCES ${CMAKE_SOURCE_DIR}/app/Resources)

install(TARGETS krel ${KREL_HELPER_PROGRAMS} RUNTIME DESTINATION ${KREL_LIBEXEC})
file(GLOB helper_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/Helpers/*)
install(PROGRAMS ${helper_scripts} DESTINATION ${KREL_LIBEXEC})

# The shell command is the launcher, so that `krel status` in a repository reaches a running Krel.
file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${KREL_LIBEXEC}/krel_cli)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ${launcher_target} ${CMAKE_BINARY_DIR}/install/krel SYMBOLIC)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/krel DESTINATION ${CMAKE_INSTALL_BINDIR})

# The entry names the application by its full path, known only once the prefix is (a package
# installs to another prefix than the one configured).
install(CODE "
  set(KREL_APPLICATION \"\${CMAKE_INSTALL_PREFIX}/${KREL_LIBEXEC}/krel\")
  configure_file(\"${KREL_RESOURCES}/com.Vastrimond.Krel.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/install/com.Vastrimond.Krel.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/install/com.Vastrimond.Krel.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES ${KREL_RESOURCES}/com.Vastrimond.Krel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The release the software centres show: this version, on the changelog's date.
set(KREL_RELEASE_DATE 2026-12-17)
configure_file(${KREL_RESOURCES}/com.vastrimond.Krel.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/com.vastrimond.Krel.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/com.vastrimond.Krel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright, the changelog and the manual page, compressed as Debian wants them: at the
# highest level and without a time stamp, so that two builds give the same bytes.
set(KREL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${KREL_PACKAGING}/changelog.in ${CMAKE_BINARY_DIR}/install/changelog @ONLY)
configure_file(${KREL_PACKAGING}/krel.1 ${CMAKE_BINARY_DIR}/install/krel.1 @ONLY)
foreach(document changelog krel.1)
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/install/${document} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${KREL_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/krel)
install(FILES ${CMAKE_BINARY_DIR}/install/krel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krel)
set(CPACK_PACKAGE_VENDOR Vastrimond)
set(CPACK_PACKAGE_CONTACT "Vastrimond <krel@vastrimond.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fast graphical client for Git")
set(CPACK_PACKAGE_DESCRIPTION "Krel shows a repository's commit graph, diffs and history, and stages files,
hunks and lines, commits, branches, merges and rebases by running git.
Repositories open in tabs; a three-pane merger, blame, stashes, worktrees,
submodules and hosting accounts are a click away.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://krel.vastrimond.com")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# apt updates this install: the marker keeps Krel's own update check off until the user turns it on.
set(CPACK_PRE_BUILD_SCRIPTS ${KREL_PACKAGING}/mark-package.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION vcs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG plugins of libqt6svg6 at run time, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "git-lfs, gnome-keyring, openssh-client, gnupg, xdg-utils, qt6-image-formats-plugins")
# Run when present: git-flow's commands, an external merge tool, a terminal opened on a repository.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "git-flow, meld | kdiff3, gnome-terminal | konsole | x-terminal-emulator")
include(CPack)
