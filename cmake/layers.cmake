# The one table of layers: which library may use which. quorvin_add_library refuses any link the
# table does not allow, and the layering test (tests/layering) reads this same table to check the
# includes under src/. Both also work in script mode (cmake -P).
#
# quorvin_layer(<folder> [HEADLESS] [USES <folder>...] [QT <module>...] [LIBS <outside library>...])
#   <folder>  the library's folder under src/; its target is quorvin_<last part of the folder>.
#   USES      the layers it may use directly. Using a layer also allows what that layer may use, so
#             list only the nearest ones. A used layer must stand earlier in the table, which keeps
#             the table in order from the bottom up and free of cycles.
#   QT        the Qt modules it may link, on top of those its used layers bring.
#   LIBS      the outside libraries it may link, on top of those its used layers bring.
#   HEADLESS  it must get along with Qt Core and Gui: no widgets, printing or network, so that tools,
#             readers and their tests run without them.

cmake_policy(VERSION 3.25) # the test reads this file in script mode too

set(_quorvin_headless_qt Core Gui)
set(_quorvin_widgets_qt Core Gui Widgets PrintSupport)

function(quorvin_layer folder)
  cmake_parse_arguments(ARG "HEADLESS" "" "USES;QT;LIBS" ${ARGN})
  get_property(layers GLOBAL PROPERTY QUORVIN_LAYERS)
  if(folder IN_LIST layers)
    message(FATAL_ERROR "layers.cmake: ${folder} is declared twice")
  endif()
  set(closure "")
  set(qt ${ARG_QT})
  set(libs ${ARG_LIBS})
  foreach(used IN LISTS ARG_USES)
    if(NOT used IN_LIST layers)
      message(FATAL_ERROR "layers.cmake: ${folder} uses ${used}, which is not declared above it")
    endif()
    get_property(used_closure GLOBAL PROPERTY QUORVIN_LAYER_CLOSURE_${used})
    get_property(used_qt GLOBAL PROPERTY QUORVIN_LAYER_QT_${used})
    get_property(used_libs GLOBAL PROPERTY QUORVIN_LAYER_LIBS_${used})
    list(APPEND closure ${used} ${used_closure})
    list(APPEND qt ${used_qt})
    list(APPEND libs ${used_libs})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  list(REMOVE_DUPLICATES qt)
  list(REMOVE_DUPLICATES libs)
  if(ARG_HEADLESS)
    set(extra ${qt})
    list(REMOVE_ITEM extra ${_quorvin_headless_qt})
    if(extra)
      list(JOIN extra ", " extra)
      message(FATAL_ERROR "layers.cmake: ${folder} is headless but would get Qt ${extra}")
    endif()
  endif()
  get_filename_component(name "${folder}" NAME)
  set_property(GLOBAL APPEND PROPERTY QUORVIN_LAYERS ${folder})
  set_property(GLOBAL PROPERTY QUORVIN_LAYER_OF_quorvin_${name} ${folder})
  set_property(GLOBAL PROPERTY QUORVIN_LAYER_CLOSURE_${folder} ${closure})
  set_property(GLOBAL PROPERTY QUORVIN_LAYER_QT_${folder} ${qt})
  set_property(GLOBAL PROPERTY QUORVIN_LAYER_LIBS_${folder} ${libs})
endfunction()

