# Precompiled headers: the standard library, Qt and GoogleTest headers that nearly every file
# includes are parsed once per kind of target instead of once per file. Each kind has a holder
# target that builds the header with the compile definitions of its users, and every library or
# test program of that kind reuses it (REUSE_FROM), so a fresh build makes four of them.
# The project's own headers stay out: they change with the code, and the Qt headers under them
# are what costs.
option(ZERIB_PCH "Build with precompiled headers" ON)

set(ZERIB_PCH_STD <algorithm> <filesystem> <functional> <map> <memory> <optional> <stdexcept>
  <string> <string_view> <vector>)
set(ZERIB_PCH_QTCORE <QByteArray> <QDate> <QDateTime> <QString> <QStringList> <QVariant>)
set(ZERIB_PCH_QTWIDGETS <QApplication> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit>
  <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
set(ZERIB_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# zerib_pch_holder(NAME LIBS lib ... HEADERS <h> ...)
function(zerib_pch_holder name)
  if(NOT ZERIB_PCH)
    return()
  endif()
  cmake_parse_arguments(H "" "" "LIBS;HEADERS" ${ARGN})
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch-holder.cpp)
  target_link_libraries(${name} PRIVATE ${H_LIBS})
  # Users are built position independent (Qt asks for it); the header must be too.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

# zerib_use_pch(TARGET HOLDER): the target's files start from the holder's header.
function(zerib_use_pch target holder)
  if(ZERIB_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

zerib_pch_holder(zerib_pch_logic LIBS Qt6::Core HEADERS ${ZERIB_PCH_STD} ${ZERIB_PCH_QTCORE})
zerib_pch_holder(zerib_pch_widgets LIBS Qt6::Widgets Qt6::PrintSupport
  HEADERS ${ZERIB_PCH_STD} ${ZERIB_PCH_QTCORE} ${ZERIB_PCH_QTWIDGETS})
