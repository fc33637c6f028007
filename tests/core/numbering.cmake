# Document numbers: the counters and their lock, number masks and the administrator's forms;
# rounding, amount masks and currency totals.
add_executable(zerib_numbering_peer ${CMAKE_CURRENT_LIST_DIR}/numbering_peer.cpp)
target_link_libraries(zerib_numbering_peer PRIVATE zerib_core)

add_library(zerib_numbering_peers STATIC ${CMAKE_CURRENT_LIST_DIR}/numberingpeers.cpp)
target_link_libraries(zerib_numbering_peers PUBLIC zerib_testsupport)
target_compile_definitions(zerib_numbering_peers
  PRIVATE ZERIB_NUMBERING_PEER="$<TARGET_FILE:zerib_numbering_peer>")
add_dependencies(zerib_numbering_peers zerib_numbering_peer)

zerib_add_test(test_core_numbering_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_docnumbermask.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_amounts.cpp
  LIBS zerib_core
  LABELS unit)
zerib_add_test(test_core_numbering
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bizonylatszam.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_sorszamell.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_amountsdb.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_numbering_concurrency.cpp
  LIBS zerib_core zerib_numbering_peers
  LABELS db)
zerib_add_test(test_core_numbering_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_numbering_server.cpp
  LIBS zerib_core zerib_numbering_peers
  LABELS server)
zerib_add_test(test_core_numbering_forms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datfixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_numbering_forms.cpp
  LIBS zerib_core zerib_ui_testsupport
  LABELS ui db)
