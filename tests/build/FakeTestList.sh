#!/bin/sh
# Stands in for a test program: prints a test list as GoogleTest does, with the
# kinds of suites the ctest entries are made from.
if [ "$1" != "--gtest_list_tests" ]; then
    echo "unexpected arguments: $*" >&2
    exit 2
fi
cat <<'LIST'
A log line a static initialiser printed.
Alpha.
  One
  Two
  DISABLED_Three
DISABLED_Beta.
  One
Values/Gamma.
  Case/0  # GetParam() = ("a;b", [1)
  Case/1  # GetParam() = ("c", 2])
Typed/0.  # TypeParam = int
  Works
Big.
  T1
  T2
  T3
  T4
  T5
Gone.
  DISABLED_Only
LIST
