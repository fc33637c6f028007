# Sources are compiled in batches (a unity build): the headers every file pulls in (the standard
# library, Qt, GoogleTest, the project's own) are then parsed once for several files, which is
# most of the compiler's time of compiling them one by one. Names at file level in two files of
# one library or test program must therefore differ, also in anonymous namespaces and static
# functions. -DZERIB_UNITY=OFF compiles each file on its own. The batch files name their sources
# relative to the checkout (CMake's own unity files name them by absolute path), so that the
# compiler cache serves any checkout, as it serves the rest.
option(ZERIB_UNITY "Compile the libraries and test programs in batches of files" ON)
set(ZERIB_UNITY_BATCH 8 CACHE STRING "Files of a test program compiled together")
set(ZERIB_UNITY_LIBRARY_BATCH 8 CACHE STRING "Files of a library compiled together")

# zerib_unity_sources(OUT NAME SIZE sources...): the batch files of the target NAME, SIZE
# sources to a batch.
function(zerib_unity_sources out name size)
  set(batches "")
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND batches ${file})
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    list(APPEND batches ${file})
  endif()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# zerib_compile_in_batches(TARGET): the library's .cpp files are compiled in batches. Headers stay
# listed, and each batched file's own header joins them (moc reads the forms declared in them),
# and a file that includes its own moc output stays out of the batches, for moc must read it.
function(zerib_compile_in_batches target)
  if(NOT ZERIB_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(kept "")
  set(batched "")
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} own_moc REGEX "^#include \".*\\.moc\"")
      if(NOT own_moc)
        list(APPEND batched ${source})
        # moc finds a form's header through its source; the batch hides that, so it is listed.
        string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
        if(EXISTS ${header})
          list(APPEND kept ${header})
        endif()
        continue()
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  zerib_unity_sources(batches ${target} ${ZERIB_UNITY_LIBRARY_BATCH} ${batched})
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
  # The batch files include their sources by their path in the checkout.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
