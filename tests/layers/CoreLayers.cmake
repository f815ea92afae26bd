# Fails when a file of src/core includes from a folder that sits above its own in the layer
# order the README lists. Run as: cmake -DCORE_DIR=<src/core> -P CoreLayers.cmake
set(layers
  store
  job
  calc/common
  calc/elements
  calc/jobrows
  calc/airflow
  calc/rollup
  shell
  setup
  editors
  reports
  tools
  exchange)

function(layer_of path out)
  set(found -1)
  set(index 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      set(found ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The path, below CORE_DIR, of the file an include names, searched as the compiler does: the
# including file's own folder first, then the include roots (src/core, and src/ as "core/...").
# A path that leaves the core folder comes back starting with "../".
function(resolve_include source target out)
  get_filename_component(folder "${source}" DIRECTORY)
  if(folder STREQUAL "")
    set(beside "${target}")
  else()
    set(beside "${folder}/${target}")
  endif()
  cmake_path(NORMAL_PATH beside)
  string(REGEX REPLACE "^core/" "" rooted "${target}")
  cmake_path(NORMAL_PATH rooted)
  if(EXISTS "${CORE_DIR}/${beside}" OR target MATCHES "^\\.\\./")
    set(${out} "${beside}" PARENT_SCOPE)
  else()
    set(${out} "${rooted}" PARENT_SCOPE)
  endif()
endfunction()

get_filename_component(CORE_DIR "${CORE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${CORE_DIR}")
  message(FATAL_ERROR "no core folder at '${CORE_DIR}'")
endif()
file(GLOB_RECURSE sources RELATIVE "${CORE_DIR}" "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no source file under '${CORE_DIR}': nothing was checked")
endif()
set(faults "")
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  if(own EQUAL -1)
    string(APPEND faults "\n  ${source}: in no layer")
    continue()
  endif()
  file(STRINGS "${CORE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" written "${line}")
    resolve_include("${source}" "${written}" target)
    if(target MATCHES "^\\.\\./")
      string(APPEND faults "\n  ${source} includes ${written}, outside the core")
      continue()
    endif()
    layer_of("${target}" theirs)
    if(theirs GREATER own)
      list(GET layers ${own} a)
      list(GET layers ${theirs} b)
      string(APPEND faults "\n  ${source} (${a}) includes ${target} (${b})")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that run upward:${faults}")
endif()
message(STATUS "${count} files, every include runs downward")
