# Installed layout. The programs and the voice module share bin/: VellSound
# loads Ayame.so by file name from the executable's directory. The engine
# libraries go to lib/, found through the programs' $ORIGIN/../lib run path.
set(VELL_INSTALL_PROGRAMS mosk mosk-run mosk-archive sq)
set(VELL_INSTALL_LIBRARIES VellCore VellGraphics VellSound VellMovie VellInput)

install(TARGETS ${VELL_INSTALL_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS ${VELL_INSTALL_LIBRARIES} LIBRARY DESTINATION lib)
install(TARGETS Ayame LIBRARY DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/games/ DESTINATION share/mosk/games
  PATTERN script_log.txt EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/mosk)
