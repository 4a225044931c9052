# What every test runs with, set on the tests themselves, so that ctest run by hand in a tree runs
# what tools/test.sh runs: TOLVENKIX_TEST_ENVIRONMENT, a list of VARIABLE=VALUE.
#   ALSOFT_DRIVERS=null  silent audio, with or without a sound card.
#   LP_NUM_THREADS=0     llvmpipe rasterizes in the calling thread. Left to itself it starts a thread
#                        per online processor in every game, not per processor the run may use, and
#                        with dozens of games at once their hand-offs cost more than the drawing: a
#                        whole race's test took 40% more processor time.
set(TOLVENKIX_TEST_ENVIRONMENT ALSOFT_DRIVERS=null LP_NUM_THREADS=0)
