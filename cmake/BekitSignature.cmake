# bekit_stamp_signature(TARGET SIGNATURE)
#
# A bekit application is found by its signature: the roster's lookup of an
# executable reads the BEOS:APP_SIG attribute through the attribute index.
# This stamps the built executable of TARGET with SIGNATURE after every link
# (linking writes a new file, which carries no attributes), using the bekit
# command built in this tree. The index it writes to is the build folder's
# own (stamp-index), so that building never touches the user's attribute
# index. Where the build folder's file system keeps no user attributes the
# stamp is skipped without failing the build; the installed package stamps
# its executables again at install time, since dpkg drops attributes.
function(bekit_stamp_signature target signature)
  if(NOT TARGET bekit_tool)
    message(FATAL_ERROR "bekit_stamp_signature: the bekit command (bekit_tool) must be defined first")
  endif()
  if(NOT signature MATCHES "^[A-Za-z0-9][-A-Za-z0-9.+_]*/[-A-Za-z0-9.+_]+$")
    message(FATAL_ERROR "bekit_stamp_signature: '${signature}' is not a signature (type/subtype)")
  endif()
  add_dependencies(${target} bekit_tool)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "XDG_DATA_HOME='${CMAKE_BINARY_DIR}/stamp-index' '$<TARGET_FILE:bekit_tool>' attr set '$<TARGET_FILE:${target}>' BEOS:APP_SIG '${signature}' >/dev/null 2>&1 || true"
    VERBATIM)
  set_property(TARGET ${target} PROPERTY BEKIT_SIGNATURE "${signature}")
endfunction()
