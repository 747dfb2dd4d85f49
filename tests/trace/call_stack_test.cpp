/*
 * Checks how CallStack formats and matches its entries and how it behaves past its capacity, then
 * checks the elapsed-time and line-counter fields of a trace line.
 */
#include "trace/call_stack.h"
#include "trace/trace_line.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace lentaro {
namespace {

// Each entry reads as the depth right-aligned in two places, then one tab for each level below the
// first, then module, procedure and arguments. Depth 3 therefore gets two tabs, and the arguments
// appear as name=value inside parentheses.
TEST(CallStack, EntriesCarryDepthIndentModuleProcedureAndArguments)
{
    CallStack stack;
    stack.push("frmMain", "Sub Main");
    stack.push("frmTrim", "Sub Form_Load", {{"x", 1}});
    stack.push("main form", "Function ms", {{"text", "1:02"}});
    EXPECT_EQ(stack.entryText(1), " 1 : frmMain : Sub Main : ()");
    EXPECT_EQ(stack.entryText(3), " 3 : \t\tmain form : Function ms : (text=1:02)");
    EXPECT_EQ(stack.snapshot(),
              QStringList({" 1 : frmMain : Sub Main : ()", " 2 : \tfrmTrim : Sub Form_Load : (x=1)",
                           " 3 : \t\tmain form : Function ms : (text=1:02)"}));
}

// topIs compares whole names, so a name that is a prefix, a longer name or a name with extra
// characters never matches.
TEST(CallStack, MatchesOnlyTheExactModuleAndProcedure)
{
    CallStack stack;
    stack.push("main form", "Sub AB");
    EXPECT_TRUE(stack.topIs("main form", "Sub AB"));
    EXPECT_FALSE(stack.topIs("main form", "Sub A"));
    EXPECT_FALSE(stack.topIs("main", "Sub AB"));
    EXPECT_FALSE(stack.topIs("main form2", "Sub AB"));
    EXPECT_FALSE(stack.topIs("main form", "Sub ABC"));
}

// depth counts every push, but only the first capacity levels are stored. Since the last stored
// level is Sub L1000, capacity is 1000, and after three pops Sub L1000 is the stored top again.
TEST(CallStack, LevelsBeyondCapacityAreCountedNotStored)
{
    std::vector<QByteArray> names;
    for (int level = 1; level <= CallStack::capacity + 3; ++level)
        names.push_back("Sub L" + QByteArray::number(level));
    CallStack stack;
    for (const QByteArray& name : names)
        stack.push("m", name.constData());
    EXPECT_EQ(stack.depth(), CallStack::capacity + 3);
    EXPECT_FALSE(stack.topStored());
    EXPECT_STREQ(stack.innermostStored()->procedure(), "Sub L1000");
    EXPECT_EQ(stack.snapshot().size(), CallStack::capacity);
    for (int i = 0; i < 3; ++i)
        stack.pop();
    EXPECT_TRUE(stack.topIs("m", "Sub L1000"));
}

// The argument is read as ten-thousandths: 12345 gives 00001.2345. The whole part is padded to
// five digits and grows past them, as 4294968530 shows, and a negative value puts its sign in
// front of the padding.
TEST(TraceLine, ElapsedTimeIsTensOfSecondsWithFourDecimals)
{
    EXPECT_EQ(pfDecimalSeparator(0), "00000.0000");
    EXPECT_EQ(pfDecimalSeparator(312), "00000.0312");
    EXPECT_EQ(pfDecimalSeparator(1234), "00000.1234");
    EXPECT_EQ(pfDecimalSeparator(12345), "00001.2345");
    EXPECT_EQ(pfDecimalSeparator(999999999), "99999.9999");
    EXPECT_EQ(pfDecimalSeparator(4294968530LL), "429496.8530");
    EXPECT_EQ(pfDecimalSeparator(-312), "-00000.0312");
}

// The counter is zero-padded to five digits, and larger numbers keep all their digits.
TEST(TraceLine, CounterHasFiveDigitsAndGrowsPastThem)
{
    EXPECT_EQ(lineCounterText(42), "00042");
    EXPECT_EQ(lineCounterText(99999), "99999");
    EXPECT_EQ(lineCounterText(100000), "100000");
}

} // namespace
} // namespace lentaro
