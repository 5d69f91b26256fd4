# Run by CPack on the staged files: marks the installation as the package's.
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/libexec/krel/installed-by-package"
     "This installation of Krel is updated by the package manager.\n")
