# Tests that run an engine through the IPhreeqc API carry the label "iphreeqc" and are built by
# the target iphreeqc-tests, so that a build on the real IPhreeqc can build and run just them:
#   kavra_engine_tests(target [gtest_discover_tests options] [PROPERTIES name value ...])
add_custom_target(iphreeqc-tests)

function(kavra_engine_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS} PROPERTIES LABELS iphreeqc ${arg_PROPERTIES})
  add_dependencies(iphreeqc-tests ${target})
endfunction()