# ---------------------------------------------------------------------------------------------------
#             folder                       uses                                       Qt, outside libraries
quorvin_layer(platform/base       HEADLESS                                            QT Core)
quorvin_layer(platform/runtime             USES platform/base                         QT ${_quorvin_widgets_qt} Network)
quorvin_layer(platform/db         HEADLESS USES platform/base                         QT Core LIBS SQLite::SQLite3)
quorvin_layer(platform/numfmt     HEADLESS USES platform/base                         QT Core Gui)
quorvin_layer(platform/text       HEADLESS USES platform/base                         QT Core Gui LIBS PkgConfig::FONTCONFIG)
quorvin_layer(platform/textview            USES platform/text platform/runtime        QT ${_quorvin_widgets_qt})
quorvin_layer(platform/sheet      HEADLESS USES platform/base platform/numfmt         QT Core Gui)
quorvin_layer(platform/sheetview           USES platform/sheet platform/runtime       QT ${_quorvin_widgets_qt})
quorvin_layer(platform/spell               USES platform/runtime                      LIBS PkgConfig::HUNSPELL)
quorvin_layer(platform/zip        HEADLESS USES platform/base                         LIBS PkgConfig::LIBZIP)
quorvin_layer(core                         USES platform/runtime platform/db)
quorvin_layer(editor                       USES core platform/textview platform/spell)
quorvin_layer(worksheets                   USES core platform/sheetview platform/sheet platform/spell)
# Finance is headless: the wizard's answers, the chart of accounts and assumptions builders, the
# load and Finish sequences and the statement builders rewrite a workbook and report failures as
# results, so they run in tests and tools without windows. The wizard's windows sit on top of it.
quorvin_layer(finance             HEADLESS USES platform/sheet)
quorvin_layer(wizard                       USES core worksheets finance platform/text)
quorvin_layer(plans                        USES core platform/zip platform/textview platform/sheetview)
# Output reaches open documents and workbooks through the core's window protocol, not the editor.
quorvin_layer(output                       USES core platform/textview platform/sheetview worksheets finance platform/zip)
quorvin_layer(mainwindow                   USES core plans editor worksheets wizard finance output)
quorvin_layer(app                          USES mainwindow)
# The amortization utility: a program of its own that the main window starts.
quorvin_layer(amort                        USES platform/runtime)
# ---------------------------------------------------------------------------------------------------

# Sets <out> to the layer folder whose target is <target>, or to "" for a target not in the table.
function(quorvin_layer_of_target out target)
  get_property(folder GLOBAL PROPERTY QUORVIN_LAYER_OF_${target})
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Sets <out> to TRUE when the layer <folder> may use the layer <other> (itself included).
function(quorvin_layer_may_use out folder other)
  get_property(closure GLOBAL PROPERTY QUORVIN_LAYER_CLOSURE_${folder})
  if(other STREQUAL folder OR other IN_LIST closure)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Sets <out> to the Qt modules (Core, Widgets…) the layer <folder> may link and include.
function(quorvin_layer_qt out folder)
  get_property(qt GLOBAL PROPERTY QUORVIN_LAYER_QT_${folder})
  set(${out} "${qt}" PARENT_SCOPE)
endfunction()

# Sets <out> to one message per link of <links> that the table refuses for <target>; empty when
# every link is allowed.
function(quorvin_layer_link_errors out target)
  quorvin_layer_of_target(folder ${target})
  if(NOT folder)
    set(${out} "${target} is not in the layer table (cmake/layers.cmake)" PARENT_SCOPE)
    return()
  endif()
  get_property(qt GLOBAL PROPERTY QUORVIN_LAYER_QT_${folder})
  get_property(libs GLOBAL PROPERTY QUORVIN_LAYER_LIBS_${folder})
  set(errors "")
  foreach(link IN LISTS ARGN)
    set(allowed FALSE)
    if(link MATCHES "^Qt6?::(.+)$")
      if(CMAKE_MATCH_1 IN_LIST qt)
        set(allowed TRUE)
      endif()
    elseif(link MATCHES "^quorvin_")
      quorvin_layer_of_target(other ${link})
      if(other)
        quorvin_layer_may_use(allowed ${folder} ${other})
      endif()
    elseif(link IN_LIST libs)
      set(allowed TRUE)
    endif()
    if(NOT allowed)
      list(APPEND errors "${target} may not link ${link} (${folder} in cmake/layers.cmake)")
    endif()
  endforeach()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()
