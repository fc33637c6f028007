# The main menu as data: its tree, the forms its items open and the modes they set.
zerib_add_test(test_core_mainmenu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mainmenu.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS unit ui)
