/*
 * Builds one fixed `ErrorReport`, error 11 raised in `Sub Form_Load` of `frmTrim` under `Sub
 * Main`, so report-formatting tests can share the same input. Each call returns a new copy, and
 * the line number is the only part a caller can vary.
 */
#pragma once

#include "tests/trace/fake_system_probe.h"

#include "trace/error_report.h"

namespace lentaro::test {

// Error 11 in Sub Form_Load of frmTrim, called from Sub Main, as the handler reports it.
inline ErrorReport divisionByZeroReport(int lineNumber = 0)
{
    ErrorReport report;
    report.error.number = 11;
    report.error.description = QStringLiteral("Division by zero");
    report.error.source = QStringLiteral("Lentaro (local)");
    report.error.module = QStringLiteral("frmTrim");
    report.error.procedure = QStringLiteral("Sub Form_Load");
    report.error.category = QStringLiteral("General run-time error");
    report.error.lineNumber = lineNumber;
    // The depth equals the number of entries in `calls`, and each `callTree` line is numbered from
    // 1, with a tab indent added for the nested call.
    report.depth = 2;
    report.calls = {{"frmMain", "Sub Main", "()"}, {"frmTrim", "Sub Form_Load", "(Cancel=0)"}};
    report.callTree = {QStringLiteral(" 1 : frmMain : Sub Main : ()"),
                       QStringLiteral(" 2 : \tfrmTrim : Sub Form_Load : (Cancel=0)")};
    report.userNote = QStringLiteral("I pressed Play twice");
    return report;
}

} // namespace lentaro::test
