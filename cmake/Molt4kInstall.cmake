# Installing: `cmake --install build --prefix ~/.local` (or /usr/local as root) puts the five
# programs in bin/, Vimbrel's board programs under share/molt4k/, and the desktop entries, the
# MIME types and the program icons where the desktop looks for them (shared/desktop).
include(GNUInstallDirs)

set(MOLT4K_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/molt4k)
set(MOLT4K_BOARD_PROGRAMS_INSTALL_DIR ${MOLT4K_DATA_INSTALL_DIR}/vimbrel/boardprograms)
# The installed board programs as Vimbrel finds them: relative to its own folder, so the tree
# works under any prefix.
file(RELATIVE_PATH MOLT4K_BOARD_PROGRAMS_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MOLT4K_BOARD_PROGRAMS_INSTALL_DIR})

# molt4k_install_program(TARGET): the program into bin/.
function(molt4k_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
