# tarvo_panel_applet(NAME OUTPUT_NAME file ENTRY entry.cpp RC applet.rc [LIBS ...])
# One of the suite's control-panel applets: a ".cpl" in "\Windows\" exporting
# CPlApplet, answered by CPanelApplet with the applet's own entry.
function(tarvo_panel_applet name)
  cmake_parse_arguments(P "" "OUTPUT_NAME;ENTRY;RC" "LIBS" ${ARGN})
  set(common "${CMAKE_SOURCE_DIR}/launchers/common")
  tarvo_device_library(${name} DEF "../common/panel_applet.def" PLAIN_NAMES
    OUTPUT_NAME ${P_OUTPUT_NAME} SUFFIX .cpl
    SOURCES ${P_ENTRY} ${P_RC} "${common}/applet_exports.cpp"
    LIBS launchers_common ${P_LIBS})
endfunction()
