# Files that compile on their own in a unity build (REEL_UNITY_BUILD): their internal names
# (anonymous namespace, file statics) clash with those of another file of the same target.
# A new clash shows as a "redefinition" or "ambiguating" error in a Unity/unity_N_cxx.cxx file:
# add the file named in the error here (path from the repository root).
set(REEL_UNITY_SKIP
  app/reeldev/PaymentKeys.cpp
  app/reeldev/PaymentRoutes.cpp
  app/reeldev/PaymentTable.cpp
  cashout/SRedeemPresenterViews.cpp
  cashout/ui/SRedeemInputDialog.cpp
  cashout/ui/SRedeemRecordDialog.cpp
  engine/base/Debug.cpp
  engine/base/Paths.cpp
  engine/base/Platform.cpp
  engine/base/Settings.cpp
  engine/crypto/RsaPrivate.cpp
  framework/dialog/SUIExtend.cpp
  sdk/bridge/DefaultProxy.cpp
  sdk/bridge/EmptyProxy.cpp
  sdk/bridge/Mgr.cpp
  sdk/bridge/android/AndroidCall.cpp
  tests/app/ReadmeWalkthroughTest.cpp
  tests/app/RunnerTest.cpp
  tests/cashout/payout/AutoCashPayoutTest.cpp
  tests/cashout/ui/CardTapTest.cpp
  tests/engine/crypto/Ed25519Test.cpp
  tests/net/NetworkManagerHttpTest.cpp
)

# Applied once every folder has added its targets (the property is read when the build files
# are written).
if(CMAKE_UNITY_BUILD)
  # Absolute paths other folders add (fuzz/: the files a fuzzer compiles itself).
  get_property(reel_unity_skip_paths GLOBAL PROPERTY REEL_UNITY_SKIP_FILES)
  foreach(rel IN LISTS REEL_UNITY_SKIP)
    list(APPEND reel_unity_skip_paths ${CMAKE_SOURCE_DIR}/${rel})
  endforeach()
  set(reel_unity_dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/app)
  if(REEL_BUILD_TESTS)
    list(APPEND reel_unity_dirs ${CMAKE_SOURCE_DIR}/tests)
  endif()
  if(REEL_BUILD_BENCH)
    list(APPEND reel_unity_dirs ${CMAKE_SOURCE_DIR}/bench)
  endif()
  set_source_files_properties(${reel_unity_skip_paths} DIRECTORY ${reel_unity_dirs}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
