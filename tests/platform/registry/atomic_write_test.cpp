/*
 * Tests that hive writes are all-or-nothing and serialised. A writer killed at each stage of one
 * write, or at arbitrary points in a series of writes, must leave a hive that loads with either
 * the old or the new contents. Writers in two processes or four threads must lose no value. Kill
 * points come from a write hook that raises SIGKILL at a chosen WriteStage inside a forked child.
 * The parent then reads the hive back through the same registry calls. Children are made with fork
 * and reaped with waitpid, and a running child reports its progress through a pipe.
 */
#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

#include "tests/platform/registry/temp_registry_folder.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lentaro::registry {
namespace {

using test::readBytes;
using test::TempRegistryFolder;
using test::writeBytes;

constexpr int valueCount = 300;

std::string name(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

// A hive with many values, written straight to the file.
std::string manyValuesHive()
{
    Key root;
    bool created = false;
    Key& many = root.make({"Many"}, created);
    for (int i = 0; i < valueCount; ++i)
        many.setValue(name("v", i), Value::string(name("old ", i)));
    // Tests write this text straight into the user hive file, bypassing setValue, so every value
    // v0..v299 starts as "old i".
    return formatHive(root);
}

// Runs the body in a child process, which ends with exit code 0 when the body returns.
pid_t inChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    // In the child the body runs, then _exit ends the process without running atexit handlers or
    // static destructors. If fork fails, the -1 is returned as it is.
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

bool hasLeftoverTemporary(const std::vector<std::string>& entries)
{
    // rfind with position 0 is a starts-with test on each folder entry.
    return std::any_of(entries.begin(), entries.end(),
                       [](const std::string& e) { return e.rfind(".user.hive.tmp-", 0) == 0; });
}

// The hook reads the stage to die at from this global. The parent sets it before fork, so the
// child's copy holds the same stage.
WriteStage killAt;
void killSelfAtStage(WriteStage stage)
{
    // SIGKILL cannot be caught, so the write stops at that stage with no cleanup.
    if (stage == killAt)
        ::raise(SIGKILL);
}

class AtomicWrite : public TempRegistryFolder
{};

TEST_F(AtomicWrite, AWriterKilledAtAnyStageLeavesTheOldOrTheNewHive)
{
    const std::string big(200000, 'b');
    // Each stage is paired with whether the new value should survive. Only a kill after the rename
    // should leave the new hive.
    const std::pair<WriteStage, bool> stages[] = {
        {WriteStage::TempHalfWritten, false},
        {WriteStage::TempSynced, false},
        {WriteStage::Renamed, true},
    };
    for (const auto& [stage, expectNew] : stages) {
        SCOPED_TRACE(int(stage));
        const std::string old = manyValuesHive();
        writeBytes(userHive(), old);

        killAt = stage;
        const pid_t child = inChild([&] {
            setWriteHook(killSelfAtStage);
            setValue(RootKey::CurrentUser, "Many", "big", Value::binary(big));
        });
        const int status = waitFor(child);
        // The child must have died by the hook. A normal exit would mean the stage was never
        // reached.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        Value value;
        const Result loaded = getValue(RootKey::CurrentUser, "Many", "v299", value);
        ASSERT_TRUE(loaded.ok()) << loaded.message;
        // v299 keeps its old value in every case, because the big write never touched it.
        EXPECT_EQ(value, Value::string("old 299"));
        const Result bigResult = getValue(RootKey::CurrentUser, "Many", "big", value);
        if (expectNew) {
            EXPECT_TRUE(bigResult.ok());
            EXPECT_EQ(value, Value::binary(big));
        } else {
            EXPECT_EQ(bigResult.status, Status::ValueNotFound);
            // Before the rename, the old file stays byte-identical and a temporary file is left
            // behind.
            EXPECT_EQ(readBytes(userHive()), old);
            EXPECT_TRUE(hasLeftoverTemporary(folderEntries()));
        }

        // The next write clears what the killed writer left behind.
        ASSERT_TRUE(setValue(RootKey::CurrentUser, "Many", "after", Value::dword(1)).ok());
        EXPECT_FALSE(hasLeftoverTemporary(folderEntries()));
    }
}

TEST_F(AtomicWrite, KillsAtArbitraryPointsOfManyWritesAlwaysLeaveALoadableHive)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        writeBytes(userHive(), manyValuesHive());
        // The child writes one '+' per finished setValue. The parent reads that many before
        // killing.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = inChild([&] {
            ::close(progress[0]);
            for (int i = 0; i < valueCount; ++i) {
                setValue(RootKey::CurrentUser, "Many", name("v", i),
                         Value::string(name("new ", i)));
                // A failed progress write ends the child with code 1.
                if (::write(progress[1], "+", 1) != 1)
                    ::_exit(1);
            }
        });
        ::close(progress[1]);
        // Let the child finish a different number of writes each round, then kill it
        // somewhere in the writes that follow.
        const int finished = round * 3;
        char tick;
        for (int i = 0; i < finished; ++i)
            ASSERT_EQ(::read(progress[0], &tick, 1), 1);
        ::kill(child, SIGKILL);
        waitFor(child);
        ::close(progress[0]);

        // The hive loads and holds the first n new values and the old rest, n >= finished.
        int newCount = 0;
        for (int i = 0; i < valueCount; ++i) {
            Value value;
            const Result result = getValue(RootKey::CurrentUser, "Many", name("v", i), value);
            ASSERT_TRUE(result.ok()) << result.message;
            if (value == Value::string(name("new ", i))) {
                // A new value after an old one would mean the writes landed out of order.
                ASSERT_EQ(newCount, i) << "new values are not a prefix";
                ++newCount;
            } else {
                ASSERT_EQ(value, Value::string(name("old ", i)));
            }
        }
        // More writes may finish between the last read and the kill, so finished is only a lower
        // bound.
        EXPECT_GE(newCount, finished);
    }
}

TEST_F(AtomicWrite, TwoProcessesWritingAtOnceLoseNoWrite)
{
    // The key exists first, so both children only add values to it.
    ASSERT_TRUE(createKey(RootKey::CurrentUser, "Shared").ok());
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        children.push_back(inChild([prefix] {
            for (int i = 0; i < 40; ++i) {
                // Any failed setValue ends the child with code 1, which the check below turns into
                // a failure.
                if (!setValue(RootKey::CurrentUser, "Shared", name(prefix, i), Value::dword(i))
                         .ok())
                    ::_exit(1);
            }
        }));
    }
    for (pid_t child : children) {
        const int status = waitFor(child);
        // Both children must exit normally with code 0.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < 40; ++i) {
            Value value;
            ASSERT_TRUE(getValue(RootKey::CurrentUser, "Shared", name(prefix, i), value).ok())
                << name(prefix, i);
            // All 80 values from both children must be present with their own numbers.
            EXPECT_EQ(value.number(), std::uint32_t(i));
        }
    }
}

TEST_F(AtomicWrite, ThreadsOfOneProcessLoseNoWrite)
{
    ASSERT_TRUE(createKey(RootKey::CurrentUser, "Shared").ok());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Names t0..t24, t100..t124 and so on never collide across threads, so exactly 100 names
        // are expected.
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                // Single results are not checked; only the final count is.
                setValue(RootKey::CurrentUser, "Shared", name("t", t * 100 + i), Value::dword(i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    reopenFromDisk();
    std::vector<std::string> names;
    ASSERT_TRUE(valueNames(RootKey::CurrentUser, "Shared", names).ok());
    EXPECT_EQ(names.size(), 100u);
}

} // namespace
} // namespace lentaro::registry
