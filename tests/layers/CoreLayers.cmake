# Fails when an object of the core was compiled with a header from a folder above its own in
# the layer order. It judges what the compiler read, as Ninja recorded it from the compiler's
# dependency files, not the text of the include lines: a header reached through angle
# brackets, a macro, a line continuation, a symlink or #include_next counts the same.
#
# Run as: cmake -DCORE_DIR=<src/core> -DBUILD_DIR=<Ninja build folder> -DNINJA=<ninja>
#               -DOBJECTS=<object files joined by |> [-DHEADER_UNITS=<folder>]
#               -P CoreLayers.cmake
# OBJECTS are the compiled files to judge; HEADER_UNITS is the folder of the generated files
# that compile one header each (<folder>/store/Foo.h.cpp compiles store/Foo.h), so that a
# header is judged by its own folder even where only a higher layer includes it.

# The layer order, bottom first. A file includes only from its own folder and the entries
# before its own. Folders written in one entry share a rank: neither includes the other.
# A folder not (yet) in the tree is simply not checked.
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

# The rank of the entry holding a path below the core folder (-1 for none), and the folder
# itself.
function(layer_of path rank_out folder_out)
  set(rank -1)
  set(folder "")
  set(index 0)
  foreach(entry IN LISTS layers)
    string(REPLACE " " ";" folders "${entry}")
    foreach(candidate IN LISTS folders)
      string(LENGTH "${candidate}/" n)
      string(SUBSTRING "${path}" 0 ${n} head)
      if(head STREQUAL "${candidate}/")
        set(rank ${index})
        set(folder "${candidate}")
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${rank_out} ${rank} PARENT_SCOPE)
  set(${folder_out} "${folder}" PARENT_SCOPE)
endfunction()

# The part of an absolute path below a folder, or nothing when it lies elsewhere.
function(below path folder out)
  string(LENGTH "${folder}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  if(head STREQUAL "${folder}/")
    string(SUBSTRING "${path}" ${n} -1 rest)
    set(${out} "${rest}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

foreach(required CORE_DIR BUILD_DIR NINJA)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "nothing was checked: ${required} not given")
  endif()
endforeach()
get_filename_component(CORE_DIR "${CORE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${CORE_DIR}")
  message(FATAL_ERROR "no core folder at '${CORE_DIR}'")
endif()
# The core folder as written (for the objects' own paths, symlinks kept) and as it really is
# (for the headers read, symlinks resolved).
file(REAL_PATH "${CORE_DIR}" core_real)
file(REAL_PATH "${CORE_DIR}/.." project_real)
if(DEFINED HEADER_UNITS AND NOT HEADER_UNITS STREQUAL "")
  get_filename_component(HEADER_UNITS "${HEADER_UNITS}" ABSOLUTE)
endif()

set(faults "")

# Every source of the core sits in a layer.
file(GLOB_RECURSE files RELATIVE "${CORE_DIR}"
  "${CORE_DIR}/*.h" "${CORE_DIR}/*.hpp" "${CORE_DIR}/*.inl" "${CORE_DIR}/*.ipp" "${CORE_DIR}/*.cpp")
foreach(file IN LISTS files)
  layer_of("${file}" rank folder)
  if(rank EQUAL -1)
    list(APPEND faults "${file}: in no layer")
  endif()
endforeach()

# The objects, as Ninja names them: relative to the build folder.
string(REPLACE "|" ";" objects "${OBJECTS}")
set(targets "")
foreach(object IN LISTS objects)
  if(object STREQUAL "")
    continue()
  endif()
  cmake_path(NORMAL_PATH object)
  file(RELATIVE_PATH relative "${BUILD_DIR}" "${object}")
  list(APPEND targets "${relative}")
endforeach()
set(deps_output "")
if(targets)
  execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t deps ${targets}
    OUTPUT_VARIABLE deps_output ERROR_VARIABLE deps_error RESULT_VARIABLE deps_result)
  if(NOT deps_result EQUAL 0)
    message(FATAL_ERROR "nothing was checked: ninja could not read the dependencies: ${deps_error}")
  endif()
endif()

# One record per object: a line "object: #deps N, ..." (or "object: deps not found"), then
# one indented line per file read, the source first, then a blank line.
string(REPLACE ";" "\\;" deps_output "${deps_output}")
string(REPLACE "\n" ";" lines "${deps_output}")
set(judged 0)
set(unread "")
set(own "")
set(own_rank -1)
set(own_folder "")
set(first FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*): deps not found")
    list(APPEND unread "${CMAKE_MATCH_1}")
    set(own "")
    continue()
  elseif(line MATCHES "^[^ ].*: #deps")
    set(own "")
    set(first TRUE)
    continue()
  elseif(NOT line MATCHES "^    (.+)$")
    continue()
  endif()
  set(read "${CMAKE_MATCH_1}")
  if(NOT IS_ABSOLUTE "${read}")
    set(read "${BUILD_DIR}/${read}")
  endif()
  if(first)
    # The object's own file: a source of the core, or a unit standing for one header.
    set(first FALSE)
    cmake_path(NORMAL_PATH read)
    below("${read}" "${CORE_DIR}" own)
    if(own STREQUAL "" AND NOT "${HEADER_UNITS}" STREQUAL "")
      below("${read}" "${HEADER_UNITS}" unit)
      if(unit MATCHES "^(.+)\\.cpp$")
        set(own "${CMAKE_MATCH_1}")
      endif()
    endif()
    if(own STREQUAL "")
      continue()  # generated code (the meta-object compiler's) belongs to no layer
    endif()
    layer_of("${own}" own_rank own_folder)
    math(EXPR judged "${judged} + 1")
    if(own_rank EQUAL -1)
      set(own "")
    endif()
    continue()
  endif()
  if(own STREQUAL "")
    continue()
  endif()
  file(REAL_PATH "${read}" real)
  below("${real}" "${core_real}" theirs)
  if(theirs STREQUAL "")
    below("${real}" "${project_real}" outside)
    if(NOT outside STREQUAL "")
      list(APPEND faults "${own} (${own_folder}) includes ${outside}, outside the core")
    endif()
    continue()
  endif()
  layer_of("${theirs}" their_rank their_folder)
  if(their_rank GREATER own_rank OR (their_rank EQUAL own_rank AND NOT their_folder STREQUAL own_folder))
    list(APPEND faults "${own} (${own_folder}) includes ${theirs} (${their_folder})")
  endif()
endforeach()

foreach(object IN LISTS unread)
  list(APPEND faults "${object}: no dependencies recorded (build it first)")
endforeach()
if(judged EQUAL 0)
  message(FATAL_ERROR "nothing was checked: no dependency of a file under '${CORE_DIR}' was read")
endif()
if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that run upward:\n  ${text}")
endif()
message(STATUS "${judged} compiled files, every header they read lies in their layer or below")
