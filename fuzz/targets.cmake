# The fuzz targets, each with the libraries it exercises: fuzz/CMakeLists.txt builds them
# for libFuzzer, tests/CMakeLists.txt replays their committed seeds.
set(MORPHO_FUZZ_TARGETS heighttext inieditor crashsafesave integerrule settingspath)
set(morpho_fuzz_heighttext_libs morpho_core)
set(morpho_fuzz_inieditor_libs morpho_profile)
set(morpho_fuzz_crashsafesave_libs morpho_profile)
set(morpho_fuzz_integerrule_libs morpho_settings)
set(morpho_fuzz_settingspath_libs morpho_settings)
