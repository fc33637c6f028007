# Start-up: the connection with its schema probes, the main form's start-up sequence and
# shutdown, and the program's unattended run.
zerib_add_test(test_core_datconnect
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_datconnect.cpp
  LIBS zerib_core
  LABELS db)

zerib_add_test(test_core_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_zeribmain.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS ui db)

# The built program itself, run as a process.
zerib_add_test(test_core_unattended
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_unattended.cpp
  LIBS Qt6::Core
  LABELS db)
add_dependencies(test_core_unattended zerib)
target_compile_definitions(test_core_unattended PRIVATE ZERIB_PROGRAM="$<TARGET_FILE:zerib>")

zerib_add_test(test_core_datconnect_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_datconnect_server.cpp
  LIBS zerib_core
  LABELS server)
