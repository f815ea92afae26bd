# Runs the layer check over a small tree and a build folder of their own, written by hand, in
# states the project's build folder cannot be put in without harm to the build:
#   Stale       an upward include added to a source after its object was built;
#   Unbuilt     the same, in a source that no longer compiles;
#   Unrecorded  an object whose compilation writes no dependency file, beside one that does.
# The check's output is passed on for the test to judge.
#
# Run as: cmake -DCASE=<case> -DCXX=<compiler> -DNINJA=<ninja> -DWORK=<scratch folder>
#               -P OwnBuild.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
set(build "${WORK}/build")
file(WRITE "${tree}/job/ItemTree.h" "#pragma once\n")
file(WRITE "${tree}/store/Edited.cpp" "// Includes nothing yet.\n")
set(manifest [=[
rule cxx
  command = "@CXX@" -I"@tree@" -MD -MF $out.d -c $in -o $out
  depfile = $out.d
  deps = gcc
rule unrecorded
  command = "@CXX@" -I"@tree@" -c $in -o $out
build Edited.cpp.o: cxx @tree@/store/Edited.cpp
]=])
if(CASE STREQUAL "Unrecorded")
  file(WRITE "${tree}/store/Unrecorded.cpp" "// Compiled without a dependency file.\n")
  string(APPEND manifest "build Unrecorded.cpp.o: unrecorded @tree@/store/Unrecorded.cpp\n")
endif()
string(CONFIGURE "${manifest}" manifest @ONLY)
file(WRITE "${build}/build.ninja" "${manifest}")
execute_process(COMMAND "${NINJA}" -C "${build}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the first build failed:\n${output}")
endif()

if(CASE STREQUAL "Stale" OR CASE STREQUAL "Unbuilt")
  set(text "#include \"job/ItemTree.h\"\n")
  if(CASE STREQUAL "Unbuilt")
    string(APPEND text "this line does not compile\n")
  endif()
  # Written again until Ninja sees the source newer than its object: a file system may keep
  # only whole seconds.
  foreach(attempt RANGE 3)
    file(WRITE "${tree}/store/Edited.cpp" "${text}")
    execute_process(COMMAND "${NINJA}" -C "${build}" -n OUTPUT_VARIABLE plan)
    if(NOT plan MATCHES "no work to do")
      break()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  endforeach()
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DCORE_DIR=${tree}" "-DBUILD_DIR=${build}" "-DNINJA=${NINJA}"
          -P "${CMAKE_CURRENT_LIST_DIR}/CoreLayers.cmake"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
