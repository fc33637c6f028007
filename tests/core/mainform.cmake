# The main form's menu: the opening protocol, the quick buttons, the handlers that do more.
zerib_add_test(test_core_mainform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_mainform.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS db ui)
