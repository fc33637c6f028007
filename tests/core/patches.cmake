# Schema patches at start-up and on demand, and the access level of catalogue tables.
zerib_add_test(test_core_schemapatch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_schemapatch.cpp
  LIBS zerib_core
  LABELS db)
