/*
 * Tests the traced entry and exit calls on the runtime that the TraceTest fixture makes current:
 * the lines they write, the call stack they keep, and how they treat wrong or extreme input. Each
 * test first writes SXCLIENT.INI, or leaves it out, which turns every output off, because the
 * runtime reads its settings when the first trace call starts it. The fixture's now_ acts as the
 * clock, and prompts_ records every message box the runtime shows and answers it from a queue. Log
 * lines are read back from error.log, where the first line is the start line and trace lines are
 * numbered from 1.
 */
#include "tests/trace/trace_fixture.h"

#include "trace/trace_scope.h"

#include <QByteArray>
#include <QTimer>

#include <vector>

namespace lentaro::test {
namespace {

using TraceCalls = TraceTest;

TEST_F(TraceCalls, EntryAndExitLinesOfATracedProcedure)
{
    writeIni(plainLogIni);
    // The runtime starts at this first call, so elapsed times count from 5000. The inner entry at
    // 5312 shows 312 ms as "00000.0312": the digits of the milliseconds, with a point before the
    // last four.
    now_ = 5000;
    {
        TraceScope outer("frmMain", "Sub Main");
        now_ = 5100;
        TraceScope middle("main form", "Sub Form_Load");
        now_ = 5312;
        // The three scopes in this block are destroyed in reverse order, so the exit lines come
        // out innermost first, and each keeps its entry's indent of one tab per level below the
        // first.
        TraceScope inner("frmTrim", "Sub Form_QueryUnload", {{"Cancel", 0}, {"UnloadMode", 1}});
        now_ = 6234;
    }
    const QStringList lines = logLines();
    // One start line, three entry lines and three exit lines.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("[Lentaro] "));
    EXPECT_TRUE(
        lines[0].endsWith(" - start Sentrix client v6.6 (C++17 and Qt 6 on Linux) data capture"));
    EXPECT_EQ(
        lines[1],
        "[Lentaro] [00001] [00000.0000] ->frmMain : Sub Main : () : [res = 41%, mem = 6815744] : ");
    EXPECT_EQ(lines[3], "[Lentaro] [00003] [00000.0312] ->\t\tfrmTrim : Sub Form_QueryUnload : "
                        "(Cancel=0, UnloadMode=1) : [res = 41%, mem = 6815744] : ");
    EXPECT_EQ(lines[4], "[Lentaro] [00004] [00000.1234] <-\t\tfrmTrim : Sub Form_QueryUnload : "
                        "(Cancel=0, UnloadMode=1) : [res = 41%, mem = 6815744] : ");
    EXPECT_EQ(
        lines[6],
        "[Lentaro] [00006] [00000.1234] <-frmMain : Sub Main : () : [res = 41%, mem = 6815744] : ");
    // With the User flag on, each trace line ends in " : ", and the file ends every line with CR
    // LF.
    EXPECT_TRUE(readFile("error.log").endsWith(" : \r\n"));
}

TEST_F(TraceCalls, ExitLineShowsTheArgumentsStoredAtEntry)
{
    writeIni(plainLogIni + "[include]\nResources=0\nMemory=0\nUser=0\n");
    QString text = QStringLiteral("1:02");
    // The argument's text is taken at entry; changing the variable afterwards must not reach the
    // exit line.
    sxPUSH("frmTrim", "Function ms", {{"text", text}});
    text = QStringLiteral("changed");
    sxPOP("frmTrim", "Function ms");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    // Resources, Memory and User are off while Arguments keeps its default, so the line stops
    // right after the arguments.
    EXPECT_EQ(lines[2], "[Lentaro] [00002] [00000.0000] <-frmTrim : Function ms : (text=1:02)");
}

struct IncludeCase {
    bool arguments, resources, memory, user;
    const char* expected; // after the head "[Lentaro] [00001] [00000.0000] ->"
};

// Lets googletest print a failing parameter as its expected text instead of raw bytes.
void PrintTo(const IncludeCase& c, std::ostream* out)
{
    *out << '"' << c.expected << '"';
}

class IncludeFlags : public TraceTest, public ::testing::WithParamInterface<IncludeCase>
{};

TEST_P(IncludeFlags, DecideTheLineSuffix)
{
    const IncludeCase& c = GetParam();
    // Each flag is written as 0 or 1; the start line, one entry and one exit make the three lines
    // checked below.
    writeIni(plainLogIni
             + QStringLiteral("[include]\nArguments=%1\nResources=%2\nMemory=%3\nUser=%4\n")
                   .arg(int(c.arguments))
                   .arg(int(c.resources))
                   .arg(int(c.memory))
                   .arg(int(c.user)));
    {
        TraceScope trace("frmMain", "Sub Main", {{"a", 1}});
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("[Lentaro] [00001] [00000.0000] ->") + c.expected);
}

// Arguments adds " : (a=1)". Resources and Memory share one bracket, with a comma between them
// when both are on. User adds a closing " : " after everything else.
INSTANTIATE_TEST_SUITE_P(
    TraceCalls, IncludeFlags,
    ::testing::Values(
        IncludeCase{true, true, true, true,
                    "frmMain : Sub Main : (a=1) : [res = 41%, mem = 6815744] : "},
        IncludeCase{false, false, false, false, "frmMain : Sub Main"},
        IncludeCase{true, false, false, false, "frmMain : Sub Main : (a=1)"},
        IncludeCase{false, true, false, false, "frmMain : Sub Main : [res = 41%]"},
        IncludeCase{false, false, true, false, "frmMain : Sub Main : [mem = 6815744]"},
        IncludeCase{false, false, false, true, "frmMain : Sub Main : "},
        IncludeCase{false, true, true, false, "frmMain : Sub Main : [res = 41%, mem = 6815744]"},
        IncludeCase{true, false, true, true, "frmMain : Sub Main : (a=1) : [mem = 6815744] : "},
        IncludeCase{true, true, false, true, "frmMain : Sub Main : (a=1) : [res = 41%] : "}),
    [](const ::testing::TestParamInfo<IncludeCase>& info) {
        // Builds names such as ArgumentsOnResourcesOffMemoryOffUserOn; googletest needs each name
        // to be unique and made only of letters, digits and underscores.
        const IncludeCase& c = info.param;
        return std::string("Arguments") + (c.arguments ? "On" : "Off") + "Resources"
               + (c.resources ? "On" : "Off") + "Memory" + (c.memory ? "On" : "Off") + "User"
               + (c.user ? "On" : "Off");
    });

TEST_F(TraceCalls, WithEveryOutputOffNoLineIsMadeButTheStackFollows)
{
    // No INI is written, so nothing is logged, but entries are still pushed and popped.
    sxPUSH("frmMain", "Sub Main");
    sxPUSH("frmTrim", "Sub Form_Load", {{"x", 1}});
    EXPECT_EQ(runtime().callStack().depth(), 2);
    // The stack's text gives the level, then one tab for each level after the first, then the
    // module, procedure and arguments.
    EXPECT_EQ(runtime().callStack().entryText(2), " 2 : \tfrmTrim : Sub Form_Load : (x=1)");
    sxPOP("frmTrim", "Sub Form_Load");
    EXPECT_EQ(runtime().callStack().depth(), 1);
    sxPOP("frmMain", "Sub Main");
    EXPECT_EQ(runtime().callStack().depth(), 0);
    EXPECT_EQ(runtime().lineCount(), 0);
    EXPECT_FALSE(QFile::exists(path("error.log")));
}

TEST_F(TraceCalls, CaptureWithoutWriteMakesLinesButWritesNoFile)
{
    // Capture makes the lines, which lineCount counts; Write To Disk=0 keeps them out of the file.
    writeIni("[log file]\nCapture To Disk=1\nWrite To Disk=0\n");
    sxPUSH("frmMain", "Sub Main");
    sxPOP("frmMain", "Sub Main");
    EXPECT_EQ(runtime().lineCount(), 2);
    EXPECT_FALSE(QFile::exists(path("error.log")));
}

TEST_F(TraceCalls, CallsDeeperThanTheStackAreCountedAndPopped)
{
    writeIni(plainLogIni);
    // Five calls past the capacity; the depth keeps counting them, while only stored levels are
    // logged.
    const int depth = CallStack::capacity + 5;
    // The stack keeps the names, so they live as long as the test.
    std::vector<QByteArray> names;
    for (int level = 1; level <= depth; ++level)
        names.push_back("Sub L" + QByteArray::number(level));
    for (int level = 1; level <= depth; ++level)
        sxPUSH("modDeep", names[level - 1].constData());
    EXPECT_EQ(runtime().callStack().depth(), depth);
    // Entries beyond capacity make no line, so only the first capacity entries are written.
    EXPECT_EQ(runtime().lineCount(), CallStack::capacity);
    for (int level = depth; level >= 1; --level) {
        sxPOP("modDeep", names[level - 1].constData());
        ASSERT_EQ(runtime().callStack().depth(), level - 1);
    }
    // Every stored level left with its own exit line; the stack was never abandoned.
    EXPECT_EQ(runtime().lineCount(), 2 * CallStack::capacity);
    EXPECT_EQ(
        logLines().back(),
        "[Lentaro] [02000] [00000.0000] <-modDeep : Sub L1 : () : [res = 41%, mem = 6815744] : ");
}

// Each level opens its own scope and recurses through run(), so all 1100 nested scopes must close
// again; if the body fails, run gives the fallback 0.
int recurse(int levels)
{
    TraceScope trace("modDeep", "Function recurse", {{"levels", levels}});
    return trace.run(0, [&] { return levels == 0 ? 0 : 1 + recurse(levels - 1); });
}

TEST_F(TraceCalls, DeepRecursionThroughTraceScopesStaysBalanced)
{
    sxPUSH("frmMain", "Sub Main");
    // The result counts the levels: recurse(0) is 0, and each level above it adds 1.
    EXPECT_EQ(recurse(1100), 1100);
    EXPECT_EQ(runtime().callStack().depth(), 1);
    EXPECT_TRUE(runtime().callStack().topIs("frmMain", "Sub Main"));
}

TEST_F(TraceCalls, AnExitMustNameExactlyTheProcedureOnTop)
{
    sxPUSH("main form", "Sub Outer");
    sxPUSH("main form", "Sub AB");
    // "Sub A" is part of "Sub AB" but not the same procedure: the exit is unbalanced.
    sxPOP("main form", "Sub A");
    // An exit that doesn't match the top empties the whole stack, the outer entry too, instead of
    // popping one level.
    EXPECT_EQ(runtime().callStack().depth(), 0);

    sxPUSH("main form", "Sub Outer");
    // Here the procedure matches but the module differs, and that too counts as unbalanced.
    sxPUSH("main form2", "Sub AB");
    sxPOP("main form", "Sub AB");
    EXPECT_EQ(runtime().callStack().depth(), 0);
    // Outside the debugger, an unbalanced exit shows no message box.
    EXPECT_TRUE(prompts_.messageBoxes().empty());
}

TEST_F(TraceCalls, UnbalancedExitInsideTheDebuggerAsksWhetherToStop)
{
    useDevelopmentEnvironment();
    // The queued Cancel answers the one box this exit raises; by the box's own text, Cancel
    // continues the program.
    prompts_.queueAnswer(forms::Answer::Cancel);
    sxPUSH("frmTrim", "Sub Form_Load");
    sxPOP("frmTrim", "Sub Form_Unload");
    EXPECT_EQ(runtime().callStack().depth(), 0);
    ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
    EXPECT_EQ(prompts_.messageBoxes()[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(prompts_.messageBoxes()[0].buttons, forms::Buttons::OkCancel);
    EXPECT_EQ(prompts_.messageBoxes()[0].caption, "Sentrix");
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.startsWith(
        "Module    \tfrmTrim\r\nProcedure\tSub Form_Unload\r\n\r\n"
        "Procedure is unbalanced or contains calls to unbalanced routines. \r\n\r\n"
        "'sxPOP()' was called without 'sxPUSH()'. \r\n\r\n"));
    EXPECT_TRUE(
        prompts_.messageBoxes()[0].text.endsWith("\r\nChoose CANCEL to continue with program."));
}

TEST_F(TraceCalls, ElapsedTimesComeFromA64BitClock)
{
    writeIni(plainLogIni + "[include]\nResources=0\nMemory=0\nUser=0\n");
    now_ = 0xFFFFFF00LL; // just below 2^32 milliseconds
    sxPUSH("frmMain", "Sub Main");
    // 0x1100 is 4352 ms after the start, shown as "00000.4352".
    now_ = 0xFFFFFF00LL + 0x1100;
    sxPUSH("frmTrim", "Sub Form_Load");
    // 4294968530 ms is more than 2^32 = 4294967296, so a 32-bit difference would wrap around; the
    // exit line must show the full value as "429496.8530".
    now_ = 0xFFFFFF00LL + 4294968530LL; // more than 49.7 days later
    sxPOP("frmTrim", "Sub Form_Load");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "[Lentaro] [00002] [00000.4352] ->\tfrmTrim : Sub Form_Load : ()");
    EXPECT_EQ(lines[3], "[Lentaro] [00003] [429496.8530] <-\tfrmTrim : Sub Form_Load : ()");
}

TEST_F(TraceCalls, TraceCallsWaitWhileTheErrorDialogIsUp)
{
    // Started explicitly, so the dialog flag is set on a running runtime before the first push.
    runtime().sxSTART();
    runtime().setErrorDialogUp(true);
    QStringList order;
    // The timer fires only from an event loop, so "dialog closed" can come first only if sxPUSH
    // processes events while it waits for the flag to clear.
    QTimer::singleShot(0, [&] {
        order << "dialog closed";
        runtime().setErrorDialogUp(false);
    });
    sxPUSH("frmMain", "Sub cmdPlay_Click");
    order << "entry traced";
    EXPECT_EQ(order, QStringList({"dialog closed", "entry traced"}));
    EXPECT_EQ(runtime().callStack().depth(), 1);
}

TEST_F(TraceCalls, TheRuntimeStartsOnceWithTheStartEntryAtLevelZero)
{
    // There is no sxSTART here: the first push starts the runtime by itself.
    sxPUSH("frmMain", "Sub Main");
    EXPECT_TRUE(runtime().started());
    // Level 0 holds the start entry, below the first traced procedure at level 1.
    EXPECT_TRUE(runtime().callStack().entryText(0).startsWith("Sentrix(tm) : Program START <"));
}

TEST_F(TraceCalls, UnusableCircularSettingsAreReportedOnceAndTheDefaultsUsed)
{
    // RecordSize=70000 is unusable, and 512 is used in its place.
    writeIni("[Log File]\nCircularLog=1\n[CircularLog]\nRecordSize=70000\nMaxRecords=1\n"
             "[include]\nResources=0\nMemory=0\nUser=0\n");
    // Three pairs of calls, yet only one box is expected below: the bad setting is reported once,
    // not on every call.
    for (int call = 0; call < 3; ++call) {
        sxPUSH("frmMain", "Sub Main");
        sxPOP("frmMain", "Sub Main");
    }
    ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
    EXPECT_EQ(prompts_.messageBoxes()[0].icon, forms::Icon::Critical);
    EXPECT_EQ(prompts_.messageBoxes()[0].buttons, forms::Buttons::OkOnly);
    EXPECT_EQ(prompts_.messageBoxes()[0].caption, "Sentrix - Internal Error Handler");
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.startsWith(
        "sxSTART() generated error 380, 'Invalid property value: "
        "[CircularLog] RecordSize=70000 (512 is used)"));
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.endsWith("', inside SENTRIX\r\n"));
    // Start line, then one record at a time in 512-byte records: 0, 1, 1, 1, ...
    EXPECT_EQ(readFile("circ0001.log").size(), 10 + 512 * 2);
}

} // namespace
} // namespace lentaro::test
