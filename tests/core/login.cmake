# Login, sessions and menu rights: the password hashes, the login and session rows, the
# letter test of the rights and its application to menus.
zerib_add_test(test_core_passwordhash
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_passwordhash.cpp
  LIBS zerib_core
  LABELS unit)

zerib_add_test(test_core_login
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_login.cpp
  LIBS zerib_core
  LABELS db)

zerib_add_test(test_core_menujog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_menujog.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS db ui)

zerib_add_test(test_core_passwordfm
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_passwordfm.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS db ui)
