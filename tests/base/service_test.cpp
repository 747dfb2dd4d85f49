/*
 * Checks the Service holder. A ScopedOverride puts another object in its place for one scope, and
 * nested overrides unwind back to the outer one. The default comes from the factory function given
 * at construction, which runs only when the service is first used with no override in place.
 */
#include "base/service.h"

#include <gtest/gtest.h>

#include <string>

namespace lentaro {
namespace {

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual std::string greeting() const = 0;
};

class NamedGreeter : public Greeter
{
public:
    explicit NamedGreeter(std::string name) : name_(std::move(name)) {}
    std::string greeting() const override { return name_; }

private:
    std::string name_;
};

int defaultsMade = 0;

Greeter& defaultGreeter()
{
    // A function-local static, so the lambda and its count run once, however often the service
    // falls back to the default.
    static NamedGreeter greeter = [] {
        ++defaultsMade;
        return NamedGreeter("default");
    }();
    return greeter;
}

Service<Greeter> greeter{defaultGreeter};

TEST(Service, OverridesNestAndTheDefaultIsMadeOnceAtItsFirstUse)
{
    NamedGreeter outer("outer");
    NamedGreeter inner("inner");
    {
        const ScopedOverride outerInPlace(greeter, outer);
        EXPECT_EQ(greeter().greeting(), "outer");
        {
            const ScopedOverride innerInPlace(greeter, inner);
            EXPECT_EQ(greeter().greeting(), "inner");
        }
        EXPECT_EQ(greeter().greeting(), "outer");
    }
    EXPECT_EQ(defaultsMade, 0);

    EXPECT_EQ(greeter().greeting(), "default");
    EXPECT_EQ(&greeter(), &greeter());
    EXPECT_EQ(defaultsMade, 1);
}

} // namespace
} // namespace lentaro
