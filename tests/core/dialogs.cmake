# The question dialog, the date picker, the error handler and the helpers for amounts in
# words, code pages, checks and generated names.
zerib_add_test(test_core_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_altprocwords.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_altproccodes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_altprocnames.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_altproccheck.cpp
  LIBS zerib_core
  LABELS unit)
zerib_add_test(test_core_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_msg.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_getdatum.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS ui)
zerib_add_test(test_core_errorhandler
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_errorhandler.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS db)
