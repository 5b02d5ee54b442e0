#!/usr/bin/env bash
# Writes the reference pages of tests/data/reference/ again from build folder $1 (default:
# build): builds the report, comparison and program suites and runs their reference tests with
# VANTRI_REGENERATE_REFERENCES=1. Look at every picture it changed (git status) before
# committing it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target test_reports test_compare test_program
cd "$build/tests"
export QT_QPA_PLATFORM=offscreen VANTRI_REGENERATE_REFERENCES=1
./test_reports --gtest_filter='Reference*:ScanPage.ThePrinted*'
./test_compare --gtest_filter='ReferencePages*'
./test_program --gtest_filter='LanguageOfTheRecords.ThePatientPageInEnglishLooksAsItsReference'
git -C "$root" status --short -- tests/data/reference
