# The main data module: its datasets, the row-write protocol and the schema metadata.
zerib_add_test(test_core_dat
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_datwrite.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_datschema.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_dat.cpp
  LIBS zerib_core
  LABELS db)
