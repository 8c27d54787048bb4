# Fails when a plug-in is compiled with a folder of the source tree on its include path other than
# its own (below source/methods), the plug-in contract, the parameter widgets' headers and the
# headers the plug-ins publish for the program. Reads the compile commands of the build tree. Run as:
# cmake -DCOMMANDS=<compile_commands.json> -DPLUGINS=<name;name...> -DSOURCE=<tree> -DBINARY=<build tree>
#   -P CheckPluginIncludes.cmake
# include/methods holds the parameter widgets' headers and the headers each plug-in publishes for
# the program, below its own folder.
set(allowed "${SOURCE}/source/methods" "${SOURCE}/include/quenderwick/pluginapi"
  "${SOURCE}/include/methods")
list(JOIN PLUGINS "|" names)
file(STRINGS "${COMMANDS}" commands REGEX "\"command\": .*CMakeFiles/(${names})\\.dir/")
if(NOT commands)
  message(FATAL_ERROR "${COMMANDS} holds no compile command of ${PLUGINS}")
endif()
list(LENGTH commands count)
set(found)
foreach(command IN LISTS commands)
  string(REGEX MATCH "CMakeFiles/(${names})\\.dir/" plugin "${command}")
  set(plugin "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "(-I|-isystem )[^ \"]+" folders "${command}")
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "^(-I|-isystem )" "" folder "${folder}")
    # Generated folders of the build tree (export macros, moc output) and folders outside the
    # source tree (Qt) are not the program's or the libraries' headers.
    string(FIND "${folder}/" "${BINARY}/" in_binary)
    string(FIND "${folder}/" "${SOURCE}/" in_source)
    if(in_binary EQUAL 0 OR NOT in_source EQUAL 0)
      continue()
    endif()
    set(ok FALSE)
    foreach(prefix IN LISTS allowed)
      string(FIND "${folder}/" "${prefix}/" at)
      if(at EQUAL 0)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND found "${plugin}: ${folder}")
    endif()
  endforeach()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  string(REPLACE ";" "\n" shown "${found}")
  message(FATAL_ERROR "Plug-ins compiled with folders outside the plug-in contract on their include path:\n${shown}")
endif()
message(STATUS "${count} compile commands of ${PLUGINS}: only the plug-in contract and the parameter widgets")
