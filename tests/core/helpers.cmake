# General helpers and the configuration file.
zerib_add_test(test_core_altproc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_altproc_dates.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_altproc_numbers.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_altproc_text.cpp
  LIBS zerib_core
  LABELS unit)
zerib_add_test(test_core_inifile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_inifile.cpp
  LIBS zerib_core
  LABELS unit)
