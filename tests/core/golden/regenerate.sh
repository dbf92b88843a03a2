#!/bin/sh
# Rewrites the golden recordings (receipt layouts, the exported history sheet) after a
# deliberate change; review the diff with git before committing.
# Usage: tests/core/golden/regenerate.sh [BUILD_DIR]
set -e
build=${1:-build}
FOTODESK_UPDATE_GOLDEN=1 "$build/tests/core/fotodesk_core_tests" --gtest_filter='Layouts/OrderReceiptGolden.*:SpreadsheetExportTest.HistoryWritesEveryLineOfEveryListedOrder'
