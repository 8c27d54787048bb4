# Every outside library comes from a Debian package; see scripts/setup-deps.sh.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml Network PrintSupport Concurrent Test)
# Qt Test puts the build folder into every test's compile line for QFINDTESTDATA, which no test uses.
get_target_property(qt_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(PROJ REQUIRED IMPORTED_TARGET proj)
# The bounded local searches of the variogram model fit (SLSQP).
pkg_check_modules(NLOPT REQUIRED IMPORTED_TARGET nlopt)
# The File Geodatabase reader of the geometry library (OpenFileGDB driver).
pkg_check_modules(GDAL REQUIRED IMPORTED_TARGET gdal)

find_path(SHAPELIB_INCLUDE_DIR shapefil.h REQUIRED)
find_library(SHAPELIB_LIBRARY shp REQUIRED)
add_library(Shapelib::shp UNKNOWN IMPORTED)
set_target_properties(Shapelib::shp PROPERTIES
  IMPORTED_LOCATION "${SHAPELIB_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${SHAPELIB_INCLUDE_DIR}")

find_path(LAPACKE_INCLUDE_DIR lapacke.h REQUIRED)
find_library(LAPACKE_LIBRARY lapacke REQUIRED)
find_library(OPENBLAS_LIBRARY openblas REQUIRED)
add_library(Lapack::lapacke INTERFACE IMPORTED)
set_target_properties(Lapack::lapacke PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${LAPACKE_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${LAPACKE_LIBRARY};${OPENBLAS_LIBRARY}")

# Sparse Cholesky factorisation (CHOLMOD of SuiteSparse), for log-determinants of large sparse
# weight matrices. Debian's SuiteSparse 5 ships no pkg-config file; its headers lie in suitesparse/.
find_path(CHOLMOD_INCLUDE_DIR cholmod.h PATH_SUFFIXES suitesparse REQUIRED)
find_library(CHOLMOD_LIBRARY cholmod REQUIRED)
add_library(SuiteSparse::cholmod UNKNOWN IMPORTED)
set_target_properties(SuiteSparse::cholmod PROPERTIES
  IMPORTED_LOCATION "${CHOLMOD_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CHOLMOD_INCLUDE_DIR}")

# CGAL is header-only here; it brings GMP and MPFR.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)

if(QV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
