# Precompiled headers, shared between targets.
#
# Most of a translation unit's compile time goes to parsing the same Qt and
# standard headers, and most test programs are one source file, so a header
# precompiled per target would cost more than it saves. There are two sets,
# each compiled once and reused by every target of its kind:
#   pel_pch_core     QtCore, QtSql and the standard library: the logic
#                    libraries, their unit and db tests, the benchmarks;
#   pel_pch_widgets  the core set plus QtGui and QtWidgets: the shell, the
#                    windows, their tests and the program.
# A target gets the widget set only when Qt6::Widgets is in what it links, so a
# widget include in a logic library still fails to build.
#
# A precompiled header is used only when the compiler sees the same
# definitions of the macros it mentions; no header in these sets mentions the
# per-target macros (QT_<module>_LIB, QT_TESTCASE_BUILDDIR, PEL_...), which is
# why QtTest stays out of them. CMake adds -Winvalid-pch, which says when a
# target falls back to parsing the headers.

option(PEL_PCH "Use the shared precompiled headers" ON)

# The whole of QtCore, because every test's <QtTest> includes it whole.
set(PEL_PCH_CORE_HEADERS
  <QtCore/QtCore>
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <stdexcept> <string> <utility>
  <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
  <QLocale> <QMap> <QObject> <QPointer> <QScopeGuard> <QSet> <QString> <QStringList> <QTemporaryDir>
  <QTextStream> <QTimer> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
)
set(PEL_PCH_WIDGET_HEADERS
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDateEdit> <QDialog> <QDialogButtonBox>
  <QFormLayout> <QFrame> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit>
  <QListWidget> <QMdiArea> <QMdiSubWindow> <QMenu> <QMessageBox> <QPainter> <QPlainTextEdit> <QProgressBar>
  <QPushButton> <QRadioButton> <QSpinBox> <QStyle> <QTableWidget> <QToolBar> <QToolButton> <QTreeWidget>
  <QVBoxLayout> <QWidget>
)

if(PEL_PCH)
  set(_dir ${CMAKE_BINARY_DIR}/pch)
  file(WRITE ${_dir}/pel_pch.cpp.in "// The precompiled headers' own unit; it holds no code.\n")
  configure_file(${_dir}/pel_pch.cpp.in ${_dir}/pel_pch.cpp COPYONLY)

  add_library(pel_pch_core OBJECT ${_dir}/pel_pch.cpp)
  target_link_libraries(pel_pch_core PRIVATE Qt6::Core Qt6::Sql)
  target_precompile_headers(pel_pch_core PRIVATE ${PEL_PCH_CORE_HEADERS})

  add_library(pel_pch_widgets OBJECT ${_dir}/pel_pch.cpp)
  target_link_libraries(pel_pch_widgets PRIVATE Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets)
  target_precompile_headers(pel_pch_widgets PRIVATE ${PEL_PCH_CORE_HEADERS} ${PEL_PCH_WIDGET_HEADERS})

endif()

# True in `out` when `target` can include Qt Widgets' headers: Qt6::Widgets is
# among the libraries it links or among their usage requirements.
function(_pel_links_widgets target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(NOT todo)
    set(todo "")
  endif()
  set(seen "")
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR t MATCHES "^\\$<")
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets" OR t STREQUAL "Qt::Widgets")
      set(found TRUE)
      break()
    endif()
    if(TARGET ${t})
      get_target_property(l ${t} INTERFACE_LINK_LIBRARIES)
      if(l)
        list(APPEND todo ${l})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_pel_collect_targets dir out)
  get_property(ts DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${subs})
    _pel_collect_targets(${s} more)
    list(APPEND ts ${more})
  endforeach()
  set(${out} ${ts} PARENT_SCOPE)
endfunction()

# Gives every C++ target of the project its set; called once all targets exist.
function(pel_use_precompiled_headers)
  if(NOT PEL_PCH)
    return()
  endif()
  _pel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    if(t MATCHES "^pel_pch_")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    _pel_links_widgets(${t} widgets)
    if(widgets)
      set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pel_pch_widgets)
    else()
      set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pel_pch_core)
    endif()
  endforeach()
endfunction()
